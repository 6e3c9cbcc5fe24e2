# shellcheck shell=bash
# A private sound server for a test: PulseAudio, or PipeWire with WirePlumber and
# pipewire-pulse, in a runtime directory of its own, with one null sink ("lh_sink")
# as the default sink, so that whatever plays can be captured from "lh_sink.monitor".
# Nothing of the user's session is touched. Sourced; then
#
#   start_sound_server pulseaudio|pipewire DIR   (DIR: an empty scratch directory)
#   keep_sink_running                            (only to record the sink's monitor)
#   ...                                          (SDL, parec, a browser: all find it)
#   stop_sound_server                            (also safe when none was started)
#
# start_sound_server exports XDG_RUNTIME_DIR, PULSE_SERVER and, for PipeWire, the
# private session bus it runs on; it returns non-zero, with the server's log on
# standard error, when the server did not come up. Works as root (PipeWire and
# PulseAudio both do in user mode) and without any sound device.

sound_server_pids=()
sound_server_dir=""

# Waits up to 15 s until the server answers and knows the null sink as the default.
sound_server_wait_for_sink() {
  local deadline=$((SECONDS + 15))
  while [ "$SECONDS" -lt "$deadline" ]; do
    if pactl info 2>/dev/null | grep -q '^Default Sink: lh_sink$'; then
      return 0
    fi
    sleep 0.1
  done
  return 1
}

sound_server_log() {
  local log
  for log in "$sound_server_dir"/*.log; do
    [ -s "$log" ] && sed "s|^|  $(basename "$log"): |" "$log" >&2
  done
  return 1
}

start_sound_server() {
  local kind=$1
  sound_server_dir=$2
  mkdir -p "$sound_server_dir/runtime" "$sound_server_dir/home"
  chmod 700 "$sound_server_dir/runtime"
  export XDG_RUNTIME_DIR="$sound_server_dir/runtime"
  export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"
  # The servers and their clients read their settings from the home and config
  # folders: private ones, so that a user's own settings change nothing here.
  export HOME="$sound_server_dir/home"
  export XDG_CONFIG_HOME="$HOME/.config" XDG_STATE_HOME="$HOME/.local/state"
  unset PULSE_SINK PULSE_SOURCE PIPEWIRE_REMOTE
  case $kind in
    pulseaudio)
      pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm=yes \
        --load="module-null-sink sink_name=lh_sink rate=48000" \
        --load="module-native-protocol-unix" \
        --log-target=stderr --log-level=error 2>"$sound_server_dir/pulseaudio.log" &
      sound_server_pids+=($!)
      sound_server_wait_for_sink || { sound_server_log; return 1; }
      ;;
    pipewire)
      # WirePlumber wants a session bus: a private one, ended with the server.
      local bus
      bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1 \
            --address="unix:path=$XDG_RUNTIME_DIR/bus" 2>"$sound_server_dir/dbus.log") ||
        { sound_server_log; return 1; }
      export DBUS_SESSION_BUS_ADDRESS="${bus%%$'\n'*}"
      sound_server_pids+=("${bus##*$'\n'}")
      pipewire 2>"$sound_server_dir/pipewire.log" &
      sound_server_pids+=($!)
      # WirePlumber gives up at once when PipeWire is not listening yet: a busy
      # machine starts PipeWire slowly enough for that. Its socket says it listens.
      local deadline=$((SECONDS + 15))
      until [ -S "$XDG_RUNTIME_DIR/pipewire-0" ]; do
        [ "$SECONDS" -lt "$deadline" ] || { sound_server_log; return 1; }
        sleep 0.05
      done
      wireplumber 2>"$sound_server_dir/wireplumber.log" &
      sound_server_pids+=($!)
      pipewire-pulse 2>"$sound_server_dir/pipewire-pulse.log" &
      sound_server_pids+=($!)
      # pipewire-pulse answers once PipeWire runs; the sink is made through it.
      deadline=$((SECONDS + 15))
      until pactl info >/dev/null 2>&1; do
        [ "$SECONDS" -lt "$deadline" ] || { sound_server_log; return 1; }
        sleep 0.1
      done
      # Early on pipewire-pulse may refuse the module ("Not supported") until the
      # server has all its parts: asked again, for up to the same 15 s.
      until pactl load-module module-null-sink sink_name=lh_sink rate=48000 >/dev/null 2>&1; do
        [ "$SECONDS" -lt "$deadline" ] || { sound_server_log; return 1; }
        sleep 0.2
      done
      pactl set-default-sink lh_sink || { sound_server_log; return 1; }
      sound_server_wait_for_sink || { sound_server_log; return 1; }
      ;;
    *)
      echo "start_sound_server: pulseaudio or pipewire, not '$kind'" >&2
      return 2
      ;;
  esac
}

# A null sink with nothing playing into it gives its monitor nothing to record, and
# the first recording from a new PulseAudio server loses the silence before the first
# low-latency stream that joins the sink. A stream of zeros keeps the sink running
# (zeros mixed in leave every other stream's samples as they are), and one short
# recording of such a stream, thrown away, gets the server past its first.
keep_sink_running() {
  pacat --playback --device=lh_sink --format=s16le --rate=48000 --channels=1 --raw \
    --latency-msec=10 /dev/zero 2>"$sound_server_dir/keeper.log" &
  sound_server_pids+=($!)
  sleep 0.5
  parec --device=lh_sink.monitor --format=s16le --rate=48000 --channels=1 --raw \
    --latency-msec=10 >/dev/null 2>>"$sound_server_dir/keeper.log" &
  local recorder=$!
  head -c 19200 /dev/zero | pacat --playback --device=lh_sink --format=s16le --rate=48000 \
    --channels=1 --raw --latency-msec=5 2>>"$sound_server_dir/keeper.log"
  sleep 0.3
  kill -INT "$recorder"
  wait "$recorder" 2>/dev/null
  return 0
}

stop_sound_server() {
  local pid
  for pid in "${sound_server_pids[@]}"; do
    kill "$pid" 2>/dev/null
  done
  for pid in "${sound_server_pids[@]}"; do
    wait "$pid" 2>/dev/null
  done
  sound_server_pids=()
}
