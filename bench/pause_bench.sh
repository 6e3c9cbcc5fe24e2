#!/usr/bin/env bash
# The pause benchmark: a paused game uses no more CPU than an idle window. The real game
# under Xvfb leaves the title, flies a moment and is paused with the Pause key; beside
# it, on the same X server, the floor program in its idle mode twice: a bare SDL window
# that shows one picture and then only waits for events, and the same holding a paused
# sound device open as the paused game does. All are measured over the same seconds,
# from the kernel's CPU time of each process (all its threads, and the game's thread by
# thread), and the game's figure is reported against the idle windows' (target: no
# more, within the clock's resolution of 0.01 s).
#
# usage: bench/pause_bench.sh [BUILD_DIR]   (default build/default; LH_BENCH_SECONDS=20)
set -uo pipefail

build=${1:-build/default}
game=$build/src/lunar-hopper
floor=$build/bench/floor/lh_window_floor
seconds=${LH_BENCH_SECONDS:-20}

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "pause_bench: $tool is not installed" >&2; exit 77; }
done
for program in "$game" "$floor"; do
  [ -x "$program" ] || { echo "pause_bench: build $program first" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/lh-bench.XXXXXX")
xvfb_pid=""
game_pid=""
floor_pid=""
sound_floor_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$floor_pid" ] && kill "$floor_pid" 2>/dev/null
  [ -n "$sound_floor_pid" ] && kill "$sound_floor_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

mkfifo "$work/displayfd"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/displayfd" 2>/dev/null &
xvfb_pid=$!
read -r -t 20 display <"$work/displayfd" || { echo "pause_bench: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null  # a sound device that plays nowhere
export XDG_STATE_HOME="$work/state"                      # the last session is kept here

# User plus system CPU time of a process and all its threads, in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# The same of each thread: "id name ticks" lines.
thread_ticks() {
  local task
  for task in /proc/"$1"/task/*; do
    awk -v id="${task##*/}" '{print id, $2, $14 + $15}' "$task/stat"
  done
}
ticks_per_second=$(getconf CLK_TCK)

"$floor" $((seconds + 30)) idle 2>/dev/null &
floor_pid=$!
"$floor" $((seconds + 30)) idle sound 2>/dev/null &
sound_floor_pid=$!
"$game" 2>"$work/game.err" &
game_pid=$!
window=$(timeout 15 xdotool search --sync --onlyvisible --name '^LUNAR HOPPER' | head -n 1)
[ -n "$window" ] || { echo "pause_bench: the game's window did not appear" >&2; exit 1; }
xdotool windowfocus --sync "$window"
sleep 2
xdotool key space  # leave the title
sleep 2
xdotool key Pause
sleep 1  # the pause has settled: the sound has gone quiet

echo "a paused game and an idle window side by side, for $seconds s"
game_before=$(cpu_ticks "$game_pid")
floor_before=$(cpu_ticks "$floor_pid")
sound_floor_before=$(cpu_ticks "$sound_floor_pid")
thread_ticks "$game_pid" | sort >"$work/threads.before"
sleep "$seconds"
game_after=$(cpu_ticks "$game_pid")
floor_after=$(cpu_ticks "$floor_pid")
sound_floor_after=$(cpu_ticks "$sound_floor_pid")
thread_ticks "$game_pid" | sort >"$work/threads.after"
threads=$(join "$work/threads.before" "$work/threads.after" |
  awk -v hz="$(getconf CLK_TCK)" '{printf "  thread %s %s: %.2f CPU s\n", $1, $2, ($5 - $3) / hz}')
title=$(xdotool getwindowname "$window")

xdotool key space  # resume: swallowed
xdotool key Escape
wait "$game_pid"
status=$?
game_pid=""
[ "$status" -eq 0 ] || echo "pause_bench: the game ended with status $status" >&2

awk -v g=$((game_after - game_before)) -v f=$((floor_after - floor_before)) \
    -v fs=$((sound_floor_after - sound_floor_before)) -v hz="$ticks_per_second" \
    -v s="$seconds" -v title="$title" -v threads="$threads" '
  function verdict(ok) { return ok ? "met" : "NOT MET" }
  BEGIN {
    printf "\n%-32s %8s %10s\n", "", "CPU s", "CPU s/s"
    printf "%-32s %8.2f %10.5f\n", "idle window", f / hz, f / hz / s
    printf "%-32s %8.2f %10.5f\n", "idle window, paused sound device", fs / hz, fs / hz / s
    printf "%-32s %8.2f %10.5f\n%s\n", "paused game", g / hz, g / hz / s, threads
    printf "window title while paused: %s\n", title
    printf "paused game - idle window = %+.2f CPU s over %d s (target <= 0.01: %s)\n",
           (g - f) / hz, s, verdict(g <= f + 1)
    printf "paused game - idle window with its sound device = %+.2f CPU s (target <= 0.01: %s)\n",
           (g - fs) / hz, verdict(g <= fs + 1)
  }'
