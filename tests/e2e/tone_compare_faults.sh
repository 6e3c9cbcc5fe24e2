#!/usr/bin/env bash
# tone_compare against the faults a sound server makes, each cut into the simulator's
# own title tune: a tone broken by a gap, two tones run into one, a tone dropped and a
# piece played twice. Each spoils the tones it touches and no more: the pairing takes
# up again after it, however the tones after it sit.
# Usage: tone_compare_faults.sh SIMULATOR TONE_COMPARE
set -uo pipefail
SIM=$1 TONE_COMPARE=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/lh-tones.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0

"$SIM" --ticks 120 --wav "$work/sim.wav" || { echo "FAIL: the simulator wrote no tune"; exit 1; }
tail -c +45 "$work/sim.wav" >"$work/tune.raw"  # the samples, after the 44-byte header
quiet() { head -c $(($1 * 96)) /dev/zero; }          # N ms of silence (96 bytes a ms)
piece() { tail -c +$(($1 * 96 + 1)) "$work/tune.raw" | head -c $((($2 - $1) * 96)); }  # ms A to B
rest() { tail -c +$(($1 * 96 + 1)) "$work/tune.raw"; }                              # from ms A

# name, the glitched tones wanted and the first tones cut (0 unless given); the
# capture comes on standard input.
expect() {
  local name=$1 wanted=$2 wanted_cut=${3:-0} out summary status
  cat >"$work/$name.raw"
  out=$("$TONE_COMPARE" compare "$work/sim.wav" "$work/$name.raw")
  status=$?
  summary=$(tail -n 1 <<<"$out")
  local glitched tones
  tones=$(awk '/^tones/ { print $2 }' <<<"$out")
  glitched=$(awk '/^tones/ { print $4 }' <<<"$out")
  if [ "$glitched" != "$wanted" ] || [ "$tones" -lt 17 ] || ! grep -q " first_cut $wanted_cut " <<<"$summary" ||
     { [ "$wanted" -eq 0 ] && [ "$status" -ne 0 ]; } || { [ "$wanted" -gt 0 ] && [ "$status" -ne 1 ]; }; then
    echo "FAIL $name: wanted $wanted glitched, $wanted_cut first cut, got: $summary (exit $status)"
    sed 's/^/  /' <<<"$out"
    failures=$((failures + 1))
  else
    echo "ok   $name: $summary"
  fi
}

# The tune's tones (ms): 5th 1366-1667 (587 Hz), 6th 1708-2008, 7th 2049-2199 (short),
# 8th 2219-2520.
expect whole 0 < <(quiet 100; cat "$work/tune.raw")
expect gap_in_a_tone 1 < <(quiet 100; piece 0 1500; quiet 100; rest 1500)
expect piece_left_out 1 < <(quiet 100; piece 0 1500; rest 1530)
expect piece_played_twice 1 < <(quiet 100; piece 0 2300; piece 2280 2300; rest 2300)
expect tone_dropped 1 < <(quiet 100; piece 0 2030; rest 2210)
expect two_tones_run_into_one 2 < <(quiet 100; piece 0 1650; rest 1720)
# At the very first tone, broken by a gap or cut short, it counts as the first tone cut.
expect first_tone_broken 1 1 < <(quiet 100; piece 0 100; quiet 100; rest 100)
expect first_tone_cut 1 1 < <(quiet 100; piece 0 100; rest 150)
# A stall in the first tone, and the sound, late after it, catching up 30 ms in each of
# the next three silences (as the speaker does): still the one tone.
expect first_tone_stalled_then_caught_up 1 1 < <(quiet 100; piece 0 200; quiet 100
  piece 200 650; piece 680 990; piece 1020 1330; rest 1360)

[ "$failures" -eq 0 ] || exit 1
echo PASS
