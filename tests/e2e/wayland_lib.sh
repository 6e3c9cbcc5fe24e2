# shellcheck shell=bash
# A private Wayland compositor for the end-to-end tests: headless sway (wlroots), or
# weston's headless back end, which offers no input seat. Sourced after e2e_lib.sh.
# sway refuses to run as root, so as root both run as the unprivileged user nobody,
# in a runtime directory of their own; the game, wtype and grim reach the socket there.

compositor_pid=""
runtime_dir=""
stop_compositor() {
  [ -n "$compositor_pid" ] && kill "$compositor_pid" 2>/dev/null && wait "$compositor_pid" 2>/dev/null
  [ -n "$runtime_dir" ] && rm -rf "$runtime_dir"
}
trap 'stop_compositor; cleanup' EXIT

# What starts the compositor: as nobody when this shell is root.
as_compositor_user=()
[ "$(id -u)" -eq 0 ] && as_compositor_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)

# A runtime directory the compositor's user owns, in /tmp: not in $work, nor in a
# TMPDIR, which that user may not be able to enter.
make_runtime_dir() {
  runtime_dir=$(mktemp -d /tmp/lh-wayland.XXXXXX)
  chmod 700 "$runtime_dir"
  [ "$(id -u)" -eq 0 ] && chown nobody:nogroup "$runtime_dir"
  export XDG_RUNTIME_DIR=$runtime_dir
}

# Waits for the compositor's socket (the pattern $1) and points WAYLAND_DISPLAY at it.
wait_for_socket() {
  local deadline=$((SECONDS + 15)) socket
  while [ "$SECONDS" -lt "$deadline" ]; do
    kill -0 "$compositor_pid" 2>/dev/null || fail "the compositor ended: $(tail -n 5 "$work/compositor.log")"
    for socket in "$runtime_dir"/$1; do
      [ -S "$socket" ] && { export WAYLAND_DISPLAY=${socket##*/}; return 0; }
    done
    sleep 0.1
  done
  fail "the compositor opened no socket: $(tail -n 5 "$work/compositor.log")"
}

# Headless sway with one 1024x768 output, no bars, no borders and no Xwayland: the
# game's window fills the output. Sets SWAYSOCK for swaymsg.
start_sway() {
  make_runtime_dir
  cat >"$runtime_dir/config" <<'CONFIG'
output HEADLESS-1 resolution 1024x768 position 0 0
default_border none
default_floating_border none
xwayland disable
CONFIG
  env -i PATH="$PATH" HOME="$runtime_dir" XDG_RUNTIME_DIR="$runtime_dir" \
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    "${as_compositor_user[@]}" sway -c "$runtime_dir/config" >"$work/compositor.log" 2>&1 &
  compositor_pid=$!
  wait_for_socket 'wayland-*'
  local deadline=$((SECONDS + 10))
  until SWAYSOCK=$(compgen -G "$runtime_dir/sway-ipc.*.sock") && swaymsg -s "$SWAYSOCK" -t get_version >/dev/null 2>&1; do
    [ "$SECONDS" -ge "$deadline" ] && fail "sway does not answer on its IPC socket"
    sleep 0.1
  done
  export SWAYSOCK
}

# weston's headless back end: a Wayland display that offers no wl_seat.
start_weston_headless() {
  make_runtime_dir
  env -i PATH="$PATH" HOME="$runtime_dir" XDG_RUNTIME_DIR="$runtime_dir" \
    "${as_compositor_user[@]}" weston --backend=headless-backend.so --socket=lh-noseat \
    --idle-time=0 >"$work/compositor.log" 2>&1 &
  compositor_pid=$!
  wait_for_socket lh-noseat
}

# The rectangle (X Y W H) of the window titled $1 in sway's tree, or nothing.
sway_window_rect() {
  swaymsg -t get_tree -r | tr -d '\n' | sed -E 's/[[:space:]]+/ /g' |
    grep -oE '"rect": \{ "x": [0-9]+, "y": [0-9]+, "width": [0-9]+, "height": [0-9]+ \}, "deco_rect": \{[^}]*\}, "window_rect": \{[^}]*\}, "geometry": \{[^}]*\}, "name": "'"$1"'"' |
    head -n 1 | grep -oE '[0-9]+' | head -n 4 | tr '\n' ' ' | sed 's/ $//'
}

# On Wayland the rows are read from grim's screenshot, in the window's rectangle
# (X Y W H) that the test keeps in rect; e2e_lib's wait_for_text then reads them so.
row_text() {
  local -a rect_numbers
  read -r -a rect_numbers <<<"$rect"
  grim "$work/text.png" || fail "grim could not take a screenshot"
  "$PROBE" text "$work/text.png" "${rect_numbers[@]}" "$1"
}
