#!/usr/bin/env bash
# The last session the game keeps, when things go wrong: a second game played and
# ended while the first still runs, then the first killed (kill -9) in mid-flight.
# The kept session is the first game's alone, whole up to its last key, and both the
# simulator and the window replay it with one warning line that it was cut short.
# Usage: kept_session.sh GAME SIMULATOR PROBE
set -uo pipefail
GAME=$1 SIM=$2 PROBE=$3 TEST_NAME=kept_session
# shellcheck source=tests/e2e/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
require_tools Xvfb xdotool xwd xwininfo convert

start_x_server
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null
kept="$XDG_STATE_HOME/lunar-hopper/last-session.demo"

echo "The first game leaves its title:"
started=$SECONDS
start_game --no-pause-on-focus-loss
first_pid=$game_pid
wait_for_window
first=$window
wait_for_text 10 21 'PRESS ANY KEY TO START' || fail "the first game's title did not appear"
press space

echo "A second game starts beside it, takes a key and ends:"
env --default-signal=INT "$GAME" --no-pause-on-focus-loss 2>"$work/second.err" &
second_pid=$!
second=""
for _ in $(seq 60); do
  second=$(xdotool search --onlyvisible --name '^LUNAR HOPPER$' 2>/dev/null | grep -v -x "$first" | head -n 1)
  [ -n "$second" ] && break
  sleep 0.25
done
[ -n "$second" ] || fail "the second game's window did not appear"
sleep 1
xdotool windowfocus --sync "$second" 2>/dev/null
xdotool key --clearmodifiers x
sleep 0.3
xdotool key --clearmodifiers Escape
for _ in $(seq 50); do kill -0 "$second_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$second_pid" 2>/dev/null && fail "the second game did not end on Escape"
wait "$second_pid" || fail "the second game ended with status $?"
grep -q '^end ' "$kept" || fail "the second game, ended, left no whole session"

echo "The first game plays on past a few seconds, steers, and is killed:"
while [ $((SECONDS - started)) -lt 7 ]; do sleep 0.5; done
window=$first
press KP_Left
sleep 0.3
press KP_Left
sleep 0.5
kill -KILL "$first_pid"
wait "$first_pid" 2>/dev/null
game_pid=""

echo "The kept session:"
cat "$kept"
grep -q '^end ' "$kept" && fail "the killed game's session has an end line"
grep -q '^key [0-9.]* 45 ' "$kept" && fail "the second game's X is in the first game's session"
[ "$(grep -c '^key [0-9.]* 75 0 -1$' "$kept")" -eq 2 ] || fail "the two keypad Left presses are not kept"
[ "$(ls -A "$XDG_STATE_HOME/lunar-hopper" | grep -c 'last-session')" -le 2 ] ||
  fail "more than the session and the killed game's own name: $(ls -A "$XDG_STATE_HOME/lunar-hopper")"

echo "The simulator replays it, with one warning:"
"$SIM" --demo "$kept" --trace "$work/replay.jsonl" 2>"$work/sim.err" || fail "the simulator refused it: $(cat "$work/sim.err")"
[ "$(wc -l <"$work/sim.err")" -eq 1 ] && grep -q 'warning: the session stopped without its end line' "$work/sim.err" ||
  fail "the simulator did not give one warning line: $(cat "$work/sim.err")"

echo "So does the window, and Escape leaves the replay:"
cp "$kept" "$work/killed.demo"
start_game --replay "$work/killed.demo"
wait_for_window
press Escape
wait_for_game_end 10
[ "$status" -eq 0 ] || fail "exit status $status after Escape in the replay, wanted 0"
grep -q 'warning: the session stopped without its end line' "$work/game.err" ||
  fail "the window gave no warning"
cmp -s "$kept" "$work/killed.demo" || fail "the replay replaced the kept session"
echo "PASS"
