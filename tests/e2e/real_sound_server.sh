#!/usr/bin/env bash
# The title tune as a player hears it through a real sound server: a private
# PulseAudio, or PipeWire with WirePlumber and pipewire-pulse, each with a null sink
# whose monitor is recorded while the game plays the title. Every whole tone of the
# recording has the simulator's pitch within 1 Hz and its length within 2 ms, with no
# gap inside, and the first tone starts whole: the recording begins before the game.
# Usage: real_sound_server.sh GAME SIMULATOR TONE_COMPARE SERVER [SDL_AUDIO_DRIVER]
#   SERVER: pulseaudio or pipewire; the driver is SDL's choice when not given.
# With LH_SOUND_RUNS=N it plays the title N times (the benchmark does) and prints one
# summary line a run; the test fails if any run did.
set -uo pipefail
GAME=$1 SIM=$2 TONE_COMPARE=$3 SERVER=$4 DRIVER=${5:-}
TEST_NAME=real_sound_server_$SERVER${DRIVER:+_$DRIVER}
# shellcheck source=tests/e2e/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
# shellcheck source=tests/support/sound_server.sh
source "$(dirname "$0")/../support/sound_server.sh"
case $SERVER in
  pulseaudio) require_tools pulseaudio pactl parec ;;
  pipewire) require_tools pipewire wireplumber pipewire-pulse dbus-daemon pactl parec ;;
  *) fail "no such sound server: $SERVER" ;;
esac
trap 'stop_sound_server; cleanup' EXIT

# About 6.5 s of the title: the tune's first 18 or so tones.
"$SIM" --ticks 120 --wav "$work/sim.wav" || fail "the simulator could not write the tune"
start_x_server
start_sound_server "$SERVER" "$work/sound" || fail "the $SERVER server did not start"
keep_sink_running
if [ -n "$DRIVER" ]; then export SDL_AUDIODRIVER=$DRIVER; else unset SDL_AUDIODRIVER; fi

record() {
  parec --device=lh_sink.monitor --format=s16le --rate=48000 --channels=1 --raw \
    --latency-msec=10 >"$1" 2>"$work/parec.err" &
  parec_pid=$!
}

runs=${LH_SOUND_RUNS:-1}
failed=0
for run in $(seq 1 "$runs"); do
  capture="$work/capture.raw"
  record "$capture"
  # The recording runs before the game starts, so its first tone's start is in it.
  sleep 0.5
  start_game
  wait_for_window
  sleep 6
  press Escape
  wait_for_game_end 10
  sleep 0.3
  kill -INT "$parec_pid" 2>/dev/null
  wait "$parec_pid" 2>/dev/null
  [ "$status" -eq 0 ] || fail "exit status $status after Escape, wanted 0"
  grep -q '^no sound' "$work/game.err" && fail "the game found no sound on the $SERVER server"
  if "$TONE_COMPARE" compare "$work/sim.wav" "$capture" >"$work/compare.out"; then
    verdict=ok
  else
    verdict=FAILED
    failed=$((failed + 1))
    cp "$capture" "./$TEST_NAME-failure.raw" 2>/dev/null
  fi
  if [ -z "${LH_SOUND_RUNS:-}" ]; then
    cat "$work/compare.out"
  else
    echo "run $run: $(tail -n 1 "$work/compare.out") $verdict"
    grep -E ' (GAP|LENGTH|PITCH|SPLIT|MISSING)$' "$work/compare.out"
  fi
done
[ "$failed" -eq 0 ] || fail "$failed of $runs runs had tones unlike the simulator's on $SERVER"
echo "PASS"
