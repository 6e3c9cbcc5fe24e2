#!/usr/bin/env bash
# Installs what the browser build needs, and for its tests what they need on top.
#
#   scripts/setup-web.sh build   building and serving the site: the build tools,
#                                Debian's emscripten (which brings node) and python3,
#                                whose web server serves it (make web, make serve-web)
#   scripts/setup-web.sh test    that, and the tests' browsers (Chromium, Firefox ESR),
#                                PulseAudio (a private server lets Firefox's sound
#                                run), npm and the tests' one npm package,
#                                puppeteer-core, which never downloads a browser; the
#                                tests compare with the native simulator, so what
#                                building the game needs too (make test-web)
# Does nothing when everything is already there.
set -euo pipefail
cd "$(dirname "$0")/.."

case "${1:-build}" in
  build)
    LH_EXTRA_PACKAGES="emscripten python3" scripts/setup.sh tools
    ;;
  test)
    packages=(emscripten python3 chromium firefox-esr pulseaudio)
    # Any node 18 or later will do, Debian's or another: Debian's only when there is none.
    command -v node >/dev/null || packages+=(nodejs)
    command -v npm >/dev/null || packages+=(npm)
    LH_EXTRA_PACKAGES="${packages[*]}" scripts/setup.sh play
    # The browser tests' driver, at the versions of the committed lock file.
    if [ ! -d tests/web/node_modules/puppeteer-core ] ||
       [ tests/web/package-lock.json -nt tests/web/node_modules/.package-lock.json ]; then
      (cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund)
    fi
    ;;
  *)
    echo "usage: $0 [build|test]" >&2
    exit 2
    ;;
esac
