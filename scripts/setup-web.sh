#!/usr/bin/env bash
# Installs what the browser build and its tests need on top of what building the game
# needs (scripts/setup.sh play; the tests compare with the native simulator): Debian's
# emscripten (the compiler) and chromium (the tests' browser), node with npm, and the
# tests' one npm package, puppeteer-core, which never downloads a browser of its own.
# Does nothing when everything is already there.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(emscripten chromium python3 gzip)
# Any node 18 or later will do, Debian's or another: Debian's only when there is none.
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)
LH_EXTRA_PACKAGES="${packages[*]}" scripts/setup.sh play

# The browser tests' driver, at the versions of the committed lock file.
if [ ! -d tests/web/node_modules/puppeteer-core ] ||
   [ tests/web/package-lock.json -nt tests/web/node_modules/.package-lock.json ]; then
  (cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund)
fi
