#!/usr/bin/env bash
# The window benchmark: the real game under Xvfb beside the floor (bench/floor), both at
# the same time on the same X server. The game runs on each of its paths to the screen:
# the software path (which it takes by itself on Xvfb, where OpenGL would run in Mesa's
# software rasteriser), the same with --scaling crt, and the GL path (--renderer gl).
# The floor of the software path writes each window pixel once per timer tick straight
# into the window's surface; the GL path's is a bare SDL GL window showing a new
# 320 x 200 picture at every tick. Each run goes through three stretches of play,
# measured over the same seconds for the game and the floor:
#
#   title   the title screen with its stars and tune
#   flight  the flight, a new picture at every tick (no steering: the ship blows up)
#   box     the closing box, waiting for Y or N with its tune: an unchanged picture
#
# For each: CPU seconds per second and wakeups per second (the kernel's CPU time and
# context switches of every thread of the process), then the peak memory of each run
# and how soon after launch the first picture is on screen, seen from outside.
# Targets on the software path: flight <= 0.03 CPU s/s and <= 2 x the floor's, the CRT
# look no dearer than sharp, peak memory <= 40 MB, the box <= 0.05 CPU s/s, first
# picture <= 100 ms.
#
# usage: bench/window_bench.sh [BUILD_DIR]   (default build/default;
#        LH_BENCH_SECONDS=8: the length of each measured stretch;
#        LH_BENCH_GAME=PROGRAM: another build of the game, to compare)
set -uo pipefail

build=${1:-build/default}
GAME=${LH_BENCH_GAME:-$build/src/lunar-hopper}
SIM=$build/src/lunar-hopper-sim
PROBE=$build/tests/e2e/e2e_probe
floor=$build/bench/floor/lh_window_floor
watcher=$build/bench/floor/lh_first_picture
seconds=${LH_BENCH_SECONDS:-8}
launches=5  # start-up measurements of each; the median is reported

# The end-to-end tests' X server, window and screen helpers.
# shellcheck source=tests/e2e/e2e_lib.sh
source "$(dirname "$0")/../tests/e2e/e2e_lib.sh"
require_tools xwd xwininfo convert
for program in "$GAME" "$SIM" "$PROBE" "$floor" "$watcher"; do
  [ -x "$program" ] || { echo "window_bench: build $program first" >&2; exit 2; }
done
floor_pid=""
trap '[ -n "$floor_pid" ] && kill "$floor_pid" 2>/dev/null; cleanup' EXIT

start_x_server
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null # the sound is rendered, then dropped
export XDG_STATE_HOME="$work/state"                     # where the game keeps its last session

# CPU time (clock ticks) and context switches (each a sleep or a preemption: a wakeup)
# of a process, summed over its threads: "ticks switches".
usage() {
  local pid=$1 ticks switches=0 task
  ticks=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  for task in /proc/"$pid"/task/*/status; do
    switches=$((switches + $(awk '/ctxt_switches/ {n += $2} END {print n + 0}' "$task" 2>/dev/null || echo 0)))
  done
  echo "$ticks $switches"
}
hz=$(getconf CLK_TCK)

# Measures the game and the floor over the same $seconds: one line
# "PATH STRETCH game_cpu game_wakeups floor_cpu floor_wakeups" (per second) in results.
measure() {
  local path=$1 stretch=$2 g0 g1 f0 f1
  read -r -a g0 <<<"$(usage "$game_pid")"
  read -r -a f0 <<<"$(usage "$floor_pid")"
  sleep "$seconds"
  read -r -a g1 <<<"$(usage "$game_pid")"
  read -r -a f1 <<<"$(usage "$floor_pid")"
  awk -v p="$path" -v s="$stretch" -v t="$seconds" -v hz="$hz" \
      -v gc=$((g1[0] - g0[0])) -v gw=$((g1[1] - g0[1])) \
      -v fc=$((f1[0] - f0[0])) -v fw=$((f1[1] - f0[1])) \
      'BEGIN {printf "%s %s %.4f %.0f %.4f %.0f\n", p, s, gc / hz / t, gw / t, fc / hz / t, fw / t}' \
      >>"$work/results"
}

# One run of the game on a path beside the floor in the given mode: title, flight,
# box, then the peak memory of each in KB.
run_path() {
  local path=$1 floor_mode=$2
  shift 2
  "$floor" 600 $floor_mode 2>/dev/null &
  floor_pid=$!
  timeout 15 xdotool search --sync --onlyvisible --name '^WINDOW FLOOR$' >/dev/null ||
    fail "the floor's window did not appear"
  start_game "$@"
  wait_for_window
  xdotool windowraise "$window"  # above the floor's window, where the box is looked for
  sleep 3  # the title is drawn and its tune under way
  measure "$path" title
  press space
  sleep 1
  measure "$path" flight
  echo "$path: waiting for the ship to blow up and the box to open"
  # Read as text, which the CRT look's gaps leave readable.
  wait_for_text 90 13 'PLAY AGAIN \(Y/N\) \?' || fail "the closing box did not open on the $path path"
  sleep 1
  measure "$path" box
  echo "$path $(awk '/VmHWM/ {print $2}' "/proc/$game_pid/status")" >>"$work/memory"
  echo "floor-$path $(awk '/VmHWM/ {print $2}' "/proc/$floor_pid/status")" >>"$work/memory"
  press Escape
  wait_for_game_end 10
  [ "$status" -eq 0 ] || echo "window_bench: the game ended with status $status" >&2
  kill "$floor_pid" 2>/dev/null
  wait "$floor_pid" 2>/dev/null
  floor_pid=""
}

echo "floor and game side by side, $seconds s for each stretch of play"
run_path software surface
# (a build of the game from before the CRT look has no crt row)
if "$GAME" --help 2>/dev/null | grep -q crt; then run_path crt surface --scaling crt; fi
run_path gl gl --renderer gl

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
software_starts=()
gl_starts=()
floor_starts=()
for _ in $(seq "$launches"); do
  software_starts+=("$(first_picture_ms 'LUNAR HOPPER' "$GAME")")
  gl_starts+=("$(first_picture_ms 'LUNAR HOPPER' "$GAME" --renderer gl)")
  floor_starts+=("$(first_picture_ms 'WINDOW FLOOR' "$floor" 5)")
done
software_ms=$(printf '%s\n' "${software_starts[@]}" | median)
gl_ms=$(printf '%s\n' "${gl_starts[@]}" | median)
floor_ms=$(printf '%s\n' "${floor_starts[@]}" | median)

awk -v sms="$software_ms" -v gms="$gl_ms" -v fms="$floor_ms" \
    -v sall="${software_starts[*]}" -v gall="${gl_starts[*]}" '
  function verdict(ok) { return ok ? "met" : "NOT MET" }
  FILENAME ~ /memory$/ { kb[$1] = $2; next }
  {
    row[++n] = $0; path[n] = $1; stretch[n] = $2
    gcpu[n] = $3; gw[n] = $4; fcpu[n] = $5; fw[n] = $6
  }
  END {
    printf "\n%-9s %-7s %10s %10s %10s %10s %8s\n", "path", "stretch", "game CPU", "wakeups",
           "floor CPU", "wakeups", "game/floor"
    printf "%-9s %-7s %10s %10s %10s %10s %8s\n", "", "", "s/s", "/s", "s/s", "/s", "CPU"
    for (i = 1; i <= n; ++i) {
      printf "%-9s %-7s %10.4f %10.0f %10.4f %10.0f %8.2f\n", path[i], stretch[i], gcpu[i], gw[i],
             fcpu[i], fw[i], (fcpu[i] > 0 ? gcpu[i] / fcpu[i] : 0)
    }
    printf "\npeak memory: software path %.1f MB (its floor %.1f MB), GL path %.1f MB (its floor %.1f MB)\n",
           kb["software"] / 1024, kb["floor-software"] / 1024, kb["gl"] / 1024, kb["floor-gl"] / 1024
    printf "first picture: software path median %d ms of %s, GL path median %d ms of %s,",
           sms, sall, gms, gall
    printf " floor median %d ms\n\ntargets on the software path:\n", fms
    for (i = 1; i <= n; ++i) {
      if (path[i] == "crt" && stretch[i] == "flight") crt = gcpu[i]
      if (path[i] != "software") continue
      if (stretch[i] == "box") box = gcpu[i]
      if (stretch[i] != "flight") continue
      flight = gcpu[i]
      ratio = fcpu[i] > 0 ? gcpu[i] / fcpu[i] : 0
      printf "  flight <= 0.03 CPU s/s: %.4f, %s\n", gcpu[i], verdict(gcpu[i] <= 0.03)
      printf "  flight <= 2 x the floor'"'"'s: %.2f x, %s\n", ratio, verdict(ratio <= 2)
    }
    if (crt != "") {
      printf "  crt flight no dearer than sharp (within a tenth, for the noise): %.4f against %.4f CPU s/s, %s\n",
             crt, flight, verdict(crt <= flight * 1.1)
    }
    printf "  box <= 0.05 CPU s/s: %.4f, %s\n", box, verdict(box <= 0.05)
    printf "  peak memory <= 40 MB: %.1f MB, %s\n", kb["software"] / 1024,
           verdict(kb["software"] <= 40 * 1024)
    printf "  first picture <= 100 ms: %d ms, %s\n", sms, verdict(sms <= 100)
  }' "$work/memory" "$work/results"
