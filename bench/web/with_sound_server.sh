#!/usr/bin/env bash
# Runs a browser benchmark with the sound a player's browser has: a private sound
# server (tests/support/sound_server.sh) with a null sink, for as long as the command
# runs. Without one, Chromium's sound goes to a stand-in output of its own, which costs
# differently from a real server's stream.
#
# usage: bench/web/with_sound_server.sh pulseaudio|pipewire COMMAND [ARGS...]
#   e.g. taskset -c 7-10 bench/web/with_sound_server.sh pulseaudio node bench/web/web_bench.js
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 pulseaudio|pipewire COMMAND [ARGS...]" >&2; exit 2; }
kind=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../tests/support/sound_server.sh
source "$here/../../tests/support/sound_server.sh"
scratch=$(mktemp -d)
trap 'stop_sound_server; rm -rf "$scratch"' EXIT
start_sound_server "$kind" "$scratch/sound"
"$@"
