#!/usr/bin/env bash
# Runs the browser tests in each browser players use, Chromium and then Firefox ESR
# (LH_BROWSERS picks: "chromium", "firefox" or both), one file at a time, so that no
# other browser competes with the sound test's real time. Firefox's sound needs a
# running sound server: it gets a private PulseAudio with a null sink, in a runtime
# folder of its own, ended with the run.
set -euo pipefail
cd "$(dirname "$0")"

scratch=$(mktemp -d)
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null; fi
  rm -rf "$scratch"
}
trap cleanup EXIT

start_pulseaudio() {
  mkdir -p "$scratch/runtime"
  chmod 700 "$scratch/runtime"
  export XDG_RUNTIME_DIR="$scratch/runtime"
  export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm=yes \
    --load="module-null-sink sink_name=lh_sink rate=48000" \
    --load="module-native-protocol-unix" --log-target=stderr --log-level=error \
    2>"$scratch/pulseaudio.log" &
  server_pid=$!
  for _ in $(seq 150); do
    pactl info >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "run.sh: the private PulseAudio did not start:" >&2
  cat "$scratch/pulseaudio.log" >&2
  return 1
}

for browser in ${LH_BROWSERS:-chromium firefox}; do
  echo "== the browser tests in $browser"
  [ "$browser" = firefox ] && start_pulseaudio
  for tests in *.test.js; do
    LH_BROWSER=$browser node --test "$tests"
  done
done
