#!/usr/bin/env bash
# The game on a Wayland desktop without X11: under a headless sway, with no DISPLAY
# set, the window opens natively on Wayland. Its title, a flight, a pause and Escape,
# all typed by wtype; the picture while paused (taken by grim) equals, cell for cell,
# the simulator's at the tick the recorded demo gives for the pause, and the demo
# replays to the session's own end.
# Usage: wayland.sh GAME SIMULATOR PROBE
set -uo pipefail
GAME=$1 SIM=$2 PROBE=$3 TEST_NAME=wayland
# shellcheck source=tests/e2e/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
# shellcheck source=tests/e2e/wayland_lib.sh
source "$(dirname "$0")/wayland_lib.sh"
for tool in sway swaymsg wtype grim setpriv; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed (scripts/setup.sh test installs it)"
done

start_sway
unset DISPLAY SDL_VIDEODRIVER
export XDG_STATE_HOME="$work/state" XDG_CONFIG_HOME="$work/config"
export SDL_AUDIODRIVER=dummy
# Only the Pause key pauses: focus comes and goes as the virtual keyboard appears.
"$GAME" --record "$work/session.demo" --no-pause-on-focus-loss 2>"$work/game.err" &
game_pid=$!

deadline=$((SECONDS + 15))
until rect=$(sway_window_rect 'LUNAR HOPPER') && [ -n "$rect" ]; do
  kill -0 "$game_pid" 2>/dev/null || { wait "$game_pid"; fail "the game ended with status $? before its window showed"; }
  [ "$SECONDS" -ge "$deadline" ] && fail "no window titled LUNAR HOPPER in sway's tree"
  sleep 0.2
done
echo "the window fills the output: $rect"

echo "The title, then one wtype for every key (separate ones lose their first):"
wait_for_text 10 21 'PRESS ANY KEY TO START' || fail "the title did not appear"
wtype -s 500 -k space -s 2000 -k Left -s 300 -k Left -s 300 -k Pause -s 6000 -k space -s 800 -k Escape &
wtype_pid=$!
wait_for_text 10 25 'GET READY' || fail "the flight did not start"

echo "Pause holds the game still and says so in the title:"
deadline=$((SECONDS + 8))
until [ -n "$(sway_window_rect 'LUNAR HOPPER \(PAUSED\)')" ]; do
  [ "$SECONDS" -ge "$deadline" ] && fail "the window's title does not say the game is paused"
  sleep 0.1
done
grim "$work/paused.png" || fail "grim could not take a screenshot"
paused_status=$(row_text 25)
sleep 1
[ "$(row_text 25)" = "$paused_status" ] || fail "the status line moved on while paused"

echo "A key resumes the game; Escape ends the program:"
wait_for_game_end 20
wait "$wtype_pid" || fail "wtype failed"
[ "$status" -eq 0 ] || fail "exit status $status after Escape, wanted 0"
echo "The recorded session:"
cat "$work/session.demo"
grep -q '^key [0-9.]* 1 0 27$' "$work/session.demo" || fail "the demo holds no Escape"

replay_to_pause "$work/session.demo"
read -r -a rect_numbers <<<"$rect"
"$PROBE" cells "$work/paused.png" "${rect_numbers[@]}" "$work/replay.png" 1-25 1-40 ||
  fail "the paused window differs from the replay at tick $pause_tick"
echo "at the pause, tick $pause_tick: live and replayed pictures agree; status line \"$paused_status\""
echo "PASS"
