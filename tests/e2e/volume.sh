#!/usr/bin/env bash
# The volume is a gain on the way to the speaker: the title tune captured through SDL's
# disk driver at --volume 50 peaks at half the height of the full volume's, and
# --mute (or volume = 0 in the config file) is silence.
# Usage: volume.sh GAME
set -uo pipefail
GAME=$1 TEST_NAME=volume
# shellcheck source=tests/e2e/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
require_tools Xvfb xdotool od awk

export HOME="$work/home"
unset XDG_CONFIG_HOME
mkdir -p "$HOME"
start_x_server
export SDL_AUDIODRIVER=disk

# The largest sample, in absolute value, of the title tune's first note at these options
# (its first quarter second of sound: how many later notes a run catches depends on
# the machine's pace, and each note's band-limited edges peak a little differently).
peak_with() {
  export SDL_DISKAUDIOFILE="$work/sound.raw"
  rm -f "$SDL_DISKAUDIOFILE"
  start_game "$@"
  wait_for_window
  sleep 1.5
  press Escape
  wait_for_game_end 5
  [ "$status" -eq 0 ] || fail "exit status $status with $*"
  od -An -v -t d2 "$SDL_DISKAUDIOFILE" |
    awk '{ for (i = 1; i <= NF; i++) {
             v = $i < 0 ? -$i : $i
             if (v > 0 && start == 0) start = n + 1
             n++
             if (start > 0 && n - start < 12000 && v > m) m = v
           } } END { print m + 0 }'
}

full=$(peak_with)
half=$(peak_with --volume 50)
muted=$(peak_with --mute)
mkdir -p "$HOME/.config/lunar-hopper"
echo 'volume = 0' >"$HOME/.config/lunar-hopper/config"
none=$(peak_with)
echo "peaks: full $full, --volume 50 $half, --mute $muted, volume = 0 $none"
[ "$full" -gt 1000 ] || fail "no tune at full volume"
[ $((half * 2)) -ge $((full - 2)) ] && [ $((half * 2)) -le $((full + 2)) ] ||
  fail "--volume 50 peaks at $half, not half of $full"
[ "$muted" -eq 0 ] || fail "--mute is not silent"
[ "$none" -eq 0 ] || fail "volume = 0 in the config file is not silent"
echo "PASS"
