#!/bin/sh
# Peak memory of lunar-hopper-sim flying the whole flight to the escape (target: at
# most 10 MB for any run with any options), with and without the trace, and with every output of runs ten times
# apart in length (the peak must not grow with the run). The flight's keys are the
# autopilot's, printed by the simulator benchmark.
#   bench/simulator_memory.sh [BUILD_DIR]     (default: build/default)
set -eu
build=${1:-build/default}
sim="$build/src/lunar-hopper-sim"
bench="$build/bench/simulator_bench"
for program in "$sim" "$bench"; do
  [ -x "$program" ] || { echo "simulator_memory: $program is not built" >&2; exit 1; }
done
flight=$("$bench" --print-flight)
peak_kb() {
  # shellcheck disable=SC2086 # the flight is a list of arguments
  /usr/bin/time -f %M "$sim" $flight "$@" 2>&1 >/dev/null | tail -n 1
}
plain=$(peak_kb)
traced=$(peak_kb --trace /dev/null)
echo "flight to the escape: $(echo "$flight" | sed 's/.*--ticks //') ticks"
echo "peak resident memory: $plain kB without trace, $traced kB with --trace"
# The title with its tune for a short and a long run, trace, sound and a late picture
# written to the null device (the sound is made and written all the same).
pictures=$(mktemp -d)
trap 'rm -rf "$pictures"' EXIT
run_peak_kb() {
  /usr/bin/time -f %M "$sim" --ticks "$1" --trace /dev/null --wav /dev/null \
    --screen "$1:$pictures/last.png" 2>&1 >/dev/null | tail -n 1
}
short=$(run_peak_kb 20000)
long=$(run_peak_kb 200000)
echo "peak resident memory with --trace, --wav and --screen: $short kB for 20000 ticks," \
  "$long kB for 200000 ticks"
limit_kb=10240
[ "$plain" -le "$limit_kb" ] && [ "$traced" -le "$limit_kb" ] && [ "$long" -le "$limit_kb" ] || {
  echo "simulator_memory: above the 10 MB target" >&2
  exit 1
}
