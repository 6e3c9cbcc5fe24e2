#!/usr/bin/env bash
# The real game in a real X server: the title is drawn where it belongs (also after the
# window is resized, and the full-screen keys leave it alone), a key starts the flight
# with " GET READY!" on the status line, both kinds of arrow keys steer, Escape ends the
# program with status 0 and the window gone, and the sound captured through SDL's disk
# driver begins with the title tune's first note.
# Usage: title_flight_quit.sh GAME SIMULATOR PROBE
set -uo pipefail
GAME=$1 SIM=$2 PROBE=$3 TEST_NAME=title_flight_quit
# shellcheck source=tests/e2e/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
require_tools Xvfb xdotool xwd xwininfo convert

# What the game must show, from the simulator: the title at tick 40 (drawn at start-up
# and unchanged but for the stars), and the flight frames after a key at tick 41, from
# the first pass until the " GET READY!" marquee has left the status line.
sim_args=(--ticks 160 --keys 41:space --screen "40:$work/title.png")
for tick in $(seq 42 160); do sim_args+=(--screen "$tick:$work/flight-$tick.png"); done
"$SIM" "${sim_args[@]}" || fail "the simulator could not draw the reference pictures"
# The ship three columns to the left, after three presses of the keypad's Left.
"$SIM" --ticks 100 --keys 41:space,70:left,72:left,74:left --screen "100:$work/steered-left.png" ||
  fail "the simulator could not draw the steered ship"

start_x_server
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw"
start_game
wait_for_window

echo "The title, in the window as it opened:"
screen_shows 10 cells SHOT GEOMETRY "$work/title.png" 1-25 1-40 || fail "the title is not as drawn"

echo "The title, pillarboxed in a wide window and letterboxed in a tall one:"
xdotool windowmove --sync "$window" 0 0
for size in "1000 660" "700 760"; do
  # shellcheck disable=SC2086  # width and height
  xdotool windowsize "$window" $size
  screen_shows 5 cells SHOT GEOMETRY "$work/title.png" 1-25 1-40 ||
    fail "the title is not as drawn in a $size window"
done

echo "Alt+Enter and F11 switch full screen and never reach the game: the title stays."
press F11 F11 alt+Return alt+Return
sleep 0.5
screen_shows 5 cells SHOT GEOMETRY "$work/title.png" 1-25 1-40 ||
  fail "the full-screen keys reached the game"

echo "A key starts the flight:"
press space
screen_shows 5 row SHOT GEOMETRY 25 "$work"/flight-*.png ||
  fail "the status line does not show the GET READY! marquee"
# The ship at row 8, column 20, with its trail above it once the field has scrolled.
screen_shows 5 cells SHOT GEOMETRY "$work/flight-100.png" 1-8 20 shape ||
  fail "the ship and its trail are not where the flight begins"

echo "The keypad's arrows steer through the traps, the cursor block through the buffer:"
# A press per frame or so: presses between two of the game's polls merge into one move.
press --delay 150 KP_Left KP_Left KP_Left
screen_shows 3 cells SHOT GEOMETRY "$work/steered-left.png" 8 17 shape ||
  fail "three keypad Left presses did not move the ship three columns left"
press --delay 150 Right Right Right
screen_shows 3 cells SHOT GEOMETRY "$work/flight-100.png" 8 20 shape ||
  fail "three cursor-block Right presses did not move the ship back"

echo "Escape ends the program:"
press Escape
wait_for_game_end 5
[ "$status" -eq 0 ] || fail "exit status $status after Escape, wanted 0"
window_is_gone || fail "the window is still open after the game ended"

echo "The captured sound begins with the title tune's D of octave 3:"
# D in octave 3: 4699 / 8 = 587 Hz, divisor 1193180 div 587 = 2032, so 587.2 Hz; a
# quarter note at tempo 178 in normal articulation: 96000 div 712 = 134 units, 7/8 of
# it 117 units, 175 timer ticks = 0.3004 s.
"$PROBE" tone "$work/sound.raw" 48000 587.2 0.3004 || fail "the first note is not the title tune's"
[ -s "$work/game.err" ] && grep -v -e 'disk i/o audio driver' -e 'Writing to file' "$work/game.err" >&2
echo "PASS"
