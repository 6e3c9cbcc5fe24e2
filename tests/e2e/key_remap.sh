#!/usr/bin/env bash
# Keys remapped in the config file go the keyboard's way as the keys they stand for:
# with W, A, S, D as the keypad's arrows, A steers the ship left through the game's
# trap for the keypad's Left, and Q remapped to nothing does nothing at all.
# Usage: key_remap.sh GAME SIMULATOR PROBE
set -uo pipefail
GAME=$1 SIM=$2 PROBE=$3 TEST_NAME=key_remap
# shellcheck source=tests/e2e/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
require_tools Xvfb xdotool xwd xwininfo convert

"$SIM" --ticks 40 --screen "40:$work/title.png" || fail "the simulator could not draw the title"
"$SIM" --ticks 100 --keys 41:space --screen "100:$work/flight.png" ||
  fail "the simulator could not draw the flight"
"$SIM" --ticks 100 --keys 41:space,70:left,72:left,74:left --screen "100:$work/steered-left.png" ||
  fail "the simulator could not draw the steered ship"

export HOME="$work/home"
unset XDG_CONFIG_HOME
mkdir -p "$HOME/.config/lunar-hopper"
printf '[keys]\nW = "up"\nA = "left"\nS = "down"\nD = "right"\nQ = "none"\n' \
  >"$HOME/.config/lunar-hopper/config"
start_x_server
export SDL_AUDIODRIVER=dummy
start_game
wait_for_window
screen_shows 10 cells SHOT GEOMETRY "$work/title.png" 1-25 1-40 || fail "the title is not as drawn"

echo "Q, remapped to nothing, does not leave the title:"
press q
sleep 0.5
screen_shows 3 cells SHOT GEOMETRY "$work/title.png" 1-25 1-40 || fail "Q reached the game"

echo "A, as the keypad's Left, steers the ship three columns left:"
press space
screen_shows 5 cells SHOT GEOMETRY "$work/flight.png" 1-8 20 shape || fail "the flight did not start"
press --delay 150 a a a
screen_shows 3 cells SHOT GEOMETRY "$work/steered-left.png" 8 17 shape ||
  fail "three presses of A did not move the ship three columns left"

press Escape
wait_for_game_end 5
[ "$status" -eq 0 ] || fail "exit status $status after Escape, wanted 0"
echo "PASS"
