#!/usr/bin/env bash
# Print Screen (and F12) in the real game: two files in the player's pictures folder (the raw
# 320 x 200 raster and the 4:3 picture at 1280 x 960), both showing the title; the
# key never reaches the game (the title stays instead of the flight starting); and
# the window's title says so for two seconds.
# Usage: screenshots.sh GAME SIMULATOR PROBE
set -uo pipefail
GAME=$1 SIM=$2 PROBE=$3 TEST_NAME=screenshots
# shellcheck source=tests/e2e/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
require_tools Xvfb xdotool xwd xwininfo convert identify

"$SIM" --ticks 40 --screen "40:$work/title.png" || fail "the simulator could not draw the title"

# A home of its own, whose user-dirs.dirs names the pictures folder.
export HOME="$work/home"
unset XDG_CONFIG_HOME
mkdir -p "$HOME/.config"
# shellcheck disable=SC2016  # $HOME is for the game to expand, as the file has it
echo 'XDG_PICTURES_DIR="$HOME/Shots"' >"$HOME/.config/user-dirs.dirs"

start_x_server
export SDL_AUDIODRIVER=dummy
start_game
wait_for_window

# Waits (up to ten seconds) for the window's title to name a screenshot saved.
wait_for_saved_title() {
  for _ in $(seq 100); do
    [[ "$(xdotool getwindowname "$window")" == "LUNAR HOPPER - screenshot saved: "* ]] && return
    sleep 0.1
  done
}

echo "Print Screen saves two pictures:"
press Print
# The game names the saved picture in its window's title once both files are written
# (the 4:3 one, enlarged and encoded after the raw one, can take a while on a busy
# machine), so the files are looked at only then.
wait_for_saved_title
mapfile -t raw < <(ls "$HOME"/Shots/lunar-hopper-*-320x200.png 2>/dev/null)
mapfile -t large < <(ls "$HOME"/Shots/lunar-hopper-*.png 2>/dev/null | grep -v -- '-320x200\.png$')
[ ${#raw[@]} -eq 1 ] && [ ${#large[@]} -eq 1 ] ||
  fail "wanted one raw and one 4:3 screenshot in $HOME/Shots, found: $(ls "$HOME/Shots" 2>&1)"
[[ "$(basename "${large[0]}")" =~ ^lunar-hopper-[0-9]{8}-[0-9]{6}\.png$ ]] ||
  fail "the screenshot's name $(basename "${large[0]}") is not lunar-hopper-YYYYMMDD-HHMMSS.png"
[ "$(identify -format '%w %h' "${raw[0]}")" = "320 200" ] || fail "the raw screenshot is not 320 x 200"
[ "$(identify -format '%w %h' "${large[0]}")" = "1280 960" ] || fail "the 4:3 screenshot is not 1280 x 960"

echo "Both show the title:"
"$PROBE" cells "${large[0]}" 0 0 1280 960 "$work/title.png" 1-25 1-40 ||
  fail "the 4:3 screenshot does not show the title"
convert "${raw[0]}" -filter point -resize '1280x960!' "$work/raw-4x3.png" || fail "convert failed"
"$PROBE" cells "$work/raw-4x3.png" 0 0 1280 960 "$work/title.png" 1-25 1-40 ||
  fail "the raw screenshot does not show the title"

echo "The window's title says so:"
name=$(xdotool getwindowname "$window")
echo "  $name"
[[ "$name" == "LUNAR HOPPER - screenshot saved: ${large[0]}" ]] || fail "the title does not name the file"

echo "The key never reached the game: the title is still on screen:"
sleep 1
screen_shows 3 cells SHOT GEOMETRY "$work/title.png" 1-25 1-40 || fail "Print Screen started the flight"

echo "Two seconds later the window's title is its own again:"
sleep 1.5
[ "$(xdotool getwindowname "$window")" = "LUNAR HOPPER" ] || fail "the note stayed in the title"

echo "F12, which desktops leave alone, saves a screenshot too:"
press F12
wait_for_saved_title
count=$(ls "$HOME"/Shots/lunar-hopper-*.png 2>/dev/null | grep -c -v -- '-320x200\.png$')
[ "$count" -eq 2 ] || fail "wanted two 4:3 screenshots after F12, found: $(ls "$HOME/Shots" 2>&1)"
ls -A "$HOME/Shots" | grep -q '^\.' &&
  fail "a temporary file was left in the pictures folder: $(ls -a "$HOME/Shots")"

press Escape
wait_for_game_end 5
[ "$status" -eq 0 ] || fail "exit status $status after Escape, wanted 0"
echo "PASS"
