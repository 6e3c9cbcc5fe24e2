#!/usr/bin/env bash
# Build time from a fresh clone, on a few cores (2 by default, as CI machines have):
# `make play`'s build (configure, then the game alone) and, with --ci, the builds
# .ci/run makes before its tests (every target of the default preset, the sanitizer
# presets' targets). Each is timed as wall time and as processor time (user + system),
# which stays put on a machine other builds share, where wall time does not.
# With --against REV the same builds of REV run too, alternately, and the ratio is
# printed. Targets: `make play`'s build <= 30 s wall on 2 cores; .ci/run <= 480 s.
#   bench/build_time.sh [--ci] [--against REV] [--cpus LIST] [--runs N]
set -euo pipefail
cd "$(dirname "$0")/.."

ci=no against="" cpus=0,1 runs=1
while [ $# -gt 0 ]; do
  case $1 in
    --ci) ci=yes ;;
    --against) against=$2; shift ;;
    --cpus) cpus=$2; shift ;;
    --runs) runs=$2; shift ;;
    *) echo "usage: bench/build_time.sh [--ci] [--against REV] [--cpus LIST] [--runs N]" >&2; exit 2 ;;
  esac
  shift
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One timed command in the clone: prints "WALL CPU" in seconds.
timed() { # DIR COMMAND...
  local dir=$1
  shift
  (cd "$dir" && /usr/bin/time -f "%e %U %S" -o "$work/time" taskset -c "$cpus" "$@" >"$work/log" 2>&1) ||
    { tail -n 20 "$work/log" >&2; echo "build_time: $* failed" >&2; exit 1; }
  awk '{ printf "%.1f %.1f\n", $1, $2 + $3 }' "$work/time"
}

# The builds of one revision from a fresh clone: "NAME WALL CPU" lines.
measure() { # REV
  local clone="$work/clone"
  rm -rf "$clone"
  git clone -q --no-hardlinks . "$clone"
  git -C "$clone" checkout -q "$1"
  echo "play $(timed "$clone" sh -c 'cmake --preset default >/dev/null &&
                                     cmake --build --preset default --target lunar-hopper')"
  if [ "$ci" = yes ]; then
    echo "ci-default $(timed "$clone" cmake --build --preset default)"
    for preset in asan tsan; do
      echo "ci-$preset $(timed "$clone" sh -c "cmake --preset $preset >/dev/null &&
                                             cmake --build --preset $preset")"
    done
  fi
}

revisions=("$(git rev-parse --short HEAD)")
[ -n "$against" ] && revisions+=("$(git rev-parse --short "$against")")
for ((run = 1; run <= runs; ++run)); do
  for rev in "${revisions[@]}"; do
    measure "$rev" | sed "s/^/$rev /" >>"$work/results"
  done
done

echo "build time on cpus $cpus, $runs run(s) each; seconds, median of the runs"
printf "%-10s %-12s %8s %8s\n" revision build wall cpu
awk '{ key = $1 " " $2; wall[key] = wall[key] " " $3; cpu[key] = cpu[key] " " $4; order[key] = NR }
     END { for (k in order) print order[k], k, wall[k], "|", cpu[k] }' "$work/results" |
  sort -n | while read -r _ rev build rest; do
    walls=${rest%%|*} cpus_used=${rest##*|}
    median() { tr ' ' '\n' | sed '/^$/d' | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
    printf "%-10s %-12s %8s %8s\n" "$rev" "$build" "$(median <<<"$walls")" "$(median <<<"$cpus_used")"
  done | tee "$work/table"
if [ -n "$against" ]; then
  echo "ratio (this revision / ${revisions[1]}):"
  awk -v a="${revisions[0]}" -v b="${revisions[1]}" '
    { wall[$1, $2] = $3; cpu[$1, $2] = $4; builds[$2] = 1 }
    END { for (x in builds) if (wall[b, x] > 0)
            printf "  %-12s wall %.2f  cpu %.2f\n", x, wall[a, x] / wall[b, x], cpu[a, x] / cpu[b, x] }' \
    "$work/table"
fi
