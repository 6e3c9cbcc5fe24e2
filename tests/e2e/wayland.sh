#!/usr/bin/env bash
# The game on a Wayland desktop without X11: under a headless sway, with no DISPLAY
# set, the window opens natively on Wayland. Its title, a flight, a pause and Escape,
# all typed by wtype; the picture while paused (Print Screen's raw file; the window,
# taken by grim, shows it dimmed with the word PAUSED) equals, cell for cell, the
# simulator's at the tick the recorded demo gives for the pause, and the demo replays
# to the session's own end.
# Usage: wayland.sh GAME SIMULATOR PROBE
set -uo pipefail
GAME=$1 SIM=$2 PROBE=$3 TEST_NAME=wayland
# shellcheck source=tests/e2e/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
# shellcheck source=tests/e2e/wayland_lib.sh
source "$(dirname "$0")/wayland_lib.sh"
for tool in sway swaymsg wtype grim setpriv convert; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed (scripts/setup.sh test installs it)"
done

start_sway
unset DISPLAY SDL_VIDEODRIVER
export XDG_STATE_HOME="$work/state" XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_CONFIG_HOME"
echo "XDG_PICTURES_DIR=\"$work/shots\"" >"$XDG_CONFIG_HOME/user-dirs.dirs"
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
wtype -s 500 -k space -s 2000 -k Left -s 300 -k Left -s 300 -k Pause -s 2500 -k Print -s 3500 -k space -s 800 -k Escape &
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
raw=$(ls "$work"/shots/lunar-hopper-*-320x200.png 2>/dev/null | head -n 1)
[ -n "$raw" ] || fail "Print Screen saved no raw picture while paused"
convert "$raw" -filter point -resize '1280x960!' "$work/paused-raw.png" || fail "convert failed"
"$PROBE" cells "$work/paused-raw.png" 0 0 1280 960 "$work/replay.png" 1-25 1-40 ||
  fail "the picture while paused differs from the replay at tick $pause_tick"
# The window shows it in the pause look: the box with the word covers rows 10 to 16.
"$PROBE" cells "$work/paused.png" "${rect_numbers[@]}" "$work/replay.png" 10-16 1-40 >/dev/null &&
  fail "the paused window shows the picture as it is, not dimmed with PAUSED"
echo "at the pause, tick $pause_tick: live and replayed pictures agree; status line \"$paused_status\""
echo "PASS"
