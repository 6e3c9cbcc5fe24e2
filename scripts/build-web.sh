#!/usr/bin/env bash
# Builds the game for the browser into build/web/site with Debian's emscripten.
# emscripten's tools run under node and need node modules Debian installs beside its
# own node (acorn, under /usr/share/nodejs); a node from elsewhere does not look
# there, so the folders that hold them go on NODE_PATH.
set -euo pipefail
cd "$(dirname "$0")/.."

for dir in /usr/share/nodejs /usr/lib/nodejs /usr/lib/node_modules; do
  if [ -d "$dir/acorn" ]; then NODE_PATH="$dir${NODE_PATH:+:$NODE_PATH}"; fi
done
export NODE_PATH="${NODE_PATH:-}"

cmake --preset web >/dev/null
cmake --build --preset web
echo "The site is in build/web/site: serve it with make serve-web"
