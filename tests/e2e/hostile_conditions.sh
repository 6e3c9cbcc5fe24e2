#!/usr/bin/env bash
# The game started and treated the way a hostile world does: signals from the first
# instant, signals its parent chose to ignore, a window made absurdly large, the
# full-screen keys hammered. Each case of the table names how the game starts, what is
# done to it, the exit status it must end with and how many lines it may write on
# standard error ("-" where standard error is not there to count).
# Usage: hostile_conditions.sh GAME SIMULATOR PROBE TERM_AT_FIRST_CONNECT
set -uo pipefail
GAME=$1 SIM=$2 PROBE=$3 TERM_AT_FIRST_CONNECT=$4 TEST_NAME=hostile_conditions
# shellcheck source=tests/e2e/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
require_tools Xvfb xdotool xwd xwininfo convert

readonly SCREEN_WIDTH=1024 SCREEN_HEIGHT=768 # the X server's only display
readonly TOGGLES=100                          # F11 presses in a row
readonly PROMPT_SECONDS=2                     # Escape after them ends the game within this

#   case                  start         action           status  stderr lines
cases=(
  "closed_stderr          stderr_closed escape           0       -"
  "stderr_a_broken_pipe   stderr_pipe   escape           0       -"
  "term_during_start_up   term_early    none             0       0"
  "hangup                 default       hangup           0       0"
  "inherited_ignored_int  int_ignored   int_then_escape  0       0"
  "huge_window            default       huge_window      0       0"
  "huge_window_opengl     opengl        huge_window      0       0"
  "huge_window_fullscreen huge_full     within_display   0       0"
  "fullscreen_toggles     default       toggles          0       0"
)

# How the game starts. Sound goes to SDL's silent dummy device, which writes nothing,
# or with standard error closed or a pipe nobody reads, to a device that cannot open:
# the game then has its "no sound" line to write there.
launch() {
  case $1 in
    stderr_closed) SDL_AUDIODRIVER=nonexistent env --default-signal=INT "$GAME" >/dev/null 2>&- & ;;
    stderr_pipe)
      local reader writer
      rm -f "$work/pipe" && mkfifo "$work/pipe"
      # shellcheck disable=SC2094  # opened for reading only to open it for writing
      exec {reader}<>"$work/pipe" {writer}>"$work/pipe" {reader}<&-
      SDL_AUDIODRIVER=nonexistent env --default-signal=INT "$GAME" 2>&"$writer" {writer}>&- &
      exec {writer}>&-
      ;;
    default) SDL_AUDIODRIVER=dummy start_game ;;
    int_ignored) SDL_AUDIODRIVER=dummy env --ignore-signal=INT "$GAME" 2>"$work/game.err" & ;;
    # OpenGL, here in software: where the huge window once crashed.
    opengl) SDL_AUDIODRIVER=dummy start_game --renderer gl ;;
    # Asked larger than any display, straight into full screen (no window manager
    # here to hold it to the screen's size).
    huge_full) SDL_AUDIODRIVER=dummy start_game --window 16384x16384 --fullscreen ;;
    term_early)
      # SIGTERM at the game's first connection: SDL reaching the X server.
      SDL_AUDIODRIVER=dummy LD_PRELOAD="$TERM_AT_FIRST_CONNECT" env --default-signal=INT "$GAME" \
        2>"$work/game.err" &
      ;;
    *) fail "unknown start $1" ;;
  esac
  game_pid=$!
}

# What is done to the game; returns with the game still running or ended.
act() {
  case $1 in
    escape)
      wait_for_window
      press Escape
      ;;
    none) ;; # what the start brought is enough
    hangup)
      wait_for_window
      kill -HUP "$game_pid"
      ;;
    int_then_escape)
      wait_for_window
      kill -INT "$game_pid"
      sleep 1
      kill -0 "$game_pid" 2>/dev/null || fail "an inherited ignored SIGINT ended the game"
      press Escape
      ;;
    huge_window)
      wait_for_window
      xdotool windowmove --sync "$window" 0 0 # where all of it can be seen, once smaller
      xdotool windowsize "$window" 32767 32767
      sleep 1
      kill -0 "$game_pid" 2>/dev/null || fail "the game died in a 32767 x 32767 window"
      read_geometry
      local -a size
      read -r -a size <<<"$geometry"
      if [ "${size[2]}" -gt "$SCREEN_WIDTH" ] || [ "${size[3]}" -gt "$SCREEN_HEIGHT" ]; then
        fail "the window stayed ${size[2]} x ${size[3]}, larger than the display"
      fi
      screen_shows 5 cells SHOT GEOMETRY "$work/title.png" 1-25 1-40 ||
        fail "the title is not drawn once the window is back within the display"
      press Escape
      ;;
    within_display)
      wait_for_window
      read_geometry
      local -a size
      read -r -a size <<<"$geometry"
      if [ "${size[2]}" -gt "$SCREEN_WIDTH" ] || [ "${size[3]}" -gt "$SCREEN_HEIGHT" ]; then
        fail "the window opened ${size[2]} x ${size[3]}, larger than the display"
      fi
      press Escape
      ;;
    toggles)
      wait_for_window
      local -a keys
      mapfile -t keys < <(yes F11 | head -n "$TOGGLES")
      press "${keys[@]}"
      press Escape
      local pressed=$EPOCHREALTIME
      wait_for_game_end 15
      local took
      took=$(awk -v a="$pressed" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.2f", b - a }')
      echo "  Escape after $TOGGLES toggles ended the game in $took s"
      awk -v t="$took" -v most="$PROMPT_SECONDS" 'BEGIN { exit !(t <= most) }' ||
        fail "Escape took $took s after the full-screen toggles, wanted at most $PROMPT_SECONDS s"
      ;;
    *) fail "unknown action $1" ;;
  esac
}

"$SIM" --ticks 40 --screen "40:$work/title.png" || fail "the simulator could not draw the title"
start_x_server
for row in "${cases[@]}"; do
  read -r name start action want_status want_lines <<<"$row"
  echo "$name:"
  : >"$work/game.err"
  launch "$start"
  act "$action"
  [ -n "$game_pid" ] && wait_for_game_end 5
  sed 's/^/  stderr: /' "$work/game.err"
  [ "$status" -eq "$want_status" ] || fail "$name: exit status $status, wanted $want_status"
  if [ "$want_lines" != - ]; then
    lines=$(wc -l <"$work/game.err")
    [ "$lines" -eq "$want_lines" ] || fail "$name: $lines lines on standard error, wanted $want_lines"
  fi
  window_is_gone || fail "$name: the window is still open after the game ended"
  echo "  status $status"
done
echo "PASS"
