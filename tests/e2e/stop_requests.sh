#!/usr/bin/env bash
# SIGINT and SIGTERM end the game the way Escape does: status 0 and the window closed.
# Usage: stop_requests.sh GAME
set -uo pipefail
GAME=$1 TEST_NAME=stop_requests
source "$(dirname "$0")/e2e_lib.sh"
require_tools Xvfb xdotool xwininfo

start_x_server
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw"
for signal in INT TERM; do
  start_game
  wait_for_window
  sleep 0.5  # into the title's attract loop
  kill "-$signal" "$game_pid"
  wait_for_game_end 5
  [ "$status" -eq 0 ] || fail "exit status $status after SIG$signal, wanted 0"
  window_is_gone || fail "the window is still open after SIG$signal"
  echo "SIG$signal: status 0, window closed"
done
echo "PASS"
