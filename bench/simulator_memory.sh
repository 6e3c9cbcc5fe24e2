#!/bin/sh
# Peak memory of lunar-hopper-sim flying the whole flight to the escape (target: at
# most 20 MB), with and without the trace. The flight's keys are the autopilot's,
# printed by the simulator benchmark.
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
limit_kb=20480
[ "$plain" -le "$limit_kb" ] && [ "$traced" -le "$limit_kb" ] || {
  echo "simulator_memory: above the 20 MB target" >&2
  exit 1
}
