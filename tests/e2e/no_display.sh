#!/usr/bin/env bash
# Without a display the game says so in one line on standard error, naming the case,
# and ends with status 1, without a crash: no DISPLAY or WAYLAND_DISPLAY set at all,
# or a DISPLAY naming an X server that is not there.
# Usage: no_display.sh GAME
set -uo pipefail
GAME=$1 TEST_NAME=no_display
# shellcheck source=tests/e2e/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
export HOME="$work" # no config file of the player's

expect_no_window() { # REASON, then the environment to change
  local reason=$1
  shift
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$@" "$GAME" >"$work/out" 2>"$work/err" </dev/null
  status=$?
  cat "$work/err"
  [ "$status" -eq 1 ] || fail "exit status $status, wanted 1"
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "wanted exactly one line on standard error"
  [ "$(cat "$work/err")" = "cannot open a window: $reason" ] || fail "wanted \"$reason\""
  [ -s "$work/out" ] && fail "the game wrote to standard output"
}

expect_no_window "no display: neither DISPLAY nor WAYLAND_DISPLAY is set"
expect_no_window 'the X display ":65000" could not be opened' DISPLAY=:65000
echo "PASS"
