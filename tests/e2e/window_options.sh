#!/usr/bin/env bash
# The window as the command line asks for it: --window sets its size, --scaling
# pixel-perfect draws the title by whole numbers across and down with hard edges (no
# colour but the 16 of the RGBI set) centred in black bars, and the window carries the
# game's own icon.
# Usage: window_options.sh GAME SIMULATOR PROBE
set -uo pipefail
GAME=$1 SIM=$2 PROBE=$3 TEST_NAME=window_options
# shellcheck source=tests/e2e/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
require_tools Xvfb xdotool xwd xwininfo xprop convert

"$SIM" --ticks 40 --screen "40:$work/title.png" || fail "the simulator could not draw the title"
export HOME="$work/home"
unset XDG_CONFIG_HOME
mkdir -p "$HOME"
start_x_server
export SDL_AUDIODRIVER=dummy
start_game --window 800x600 --scaling pixel-perfect
wait_for_window

read -r x y width height <<<"$geometry"
[ "$width $height" = "800 600" ] || fail "--window 800x600 opened a $width x $height window"

echo "The game's icon is the window's:"
# The game sets it just after opening the window, which a busy machine may show first.
has_icon() { xprop -id "$window" _NET_WM_ICON 2>/dev/null | grep -q 'Icon (64 x 64)'; }
# Seen once is enough: asked a second time, a busy machine's X server has been seen to
# answer between the window's replacement and its icon.
icon=no
for _ in $(seq 50); do has_icon && { icon=yes; break; }; sleep 0.1; done
[ "$icon" = yes ] || fail "the window has no 64 x 64 icon"

echo "Pixel-perfect: 2 x 2 (640 x 400) in 800 x 600, centred, hard edges, black bars:"
sleep 0.5
screenshot "$work/shot.png"
convert "$work/shot.png" -crop "640x400+$((x + 80))+$((y + 100))" +repage "$work/picture.png" ||
  fail "convert could not crop the picture"
# Back to the raster's own pixels and then to 4:3 for the probe's cell comparison.
convert "$work/picture.png" -filter point -resize '320x200!' -resize '1280x960!' "$work/4x3.png"
"$PROBE" cells "$work/4x3.png" 0 0 1280 960 "$work/title.png" 1-25 1-40 ||
  fail "the pixel-perfect picture is not the title"
colours=$(convert "$work/picture.png" -unique-colors -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | sort -u)
rgbi='#000000 #0000AA #00AA00 #00AAAA #AA0000 #AA00AA #AA5500 #AAAAAA #555555 #5555FF #55FF55 #55FFFF #FF5555 #FF55FF #FFFF55 #FFFFFF'
for colour in $colours; do
  grep -q -- "$colour" <<<"$rgbi" || fail "colour $colour in the picture: it was smoothed"
done
for bar in "80x600+$x+$y" "80x600+$((x + 720))+$y" "640x100+$((x + 80))+$y" "640x100+$((x + 80))+$((y + 500))"; do
  [ "$(convert "$work/shot.png" -crop "$bar" +repage -format '%[fx:maxima]' info:)" = 0 ] ||
    fail "the bar $bar is not black"
done

press Escape
wait_for_game_end 5
[ "$status" -eq 0 ] || fail "exit status $status after Escape, wanted 0"
echo "PASS"
