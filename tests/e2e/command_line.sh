#!/usr/bin/env bash
# The game's command line and config file, without a display: --help and --version
# answer and end; a bad option or a bad config line gives one line naming it and
# status 2, and nothing starts (a started game would say it has no window, status 1).
# --write-config writes the commented defaults only when asked, and they read back.
# Usage: command_line.sh GAME
set -uo pipefail
GAME=$1 TEST_NAME=command_line
# shellcheck source=tests/e2e/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

export HOME="$work/home"
unset XDG_CONFIG_HOME DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER
mkdir -p "$HOME"
config="$HOME/.config/lunar-hopper/config"

# Runs the game; sets status, and out and err to its two streams.
run() {
  "$GAME" "$@" >"$work/out" 2>"$work/err" </dev/null
  status=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}

run --help
[ "$status" -eq 0 ] || fail "--help: status $status"
grep -q -- '--scaling' <<<"$out" || fail "--help does not list --scaling"
grep -q 'Num Lock' <<<"$out" || fail "--help does not say Escape waits for Num Lock"
[ -z "$err" ] || fail "--help wrote to standard error: $err"

run --version
[ "$status" -eq 0 ] && [ "$out" = "lunar-hopper 1.0" ] || fail "--version: status $status, \"$out\""

expect_refusal() { # EXPECTED-LINE ARGS...
  local expected=$1
  shift
  run "$@"
  echo "  $err"
  [ "$status" -eq 2 ] || fail "$*: status $status, wanted 2"
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$*: wanted exactly one line on standard error"
  [ "$err" = "$expected" ] || fail "$*: wanted \"$expected\""
}
expect_refusal 'lunar-hopper: --volume: 150 is not 0 to 100' --volume 150
expect_refusal 'lunar-hopper: --scaling: "blurry" is not one of sharp, smooth, pixel-perfect, crt' --scaling blurry
[ -e "$config" ] && fail "a config file was written unasked"

run --write-config
[ "$status" -eq 0 ] || fail "--write-config: status $status ($err)"
[ -s "$config" ] || fail "--write-config wrote no $config"
run --write-config
[ "$status" -eq 1 ] || fail "a second --write-config overwrote the file"

# The written defaults read back: the game starts and finds no display.
run
[ "$status" -eq 1 ] || fail "with the written defaults: status $status ($err)"

printf 'mute = true\n\n[keys]\nW = "warp"\n' >"$config"
expect_refusal "lunar-hopper: $config:4: W: \"warp\" is not a PC key: up down left right (keypad), cup cdown cleft cright (cursor block), esc enter space, a printable character or none"
echo "PASS"
