#!/usr/bin/env bash
# The best runs kept by the window game: two sessions of one run each, the first quit
# with Escape early in its flight, the second left alone until the ship is hit, then N.
# --best lists both, best first: the crash, which scored more, then the quit. The
# simulator's --summary of the crash's demo gives the score --best shows; --replay
# best:1 plays that run back in the window to its crash, and the closing box it comes
# to shows that score as the high score. The replay keeps no run of its own.
# Usage: best_runs.sh GAME SIMULATOR PROBE
set -uo pipefail
GAME=$1 SIM=$2 PROBE=$3 TEST_NAME=best_runs
# shellcheck source=tests/e2e/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
require_tools Xvfb xdotool xwd xwininfo convert

start_x_server
export XDG_STATE_HOME="$work/state" XDG_CONFIG_HOME="$work/config"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null
state="$XDG_STATE_HOME/lunar-hopper"

# Starts a session and its first flight.
fly() {
  start_game --no-pause-on-focus-loss "$@"
  wait_for_window
  wait_for_text 10 21 'PRESS ANY KEY TO START' || fail "the title did not appear"
  press space
  wait_for_text 5 25 'GET READY' || fail "the flight did not start"
}

# Presses the key that ends the session; the game ends with status 0.
end_with() {
  press "$1"
  wait_for_game_end 5
  [ "$status" -eq 0 ] || fail "exit status $status after $1, wanted 0"
}

echo "A first session, quit a moment into its flight:"
fly
wait_for_text 10 25 'SCORE: .* HIGH SCORE:' || fail "the flight shows no score line"
end_with Escape

echo "A second session, left alone until the ship is hit:"
fly
wait_for_text 60 13 'PLAY AGAIN \(Y/N\) \?' || fail "the run did not end in the closing box"
end_with n

"$GAME" --best >"$work/best.txt" 2>"$work/game.err" || fail "--best failed"
cat "$work/best.txt"
# rank, score, distance, ending, date, time, demo
rows=$(awk '$1 ~ /^[0-9]+$/' "$work/best.txt")
[ "$(wc -l <<<"$rows")" -eq 2 ] || fail "--best lists $(wc -l <<<"$rows") runs, not 2"
read -r rank1 score1 _ ending1 _ _ demo1 <<<"$(sed -n 1p <<<"$rows")"
read -r rank2 score2 _ ending2 _ _ _ <<<"$(sed -n 2p <<<"$rows")"
[ "$rank1 $ending1 $rank2 $ending2" = "1 crash 2 quit" ] ||
  fail "--best lists rank $rank1 $ending1, then rank $rank2 $ending2: not the crash, then the quit"
awk -v a="$score1" -v b="$score2" 'BEGIN {exit !(a > b)}' ||
  fail "the first run listed scored $score1, no more than the second's $score2"
[ -f "$state/$demo1" ] || fail "the best run's demo $demo1 is not in $state"

echo "The simulator's replay of the best run's demo:"
summary=$("$SIM" --demo "$state/$demo1" --summary) || fail "the simulator refused $demo1"
echo "$summary"
grep -q "^{\"score\":$score1,.*\"ending\":\"crash\"" <<<"$summary" ||
  fail "the replay gives $summary, not the score $score1 --best shows"

echo "--replay best:1 in the window comes to the closing box of that run:"
start_game --no-pause-on-focus-loss --replay best:1
wait_for_window
wait_for_text 60 13 'PLAY AGAIN \(Y/N\) \?' || fail "the replay did not come to the closing box"
box_score=$(row_text 25 | tr -d ', ' | sed -n 's/^HIGHSCORE=\([0-9]*\)$/\1/p')
[ "$box_score" = "$(printf '%.0f' "$score1")" ] ||
  fail "the replay's box shows the high score \"$(row_text 25)\", not $score1"
end_with Escape
[ "$("$GAME" --best | awk '$1 ~ /^[0-9]+$/' | wc -l)" -eq 2 ] || fail "the replay kept a run"
echo "PASS"
