#!/usr/bin/env bash
# Closing the window, SIGINT and SIGTERM end the game the way Escape does: status 0 and
# the window closed.
# Usage: stop_requests.sh GAME PROBE
set -uo pipefail
GAME=$1 PROBE=$2 TEST_NAME=stop_requests
# shellcheck source=tests/e2e/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
require_tools Xvfb xdotool xwininfo

start_x_server
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw"
for request in close INT TERM; do
  start_game
  wait_for_window
  sleep 0.5  # into the title's attract loop
  if [ "$request" = close ]; then
    "$PROBE" close "$window" || fail "could not ask the window to close"
  else
    kill "-$request" "$game_pid"
  fi
  wait_for_game_end 5
  [ "$status" -eq 0 ] || fail "exit status $status after $request, wanted 0"
  window_is_gone || fail "the window is still open after $request"
  echo "$request: status 0, window closed"
done
echo "PASS"
