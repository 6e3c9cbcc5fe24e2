#!/usr/bin/env bash
# Every end-to-end test runs the game with a home and XDG folders of its own: started
# from a developer's shell whose HOME and XDG folders hold a config and a last
# session, the shared steps leave none of them in sight of the game.
# Usage: own_home.sh
set -uo pipefail
mine=$(mktemp -d "${TMPDIR:-/tmp}/lh-own-home.XXXXXX")
trap 'rm -rf "$mine"' EXIT
export HOME="$mine/home" XDG_CONFIG_HOME="$mine/config" XDG_STATE_HOME="$mine/state"
export XDG_DATA_HOME="$mine/data" XDG_CACHE_HOME="$mine/cache" XDG_CONFIG_DIRS="$mine/etc"
(
  # shellcheck source=tests/e2e/e2e_lib.sh
  source "$(dirname "$0")/e2e_lib.sh"
  for name in HOME XDG_CONFIG_HOME XDG_STATE_HOME XDG_DATA_HOME XDG_CACHE_HOME; do
    [[ "${!name}" == "$work"/* ]] || fail "$name is ${!name}, outside the test's own folder"
  done
  [ -z "${XDG_CONFIG_DIRS:-}" ] || fail "XDG_CONFIG_DIRS is still $XDG_CONFIG_DIRS"
  [ -d "$XDG_CONFIG_HOME" ] && [ -d "$XDG_STATE_HOME" ] || fail "the folders are not made"
  # A failing test's picture goes where it is told, not into the current folder.
  export LH_E2E_FAILURES="$mine/failures"
  echo picture >"$work/shot.png"
  (cd "$mine" && failure_picture "$work/shot.png")
  [ -f "$mine/failures/e2e-failure.png" ] || fail "the failure picture is not under LH_E2E_FAILURES"
  [ ! -e "$mine/e2e-failure.png" ] || fail "the failure picture landed in the current folder"
) || exit 1
echo "PASS"
