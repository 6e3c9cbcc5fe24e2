#!/usr/bin/env bash
# Whole runs of the simulator through every stage, written into a folder: traces,
# screens (PNG and text) and speaker output. Run it before and after a change that
# must not alter the game, then compare the two folders:
#
#   tools/golden_runs.sh build/default/src/lunar-hopper-sim /tmp/before
#   ... change, rebuild ...
#   tools/golden_runs.sh build/default/src/lunar-hopper-sim /tmp/after
#   tools/golden_runs.sh --compare /tmp/before /tmp/after
#
# The flight in golden/flight.keys is the whole-flight autopilot's, recorded once: it
# flies from the title to the escape (tick 5152). Fixed here so that the runs do not
# depend on the test code that found it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [ "${1:-}" = "--compare" ]; then
  [ $# -eq 3 ] || { echo "usage: $0 --compare DIR_A DIR_B" >&2; exit 2; }
  a=$2 b=$3 differ=0
  while IFS= read -r name; do
    if [ ! -f "$b/$name" ]; then echo "only in $a: $name"; differ=1
    elif ! cmp -s "$a/$name" "$b/$name"; then echo "differs: $name"; differ=1; fi
  done < <(cd "$a" && find . -type f | sort)
  while IFS= read -r name; do
    [ -f "$a/$name" ] || { echo "only in $b: $name"; differ=1; }
  done < <(cd "$b" && find . -type f | sort)
  [ $differ -eq 0 ] && echo "identical: $(cd "$a" && find . -type f | wc -l) files"
  exit $differ
fi

[ $# -eq 2 ] || { echo "usage: $0 SIMULATOR OUT_DIR | --compare DIR_A DIR_B" >&2; exit 2; }
sim=$1 out=$2
mkdir -p "$out"
flight=$(cat "$here/golden/flight.keys")

# run NAME ARGS...: trace, status and a screen every 97 ticks of one simulation.
run() {
  local name=$1
  shift
  local screens=() t
  for ((t = 0; t <= ${GOLDEN_SCREEN_TICKS:-6000}; t += 97)); do
    screens+=(--screen "$t:$out/$name.$t.txt")
  done
  local status=0
  "$sim" "$@" --trace "$out/$name.trace" --wav "$out/$name.wav" \
    --screen "400:$out/$name.400.png" --screen "2600:$out/$name.2600.png" \
    --screen "5100:$out/$name.5100.png" "${screens[@]}" 2>"$out/$name.stderr" || status=$?
  echo "$status" >"$out/$name.status"
}

# The whole flight to the escape, the box, a second run from the last checkpoint, a crash.
run flight --keys "$flight,5200:y,5260:space,5400:esc" --ticks 6000
# The same flight in the 4-colour mode.
GOLDEN_SCREEN_TICKS=1200 run flight4 --no-16-colour --keys "$flight" --ticks 1200
# Straight ahead until something is hit, the box, no.
GOLDEN_SCREEN_TICKS=900 run crash --keys 40:space,700:n --ticks 900
# Every checkpoint, the canyon included, flying straight.
for c in 1000 2000 3000 4000; do
  GOLDEN_SCREEN_TICKS=700 run "checkpoint$c" --checkpoint "$c" --keys 30:space,600:y,640:x --ticks 700
done
# The title tune's refills over a long wait, early in the morning.
GOLDEN_SCREEN_TICKS=2000 run title --start 06:30:00 --ticks 2000
# Across midnight, with steering, lock states and the cursor block.
GOLDEN_SCREEN_TICKS=600 run midnight --start 23:59:50 \
  --keys 20:space,40:up,41:left,42:cleft,43:cup,44:esc+numlock,45:esc+capslock,46:right,500:n \
  --ticks 600
# Pending events arriving together (the order of delivery shows in the trace).
GOLDEN_SCREEN_TICKS=600 run together \
  --keys 20:up,20:down,60:x,100:left,100:right,100:up,337:up,337:down,337:left,337:right,400:N \
  --ticks 600
GOLDEN_SCREEN_TICKS=600 run refill_escape --start 06:30:00 --keys 13:esc --ticks 600
echo "wrote $(find "$out" -type f | wc -l) files to $out"
