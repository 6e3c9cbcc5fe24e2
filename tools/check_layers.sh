#!/usr/bin/env bash
# The layers, enforced: a source file may include only headers of its own folder and
# of the folders its library links (src/CMakeLists.txt). The include root is all of
# src/, so the compiler alone would let any file reach any layer; this check is what
# refuses an include across layers. Run by ctest (and so by make test and CI).
#
#   tools/check_layers.sh [SRC_DIR]
#
# Prints one line per include that crosses a layer and exits 1 if there is any.
set -euo pipefail
src=${1:-$(cd "$(dirname "$0")/../src" && pwd)}

# folder -> the folders whose headers it may include (its own and what its library
# links, directly or through another layer). Keep in step with src/CMakeLists.txt.
declare -A may=(
  [platform]="platform"
  [backends/live]="platform backends/live"
  [backends/headless]="platform backends/live backends/headless"
  [backends/window]="platform backends/live backends/window"
  [backends/web]="platform backends/live backends/web"
  [game]="platform game stages presentation"
  [stages]="platform game stages presentation"
  [presentation]="platform game stages presentation"
  [app/files]="app/files"
  [app/demo]="platform app/files app/demo"
  [app/runs]="platform backends/live game stages presentation app/files app/demo app/runs"
  [app/image]="platform app/image"
  [app/simulator]="platform backends/live backends/headless game stages presentation app app/files app/demo app/image app/runs app/simulator"
  [app/window]="platform backends/live backends/window app app/files app/demo app/image app/window"
  [app]="app"
)
# The programs' entries in app/ itself: each may reach what its program links.
declare -A may_file=(
  [app/game_main.cpp]="platform backends/live backends/window game stages presentation app app/files app/demo app/image app/runs app/window"
  [app/sim_main.cpp]="app app/runs app/simulator"
  [app/web_main.cpp]="platform backends/live backends/web game stages presentation app app/files app/demo app/runs"
)

bad=0
while IFS= read -r file; do
  rel=${file#"$src"/}
  folder=${rel%/*}
  allowed=${may_file[$rel]:-${may[$folder]:-}}
  if [ -z "$allowed" ]; then
    echo "$rel: its folder $folder has no layer in tools/check_layers.sh"
    bad=1
    continue
  fi
  while IFS=: read -r line header; do
    dir=${header%/*}
    [ "$dir" = "$header" ] && dir=$folder  # a header named without a folder is its own
    ok=0
    for a in $allowed; do [ "$dir" = "$a" ] && ok=1 && break; done
    if [ $ok -eq 0 ]; then
      echo "$rel:$line: includes $header, outside its layer ($allowed)"
      bad=1
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
           sed -E 's/^([0-9]+):[^"]*"([^"]*)".*/\1:\2/')
done < <(find "$src" -name '*.cpp' -o -name '*.h' | grep -v '/generated/' | sort)
exit $bad
