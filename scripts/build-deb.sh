#!/usr/bin/env bash
# Builds the Debian package from this checkout with debhelper and checks it, source
# and binary, with lintian: build/deb/lunar-hopper_VERSION_ARCH.deb. The build runs on a copy of the
# tree in build/deb (dpkg-buildpackage writes its results beside the tree it builds),
# without the test suite (make test runs that), on up to six cores.
#
#   scripts/build-deb.sh        the package, then lintian --pedantic over it
set -euo pipefail
cd "$(dirname "$0")/.."

version=$(dpkg-parsechangelog -l debian/changelog -S Version)
out=build/deb
tree=$out/lunar-hopper-$version
rm -rf "$out"
mkdir -p "$tree"
# What git knows of (committed or not), and nothing it ignores: no build folders.
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
  tar --null -T - -cf - | tar -xf - -C "$tree"

(cd "$tree" &&
  DEB_BUILD_OPTIONS="nocheck parallel=${LH_DEB_JOBS:-6} ${DEB_BUILD_OPTIONS:-}" \
    dpkg-buildpackage -us -uc --no-sign)

changes=$(ls "$out"/lunar-hopper_"$version"_*.changes)
echo "lintian --pedantic $changes"
# Every tag lintian shows, down to the pedantic ones, fails the build here.
lintian --pedantic --display-info --fail-on error,warning,info,pedantic "$changes"
ls "$out"/*.deb
