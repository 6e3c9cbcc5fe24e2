#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what a package would ship: both
# programs, the licence, both manual pages (which must render without a warning and
# document every option their program's --help lists), the menu entry and the
# AppStream metainfo file (which must pass the validator, naming the menu entry that
# is installed beside it).
# Usage: installed_files.sh BUILD_DIR   (status 77: a tool is missing, skipped)
set -uo pipefail
build=$1
for tool in appstreamcli groff; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/setup.sh test)"; exit 77; }
done
prefix=$(mktemp -d "${TMPDIR:-/tmp}/lh-install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1 || { cat "$prefix.log"; fail "cmake --install failed"; }
rm -f "$prefix.log"
metainfo=share/metainfo/org.lunarhopper.LunarHopper.metainfo.xml
for file in bin/lunar-hopper bin/lunar-hopper-sim share/doc/lunar-hopper/LICENSE \
            share/man/man6/lunar-hopper.6 share/man/man6/lunar-hopper-sim.6 \
            share/applications/lunar-hopper.desktop "$metainfo"; do
  [ -f "$prefix/$file" ] || fail "$file is not installed"
done
grep -q '^MIT License' "$prefix/share/doc/lunar-hopper/LICENSE" || fail "the licence is not MIT's"

for page in "$prefix"/share/man/man6/*.6; do
  warnings=$(LC_ALL=C.UTF-8 groff -man -ww -z -Tutf8 "$page" 2>&1)
  [ -z "$warnings" ] || fail "$(basename "$page") renders with warnings: $warnings"
done

# Each page documents every option its program's --help lists.
for program in lunar-hopper lunar-hopper-sim; do
  page="$prefix/share/man/man6/$program.6"
  help=$("$prefix/bin/$program" --help) || fail "$program --help failed"
  for option in $(grep -o -E -- '--[a-z0-9-]+' <<<"$help" | sort -u); do
    grep -q -F -- "${option//-/\\-}" "$page" || fail "$program.6 does not document $option"
  done
done

appstreamcli validate --no-net "$prefix/$metainfo" || fail "the metainfo file does not validate"
launchable=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$prefix/$metainfo")
[ -f "$prefix/share/applications/$launchable" ] || fail "the metainfo launches $launchable, which is not installed"
echo "PASS"
