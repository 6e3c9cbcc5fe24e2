#!/usr/bin/env bash
# On an X server without a graphics card (Xvfb) the game takes the software path by
# itself: OpenGL's software rasteriser is never even loaded, and the title is drawn
# where it belongs. --renderer gl takes the GL path all the same (Mesa's driver loaded)
# with the same title; a renderer it does not know is one line and status 2.
# Usage: renderer_paths.sh GAME SIMULATOR PROBE
set -uo pipefail
GAME=$1 SIM=$2 PROBE=$3 TEST_NAME=renderer_paths
# shellcheck source=tests/e2e/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
require_tools Xvfb xdotool xwd xwininfo convert

"$SIM" --ticks 40 --screen "40:$work/title.png" || fail "the simulator could not draw the title"

# Whether the running game has mapped a GL driver: Mesa's DRI drivers and the LLVM
# behind its llvmpipe, or another vendor's GL.
gl_driver_loaded() {
  grep -q -E '_dri\.so|libLLVM|libnvidia-glcore' "/proc/$game_pid/maps"
}

start_x_server
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null
for renderer in auto gl; do
  if [ "$renderer" = auto ]; then start_game; else start_game --renderer gl; fi
  wait_for_window
  screen_shows 10 cells SHOT GEOMETRY "$work/title.png" 1-25 1-40 ||
    fail "the title is not as drawn with --renderer $renderer"
  if [ "$renderer" = auto ]; then
    gl_driver_loaded && fail "the software path was not taken: a GL driver is loaded"
    echo "auto: the software path, no GL driver loaded, the title as drawn"
  else
    gl_driver_loaded || fail "--renderer gl did not take the GL path: no GL driver loaded"
    echo "gl: the GL path, Mesa's driver loaded, the title as drawn"
  fi
  press Escape
  wait_for_game_end 5
  [ "$status" -eq 0 ] || fail "exit status $status after Escape with --renderer $renderer"
done

"$GAME" --renderer vulkan >"$work/out" 2>"$work/err"
status=$?
cat "$work/err"
[ "$status" -eq 2 ] || fail "exit status $status for an unknown renderer, wanted 2"
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "wanted exactly one line on standard error"
grep -q -e '--renderer: "vulkan" is not one of auto, software, gl' "$work/err" ||
  fail "the line does not name the renderer and the choices"
echo "PASS"
