#!/usr/bin/env bash
# With an audio driver that cannot open, the game says "no sound: ..." once and plays
# on silently: the title appears and Escape still ends the program with status 0.
# Usage: no_sound.sh GAME SIMULATOR PROBE
set -uo pipefail
GAME=$1 SIM=$2 PROBE=$3 TEST_NAME=no_sound
# shellcheck source=tests/e2e/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
require_tools Xvfb xdotool xwd xwininfo convert

"$SIM" --ticks 40 --screen "40:$work/title.png" || fail "the simulator could not draw the title"
start_x_server
export SDL_AUDIODRIVER=nonexistent
start_game
wait_for_window
screen_shows 10 cells SHOT GEOMETRY "$work/title.png" 1-25 1-40 || fail "the title is not as drawn"
press Escape
wait_for_game_end 5
cat "$work/game.err"
[ "$status" -eq 0 ] || fail "exit status $status after Escape, wanted 0"
[ "$(wc -l <"$work/game.err")" -eq 1 ] || fail "wanted exactly one line on standard error"
grep -q '^no sound: .' "$work/game.err" || fail "the line does not say there is no sound"
echo "PASS"
