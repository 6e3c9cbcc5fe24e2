#!/usr/bin/env bash
# The CRT look: with --scaling crt in a 640 x 480 window each raster row of the title
# covers two or three window rows, the last of them a dark gap (the row at a quarter of
# its brightness), the others the row as the simulator draws it; Print Screen still
# saves the game's raster, with no gaps.
# Usage: crt_look.sh GAME SIMULATOR PROBE
set -uo pipefail
GAME=$1 SIM=$2 PROBE=$3 TEST_NAME=crt_look
# shellcheck source=tests/e2e/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
require_tools Xvfb xdotool xwd xwininfo convert

"$SIM" --ticks 40 --screen "40:$work/title.png" || fail "the simulator could not draw the title"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_STATE_HOME="$work/home/state"
mkdir -p "$XDG_CONFIG_HOME"
echo "XDG_PICTURES_DIR=\"$work/shots\"" >"$XDG_CONFIG_HOME/user-dirs.dirs"
start_x_server
export SDL_AUDIODRIVER=dummy
start_game --window 640x480 --scaling crt
wait_for_window

echo "The title in the CRT look:"
screen_shows 10 crt SHOT GEOMETRY "$work/title.png" || fail "the window does not show the title in the CRT look"

echo "Print Screen saves the raster, without the gaps:"
press Print
for _ in $(seq 100); do
  [[ "$(xdotool getwindowname "$window")" == "LUNAR HOPPER - screenshot saved: "* ]] && break
  sleep 0.1
done
large=$(ls "$work"/shots/lunar-hopper-*.png 2>/dev/null | grep -v -- '-320x200\.png$' | head -n 1)
[ -n "$large" ] || fail "Print Screen saved no 4:3 picture"
"$PROBE" cells "$large" 0 0 1280 960 "$work/title.png" 1-25 1-40 ||
  fail "the 4:3 screenshot is not the title as the simulator draws it"

press Escape
wait_for_game_end 5
[ "$status" -eq 0 ] || fail "exit status $status after Escape, wanted 0"
echo "PASS"
