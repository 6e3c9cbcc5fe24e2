#!/usr/bin/env bash
# The window's sound on the real sound servers players use, again and again: for
# PulseAudio and PipeWire, idle and with every core kept busy by other work (one busy
# loop per core), the title tune played RUNS times through the game and compared tone
# by tone with the simulator's (tests/e2e/real_sound_server.sh), and the delay from a
# note's tick to its first sample at the sink (sound_server_latency, as many times).
# Prints one line per server and load: glitched tones of all compared, first tones
# cut, runs failed, and the latency.
#
# usage: bench/sound_server_bench.sh BUILD_DIR [RUNS]   (RUNS: 30)
#   LH_BENCH_SERVERS="pulseaudio pipewire"  LH_BENCH_LOADS="idle busy"  to pick;
#   LH_BENCH_TONES=no  for the latency alone, LH_BENCH_LATENCY=no  for the tones
#   alone;  LH_BENCH_KEEP=DIR  keeps each output.
set -uo pipefail
build=$1 runs=${2:-30}
here=$(cd "$(dirname "$0")" && pwd)
game=$build/src/lunar-hopper sim=$build/src/lunar-hopper-sim
compare=$build/tests/e2e/tone_compare latency=$build/bench/sound_server_latency
for program in "$game" "$sim" "$compare" "$latency"; do
  [ -x "$program" ] || { echo "build it first: $program is missing" >&2; exit 2; }
done
# shellcheck source=tests/support/sound_server.sh
source "$here/../tests/support/sound_server.sh"

busy_pids=()
stop_busy() {
  local pid
  for pid in "${busy_pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${busy_pids[@]}"; do wait "$pid" 2>/dev/null; done
  busy_pids=()
}
# The cores this bench may run on ("12-13", "0,2,4-5"), one a line: under taskset
# they are the machine the bench simulates, and no busy loop runs outside them.
allowed_cores() {
  local list range
  list=$(awk '/^Cpus_allowed_list:/ { print $2 }' /proc/self/status)
  for range in ${list//,/ }; do
    seq "${range%-*}" "${range#*-}"
  done
}
start_busy() {
  local core
  for core in $(allowed_cores); do
    taskset -c "$core" bash -c 'while :; do :; done' &
    busy_pids+=($!)
  done
}
# The latency runs' lines summed up: the first note's median (min-max) over the runs,
# and the later notes' median of the runs' medians (the least and most of any note).
latency_summary() {
  awk 'BEGIN { nf = 0; nl = 0 }
       /first note/ { first[nf++] = $(NF-1) }
       /later notes/ { mins[nl] = $4; meds[nl] = $7; maxs[nl] = $10; nl++ }
       function median(a, n,   i, j, t) {
         for (i = 1; i < n; i++) for (j = i; j > 0 && a[j-1] + 0 > a[j] + 0; j--) {
           t = a[j]; a[j] = a[j-1]; a[j-1] = t
         }
         return a[int(n / 2)]
       }
       END {
         if (nl == 0) { print "none heard"; exit }
         lo = mins[0]; hi = maxs[0]
         for (i = 1; i < nl; i++) { if (mins[i] + 0 < lo + 0) lo = mins[i]; if (maxs[i] + 0 > hi + 0) hi = maxs[i] }
         printf "first %s ms; later %s ms (%s-%s), %d runs\n", median(first, nf), median(meds, nl), lo, hi, nl
       }' "$1"
}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/lh-sound-bench.XXXXXX")
trap 'stop_busy; stop_sound_server; rm -rf "$scratch"' EXIT

printf '%-10s %-5s %-22s %-12s %-8s %s\n' server load "glitched tones" "first cut" "failed" \
  "latency: note's tick to the sink (medians over the runs)"
for server in ${LH_BENCH_SERVERS:-pulseaudio pipewire}; do
  for load in ${LH_BENCH_LOADS:-idle busy}; do
    [ "$load" = busy ] && start_busy
    out="$scratch/$server-$load.txt"
    : >"$out"
    [ "${LH_BENCH_TONES:-yes}" = yes ] &&
      LH_SOUND_RUNS=$runs bash "$here/../tests/e2e/real_sound_server.sh" "$game" "$sim" "$compare" \
        "$server" >"$out" 2>&1
    tones=$(awk '/^run [0-9]+: tones/ { n += $4 } END { print n + 0 }' "$out")
    glitched=$(awk '/^run [0-9]+: tones/ { n += $6 } END { print n + 0 }' "$out")
    cut=$(awk '/^run [0-9]+: tones/ { n += $8 } END { print n + 0 }' "$out")
    failed=$(grep -c 'FAILED$' "$out")
    ran=$(grep -c '^run [0-9]*:' "$out")
    # The latency on a server of its own, under the same load, RUNS times (each time
    # the device opens anew, the first note sounding as it does).
    rm -rf "$scratch/server"
    mkdir -p "$scratch/server"
    lat="no server"
    [ "${LH_BENCH_LATENCY:-yes}" = yes ] || lat="not measured"
    : >"$scratch/latency.txt"
    if [ "${LH_BENCH_LATENCY:-yes}" = yes ] &&
       (start_sound_server "$server" "$scratch/server" && keep_sink_running || exit 1
        for _ in $(seq 1 "$runs"); do
          env -u SDL_AUDIODRIVER "$latency" >>"$scratch/latency.txt" 2>&1 || exit 1
        done; stop_sound_server); then
      lat=$(latency_summary "$scratch/latency.txt")
    fi
    [ "$load" = busy ] && stop_busy
    printf '%-10s %-5s %-22s %-12s %-8s %s\n' "$server" "$load" "$glitched of $tones" \
      "$cut of $ran" "$failed" "$lat"
    [ -n "${LH_BENCH_KEEP:-}" ] && cp "$out" "$scratch/latency.txt" "$LH_BENCH_KEEP/" 2>/dev/null
  done
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg); ran on cores $(allowed_cores | paste -sd,)"
