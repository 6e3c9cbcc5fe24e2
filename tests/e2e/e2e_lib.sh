# shellcheck shell=bash
# Shared steps of the end-to-end tests: a private X server, the game's window,
# screenshots and the simulator's pictures to compare them with. Sourced by each test.
# Exit status 77 tells CTest the test was skipped (Xvfb or xdotool is missing), never passed.

readonly SKIP=77

# Says what failed, with what the game wrote on standard error, for the log.
fail() {
  echo "FAIL: $*" >&2
  [ -s "${work:-}/game.err" ] && sed 's/^/  the game wrote: /' "$work/game.err" >&2
  exit 1
}

skip() {
  echo "SKIP: $*" >&2
  exit "$SKIP"
}

# Without Xvfb or xdotool there is no end-to-end test to run: skipped. Any other tool
# missing is a set-up that went wrong, and fails.
require_tools() {
  local tool
  for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed (scripts/setup.sh test installs it)"
  done
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed (scripts/setup.sh test installs it)"
  done
}

# A scratch directory removed at exit, with the X server and the game stopped first.
work=$(mktemp -d "${TMPDIR:-/tmp}/lh-e2e.XXXXXX")
xvfb_pid=""
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The game sees a home of its own, never the developer's: their config file (a
# scaling of their choice, a remapped key) would change what the tests see, and the
# game would replace their last session. A test that wants a config writes one here.
export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_STATE_HOME="$HOME/.local/state"
export XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
unset XDG_CONFIG_DIRS XDG_DATA_DIRS
mkdir -p "$XDG_CONFIG_HOME" "$XDG_STATE_HOME"

# Where a failing test leaves the picture it saw: under the build tree (ctest names
# the folder; by hand, beside the game that was tested), never in the folder the test
# was started from.
failure_picture() {
  local folder=${LH_E2E_FAILURES:-$(dirname "${GAME:-.}")/e2e-failures}
  mkdir -p "$folder" && cp "$1" "$folder/${TEST_NAME:-e2e}-failure.png" 2>/dev/null &&
    echo "the picture it saw: $folder/${TEST_NAME:-e2e}-failure.png" >&2
}

# Starts Xvfb on a display number it picks itself (no clash with other tests running
# at the same time) and points DISPLAY at it. Without -noreset the server starts over
# each time its last client leaves, and a game starting in that moment finds no
# display.
start_x_server() {
  local fifo="$work/displayfd"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$fifo" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  local number
  read -r -t 20 number <"$fifo" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$number"
  unset WAYLAND_DISPLAY
}

# Starts the game in the background with the given options; its standard error goes
# to $work/game.err. A shell without job control starts background jobs with SIGINT
# ignored, and the game leaves an ignored SIGINT ignored: it gets the default back, as
# in a terminal.
start_game() {
  env --default-signal=INT "$GAME" "$@" 2>"$work/game.err" &
  game_pid=$!
}

# Waits for the game's window and sets window (its id) and geometry (X Y W H).
# The first window SDL shows may be replaced by another as the renderer starts (an
# OpenGL renderer wants a window made for it), so a window counts once the same one
# is found twice in a row. Asked again and again rather than with --sync: a search
# that meets a window as it goes away fails on the X error.
wait_for_window() {
  local deadline=$((SECONDS + 15)) found
  window=""
  while [ "$SECONDS" -lt "$deadline" ]; do
    found=$(xdotool search --onlyvisible --name '^LUNAR HOPPER$' 2>/dev/null | head -n 1)
    [ -n "$found" ] && [ "$found" = "$window" ] && break
    window=$found
    sleep 0.25
  done
  { [ -n "$window" ] && [ "$found" = "$window" ]; } || fail "no window titled LUNAR HOPPER stayed open"
  read_geometry
}

read_geometry() {
  local info
  info=$(xwininfo -id "$window") || fail "the window went away"
  geometry="$(awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4}
                  /^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {print x, y, w, h}' <<<"$info")"
}

# The whole X screen as a PNG.
screenshot() {
  xwd -root -silent >"$work/shot.xwd" || fail "xwd could not read the screen"
  convert "xwd:$work/shot.xwd" "png:$1" || fail "convert could not read the screenshot"
}

# Repeats a check of the screen for up to $1 seconds, until it holds. The check is a
# command line for e2e_probe with SHOT and GEOMETRY in place of the screenshot and
# the window's geometry.
screen_shows() {
  local seconds=$1
  shift
  local deadline=$((SECONDS + seconds)) shot="$work/now.png" arg
  local -a args geometry_numbers
  while :; do
    read_geometry
    screenshot "$shot"
    args=()
    for arg in "$@"; do
      case $arg in
        SHOT) args+=("$shot") ;;
        GEOMETRY) read -r -a geometry_numbers <<<"$geometry" && args+=("${geometry_numbers[@]}") ;;
        *) args+=("$arg") ;;
      esac
    done
    if "$PROBE" "${args[@]}" >"$work/probe.out"; then
      cat "$work/probe.out"
      return 0
    fi
    if [ "$SECONDS" -ge "$deadline" ]; then
      cat "$work/probe.out"
      failure_picture "$shot"
      return 1
    fi
    sleep 0.3
  done
}

# Waits up to $1 seconds for the game to end and sets status to its exit status.
wait_for_game_end() {
  local deadline=$((SECONDS + $1))
  while kill -0 "$game_pid" 2>/dev/null; do
    [ "$SECONDS" -ge "$deadline" ] && fail "the game did not end within $1 s"
    sleep 0.1
  done
  wait "$game_pid"
  # shellcheck disable=SC2034  # read by the test that sourced this file
  status=$?
  game_pid=""
}

# The window is gone once no window of that title is left.
window_is_gone() {
  ! xdotool search --onlyvisible --name '^LUNAR HOPPER$' >/dev/null 2>&1
}

# Presses keys in the game's window.
press() {
  xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
  xdotool key --clearmodifiers "$@"
}

# The characters text row $1 of the window shows now, as e2e_probe reads them.
row_text() {
  local -a geometry_numbers
  read_geometry
  screenshot "$work/text.png"
  read -r -a geometry_numbers <<<"$geometry"
  "$PROBE" text "$work/text.png" "${geometry_numbers[@]}" "$1"
}

# Waits up to $1 seconds for text row $2 of the window to hold the pattern $3 (grep -E).
wait_for_text() {
  local deadline=$((SECONDS + $1)) text
  while :; do
    text=$(row_text "$2")
    grep -Eq -- "$3" <<<"$text" && return 0
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "row $2 shows \"$text\", not /$3/" >&2
      failure_picture "$work/text.png"
      return 1
    fi
    sleep 0.2
  done
}

# Replays the demo $1 in the simulator, with the picture at its first pause written
# to $work/replay.png, and checks that it ends as the session did. Sets pause_tick.
replay_to_pause() {
  local demo=$1 end_tick
  pause_tick=$(awk '$1 == "pause" {split($2, at, "."); print at[1]; exit}' "$demo")
  [ -n "$pause_tick" ] || fail "the demo records no pause"
  end_tick=$(awk '$1 == "end" {print $2}' "$demo")
  "$SIM" --demo "$demo" --trace "$work/replay.jsonl" --screen "$pause_tick:$work/replay.png" ||
    fail "the simulator refused the demo"
  tail -n 1 "$work/replay.jsonl" | grep -qx "{\"tick\":$end_tick,\"event\":\"exit\",\"status\":0}" ||
    fail "the replay did not end as the session did, at tick $end_tick: $(tail -n 1 "$work/replay.jsonl")"
}
