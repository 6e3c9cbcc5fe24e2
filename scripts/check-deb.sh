#!/usr/bin/env bash
# Installs the package scripts/build-deb.sh made, as a player would (apt-get install
# ./lunar-hopper_….deb), runs both installed programs, then purges it and checks that
# none of its files is left. Needs root or sudo; the package must not be installed yet.
#
#   scripts/check-deb.sh [DEB]     (default: build/deb/lunar-hopper_*_ARCH.deb)
set -euo pipefail
cd "$(dirname "$0")/.."
deb=${1:-$(ls build/deb/lunar-hopper_*_"$(dpkg --print-architecture)".deb)}
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "check-deb: need root or sudo" >&2; exit 1; }
  sudo="sudo"
fi
fail() {
  echo "check-deb: FAIL: $*" >&2
  exit 1
}
if dpkg-query -W -f='${Status}' lunar-hopper 2>/dev/null | grep -q "installed"; then
  fail "lunar-hopper is already installed; this check would remove it"
fi
export DEBIAN_FRONTEND=noninteractive

$sudo apt-get install -y --no-install-recommends "./$deb"
# Everything the package put on disk, folders aside (those may be shared).
shipped=$(dpkg-query -L lunar-hopper | while IFS= read -r path; do
  [ -d "$path" ] || echo "$path"
done)

# The installed programs: the version, and a whole run on the simulator's clock.
expected_version=$(dpkg-query -W -f='${Version}' lunar-hopper)
version=$(/usr/games/lunar-hopper --version)
[ "$version" = "lunar-hopper $expected_version" ] || fail "--version says '$version'"
summary=$(/usr/games/lunar-hopper-sim --keys 40:space,700:n --ticks 900 --summary)
grep -q '"ending":"crash"' <<<"$summary" || fail "the installed simulator's run: $summary"
man -w lunar-hopper >/dev/null || fail "man lunar-hopper finds no page"
echo "installed: $version; a simulated run: $summary"

$sudo apt-get purge -y lunar-hopper
if dpkg-query -W -f='${Status}' lunar-hopper 2>/dev/null | grep -q "ok installed\|config-files"; then
  fail "lunar-hopper is still known to dpkg after the purge"
fi
left=0
while IFS= read -r path; do
  if [ -e "$path" ]; then echo "left behind: $path" >&2; left=1; fi
done <<<"$shipped"
[ $left -eq 0 ] || fail "the purge left files behind"
echo "check-deb: PASS ($(wc -l <<<"$shipped") files installed and removed)"
