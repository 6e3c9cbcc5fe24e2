#!/usr/bin/env bash
# Without any display (no X server, no Wayland) the game says so in one line on
# standard error and ends with status 1, without a crash.
# Usage: no_display.sh GAME
set -uo pipefail
GAME=$1 TEST_NAME=no_display
# shellcheck source=tests/e2e/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$GAME" >"$work/out" 2>"$work/err" </dev/null
status=$?
cat "$work/err"
[ "$status" -eq 1 ] || fail "exit status $status, wanted 1"
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "wanted exactly one line on standard error"
grep -q '^cannot open a window: .' "$work/err" || fail "the line does not say the window cannot open"
[ -s "$work/out" ] && fail "the game wrote to standard output"
echo "PASS"
