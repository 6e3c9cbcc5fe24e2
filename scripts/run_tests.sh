#!/usr/bin/env bash
# Runs a CTest preset and makes its skipped tests impossible to miss: after the
# summary it names each one with the reason it gave. Under continuous integration
# (CI=true) a skipped test fails the run, so that a green run there means every test
# ran.
#
#   scripts/run_tests.sh [PRESET] [CTEST ARGUMENTS...]     (PRESET: default)
set -uo pipefail
preset=${1:-default}
shift $(($# > 0 ? 1 : 0))

results=$(mktemp "${TMPDIR:-/tmp}/lh-tests.XXXXXX.xml")
trap 'rm -f "$results"' EXIT
ctest --preset "$preset" --output-junit "$results" "$@"
status=$?

# One line per skipped test: its name and its reason, which is the test's own "SKIP: "
# line, the line after GoogleTest's "Skipped", or else what CTest says.
skipped=$(awk '
  function unescape(text) {
    gsub(/&lt;/, "<", text); gsub(/&gt;/, ">", text); gsub(/&quot;/, "\"", text)
    gsub(/&apos;/, "\047", text); gsub(/&amp;/, "\\&", text)
    return text
  }
  /<testcase / {
    name = $0; sub(/.*<testcase name="/, "", name); sub(/".*/, "", name)
    notrun = $0 ~ /status="notrun"/; reason = ""; ctest_says = ""; after_skipped = 0
  }
  notrun && /<skipped message="/ {
    ctest_says = $0; sub(/.*<skipped message="/, "", ctest_says); sub(/".*/, "", ctest_says)
  }
  notrun {
    line = $0; sub(/.*<system-out>/, "", line)
    if (reason == "" && after_skipped && line != "") reason = line
    after_skipped = line ~ /: Skipped$/
    if (reason == "" && line ~ /^SKIP: /) { reason = line; sub(/^SKIP: /, "", reason) }
  }
  /<\/testcase>/ && notrun {
    print "  " unescape(name) ": " unescape(reason != "" ? reason : ctest_says)
    notrun = 0
  }
' "$results")

if [ -n "$skipped" ]; then
  echo
  echo "Skipped, so NOT tested:"
  echo "$skipped"
  if [ "${CI:-}" = true ]; then
    echo "A skipped test fails the run under CI (CI=true)."
    [ "$status" -eq 0 ] && status=1
  fi
fi
exit "$status"
