#!/usr/bin/env bash
# The window benchmark: the real game under Xvfb for a minute of title and flight with
# scripted keys, beside the floor (bench/floor: a bare SDL window showing a new 320 x 200
# picture at every timer tick), both running at the same time on the same X server.
# Reports CPU seconds per second and peak memory of both, their ratio and difference
# against the targets (game CPU <= 1.2 x the floor's, peak memory <= floor + 20 MB),
# and how soon after start the first title picture is on screen (target 200 ms).
#
# usage: bench/window_bench.sh [BUILD_DIR]   (default build/default; LH_BENCH_SECONDS=60)
set -uo pipefail

build=${1:-build/default}
game=$build/src/lunar-hopper
floor=$build/bench/floor/lh_window_floor
watcher=$build/bench/floor/lh_first_picture
seconds=${LH_BENCH_SECONDS:-60}
launches=5  # start-up measurements; the median is reported

for tool in Xvfb xdotool /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "window_bench: $tool is not installed" >&2; exit 77; }
done
for program in "$game" "$floor" "$watcher"; do
  [ -x "$program" ] || { echo "window_bench: build $program first" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/lh-bench.XXXXXX")
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

mkfifo "$work/displayfd"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/displayfd" 2>/dev/null &
xvfb_pid=$!
read -r -t 20 display <"$work/displayfd" || { echo "window_bench: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null  # the sound is rendered, then dropped

# /usr/bin/time's report: user and system CPU seconds, elapsed seconds, peak RSS in KB.
time_format='%U %S %e %M'

# Both at once, so that whatever else the machine is doing weighs on both alike.
echo "floor and game side by side: $seconds s of a bare SDL window, and of title and flight"
/usr/bin/time -f "$time_format" -o "$work/floor.time" "$floor" "$seconds" &
floor_pid=$!
/usr/bin/time -f "$time_format" -o "$work/game.time" "$game" 2>"$work/game.err" &
time_pid=$!
window=$(timeout 15 xdotool search --sync --onlyvisible --name '^LUNAR HOPPER$' | head -n 1)
[ -n "$window" ] || { echo "window_bench: the game's window did not appear" >&2; exit 1; }
xdotool windowfocus --sync "$window"
started=$SECONDS
sleep 5  # the title, with its tune
while [ $((SECONDS - started)) -lt "$seconds" ]; do
  # Leave the title (or answer the closing box and leave the next title), then steer:
  # keypad and cursor-block arrows, and a burst of repeats.
  xdotool key y space
  for _ in 1 2 3 4; do
    xdotool key KP_Left KP_Left Right Right KP_Up Down
    sleep 0.5
  done
  xdotool key --repeat 20 --delay 10 Left
done
xdotool key Escape
wait "$time_pid"
status=$?
[ "$status" -eq 0 ] || echo "window_bench: the game ended with status $status" >&2
wait "$floor_pid"

# The time from launch to the first picture on screen (the first that is not all
# black: the game's title), seen from outside by watching the X display.
first_picture_ms() {
  local name=$1 begin pid seen
  shift
  "$watcher" "$name" 10 >"$work/first-picture" &
  local watcher_pid=$!
  sleep 0.2  # the watcher is looking before the program starts
  begin=$(date +%s.%N)
  "$@" 2>/dev/null &
  pid=$!
  wait "$watcher_pid"
  seen=$(cat "$work/first-picture")
  kill -TERM "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  [ -n "$seen" ] && awk -v b="$begin" -v s="$seen" 'BEGIN {printf "%.0f\n", (s - b) * 1000}'
}
median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

echo "start-up: $launches launches of each until the first picture is on screen"
game_starts=()
floor_starts=()
for _ in $(seq "$launches"); do
  game_starts+=("$(first_picture_ms 'LUNAR HOPPER' "$game")")
  floor_starts+=("$(first_picture_ms 'WINDOW FLOOR' "$floor" 5)")
done
median_ms=$(printf '%s\n' "${game_starts[@]}" | median)
floor_ms=$(printf '%s\n' "${floor_starts[@]}" | median)

read -r floor_user floor_system floor_elapsed floor_kb <"$work/floor.time"
read -r game_user game_system game_elapsed game_kb <"$work/game.time"
awk -v fu="$floor_user" -v fs="$floor_system" -v fe="$floor_elapsed" -v fk="$floor_kb" \
    -v gu="$game_user" -v gs="$game_system" -v ge="$game_elapsed" -v gk="$game_kb" \
    -v ms="$median_ms" -v all="${game_starts[*]}" -v fms="$floor_ms" '
  function verdict(ok) { return ok ? "met" : "NOT MET" }
  BEGIN {
    fcpu = (fu + fs) / fe; gcpu = (gu + gs) / ge
    fmb = fk / 1024; gmb = gk / 1024
    printf "\n%-8s %12s %16s\n", "", "CPU s/s", "peak memory MB"
    printf "%-8s %12.4f %16.1f\n", "floor", fcpu, fmb
    printf "%-8s %12.4f %16.1f\n", "game", gcpu, gmb
    printf "\nCPU: game / floor = %.2f (target <= 1.2: %s)\n", gcpu / fcpu, verdict(gcpu <= 1.2 * fcpu)
    printf "memory: game - floor = %.1f MB (target <= 20 MB: %s)\n", gmb - fmb, verdict(gmb - fmb <= 20)
    printf "first title picture: median %d ms of %s (target <= 200 ms: %s);", ms, all, verdict(ms <= 200)
    printf " the floor'"'"'s first picture: median %d ms\n", fms
  }'
