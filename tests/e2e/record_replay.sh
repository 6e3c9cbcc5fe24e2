#!/usr/bin/env bash
# A live session in the window, recorded and replayed by the simulator: the title, a
# flight steered with quick repeats, a crash, Y, a second flight, Pause, then Escape,
# all recorded with --record. Replayed with lunar-hopper-sim --demo, the run is the
# same: the picture while paused (Print Screen's raw file: the window shows it dimmed,
# with the word PAUSED) equals, cell for cell, the simulator's at the tick the demo
# recorded for the pause, the window's status line shows the same score, and the
# replay ends as the session did. The same holds for the last session the game
# always keeps.
# Usage: record_replay.sh GAME SIMULATOR PROBE
set -uo pipefail
GAME=$1 SIM=$2 PROBE=$3 TEST_NAME=record_replay
# shellcheck source=tests/e2e/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
require_tools Xvfb xdotool xwd xwininfo convert

start_x_server
export XDG_STATE_HOME="$work/state" XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_CONFIG_HOME"
echo "XDG_PICTURES_DIR=\"$work/shots\"" >"$XDG_CONFIG_HOME/user-dirs.dirs"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null
# Only the Pause key pauses here: a window without a window manager may lose focus.
"$GAME" --record "$work/session.demo" --no-pause-on-focus-loss 2>"$work/game.err" &
game_pid=$!
wait_for_window

echo "The title, then a flight steered with quick repeats:"
wait_for_text 10 21 'PRESS ANY KEY TO START' || fail "the title did not appear"
press space
wait_for_text 5 25 'GET READY' || fail "the flight did not start"
# Presses 15 ms apart: several within one timer tick, each its own arrival.
press --delay 15 KP_Left KP_Left KP_Left
sleep 0.5
press --delay 15 KP_Right KP_Right

echo "Left alone, the ship is hit (the missiles home in); Y and a key start a second flight:"
wait_for_text 60 13 'PLAY AGAIN \(Y/N\) \?' || fail "the run did not end in the closing box"
press y
wait_for_text 10 21 'PRESS ANY KEY TO START' || fail "Y did not bring back the title"
press space
wait_for_text 5 25 'GET READY' || fail "the second flight did not start"
wait_for_text 10 25 'SCORE: .* HIGH SCORE:' || fail "the second flight shows no score line"

echo "Pause holds the game still, says so in the title and redraws the same picture:"
press Pause
deadline=$((SECONDS + 3))
until [ "$(xdotool getwindowname "$window")" != "LUNAR HOPPER" ]; do
  [ "$SECONDS" -ge "$deadline" ] && fail "the window's title does not say the game is paused"
  sleep 0.1
done
echo "title while paused: $(xdotool getwindowname "$window")"
read_geometry
paused_geometry=$geometry
screenshot "$work/paused.png"
paused_status=$(row_text 25)
sleep 1.5
[ "$(row_text 25)" = "$paused_status" ] || fail "the status line moved on while paused"
read -r -a paused_numbers <<<"$paused_geometry"
echo "Print Screen while paused keeps the game's own picture, not the window's dimmed one:"
press Print
for _ in $(seq 100); do
  [[ "$(xdotool getwindowname "$window")" == *"screenshot saved: "* ]] && break
  sleep 0.1
done
raw=$(ls "$work"/shots/lunar-hopper-*-320x200.png 2>/dev/null | head -n 1)
[ -n "$raw" ] || fail "Print Screen saved no raw picture while paused"
convert "$raw" -filter point -resize '1280x960!' "$work/paused-raw.png" || fail "convert failed"
[ "$(xdotool getwindowname "$window")" != "LUNAR HOPPER" ] || fail "Print Screen ended the pause"

echo "A key resumes the game and is swallowed; Escape ends the program:"
press space
sleep 0.3
press Escape
wait_for_game_end 5
[ "$status" -eq 0 ] || fail "exit status $status after Escape, wanted 0"

last_session="$XDG_STATE_HOME/lunar-hopper/last-session.demo"
cmp -s "$work/session.demo" "$last_session" ||
  fail "the last session kept is not the session recorded"
grep -c '^key [0-9]*\.[0-9]* 75 0 -1$' "$work/session.demo" | grep -qx 3 ||
  fail "the demo does not hold the three keypad Left presses"

echo "The recorded session:"
cat "$work/session.demo"

for demo in "$work/session.demo" "$last_session"; do
  echo "Replaying $demo:"
  replay_to_pause "$demo"
  "$PROBE" cells "$work/paused-raw.png" 0 0 1280 960 "$work/replay.png" 1-25 1-40 ||
    fail "the picture while paused differs from the replay at tick $pause_tick"
  # The window shows it in the pause look: the box with the word covers rows 10 to 16.
  "$PROBE" cells "$work/paused.png" "${paused_numbers[@]}" "$work/replay.png" 10-16 1-40 \
    >/dev/null && fail "the paused window shows the picture as it is, not dimmed with PAUSED"
  # Read as the window's is, stars drifting through a digit and all.
  replay_status=$("$PROBE" text "$work/replay.png" 25)
  [ "$paused_status" = "$replay_status" ] ||
    fail "score line \"$paused_status\" live, \"$replay_status\" replayed"
  frame=$(grep '"event":"frame"' "$work/replay.jsonl" |
    awk -v t="$pause_tick" -F'[:,]' '$2 <= t {last = $0} END {print last}')
  echo "at the pause, tick $pause_tick: live and replayed status line \"$paused_status\";" \
    "replayed score $(grep -o '"score":[^,]*' <<<"$frame" | cut -d: -f2)," \
    "distance $(grep -o '"distance":[^,]*' <<<"$frame" | cut -d: -f2)"
done
[ -s "$work/game.err" ] && grep -v -e 'disk i/o audio driver' -e 'Writing to file' "$work/game.err" >&2
echo "PASS"
