#!/usr/bin/env bash
# Runs the browser tests in each browser players use, Chromium and then Firefox ESR
# (LH_BROWSERS picks: "chromium", "firefox" or both), one file at a time, so that no
# other browser competes with the sound test's real time. Firefox's sound needs a
# running sound server: it gets a private PulseAudio with a null sink
# (tests/support/sound_server.sh), ended with the run.
set -euo pipefail
cd "$(dirname "$0")"
# shellcheck source=../support/sound_server.sh
source ../support/sound_server.sh

scratch=$(mktemp -d)
trap 'stop_sound_server; rm -rf "$scratch"' EXIT

for browser in ${LH_BROWSERS:-chromium firefox}; do
  echo "== the browser tests in $browser"
  if [ "$browser" = firefox ]; then
    start_sound_server pulseaudio "$scratch/sound"
  fi
  for tests in *.test.js; do
    # realtime.test.js plays against the browser's wall clock and its audio thread,
    # which a busy machine can delay: it gets one more run, said plainly. Every other
    # file is on the test clock and runs once.
    runs=1
    until LH_BROWSER=$browser node --test "$tests"; do
      [ "$tests" = realtime.test.js ] && [ $runs -lt 2 ] || exit 1
      runs=$((runs + 1))
      echo "== $tests failed in $browser on the wall clock: run $runs of at most 2"
    done
  done
done
