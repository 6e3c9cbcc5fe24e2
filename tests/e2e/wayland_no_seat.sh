#!/usr/bin/env bash
# A Wayland display that offers no input seat (weston's headless back end) never
# reaches SDL's Wayland driver, which would crash on it: without X11 the game says so
# in one line and ends with status 1; with an X display as well it opens its window
# there, even when SDL_VIDEODRIVER asks for Wayland.
# Usage: wayland_no_seat.sh GAME
set -uo pipefail
GAME=$1 TEST_NAME=wayland_no_seat
# shellcheck source=tests/e2e/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
# shellcheck source=tests/e2e/wayland_lib.sh
source "$(dirname "$0")/wayland_lib.sh"
for tool in weston setpriv Xvfb xdotool; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed (scripts/setup.sh test installs it)"
done
export HOME="$work" SDL_AUDIODRIVER=dummy # no config file of the player's

start_weston_headless
reason="the Wayland display offers no input seat"
for driver in "" wayland; do
  echo "Without X11, SDL_VIDEODRIVER=${driver:-(unset)}:"
  env -u DISPLAY ${driver:+SDL_VIDEODRIVER=$driver} "$GAME" >"$work/out" 2>"$work/err" </dev/null
  status=$?
  cat "$work/err"
  [ "$status" -eq 1 ] || fail "exit status $status, wanted 1"
  [ "$(cat "$work/err")" = "cannot open a window: $reason" ] || fail "wanted \"cannot open a window: $reason\""
done

echo "With an X display too, SDL_VIDEODRIVER=wayland: the window opens on X11:"
wayland_display=$WAYLAND_DISPLAY
start_x_server
export WAYLAND_DISPLAY=$wayland_display
SDL_VIDEODRIVER=wayland start_game
wait_for_window
press Escape
wait_for_game_end 10
[ "$status" -eq 0 ] || fail "exit status $status after Escape, wanted 0"
echo "PASS"
