#!/usr/bin/env bash
# ctest's emulator for the Windows test programs: runs one under Wine. A process that Wine never
# started (no output at all and gone within about a second, or only Wine's own start errors) is run
# once more, and the retry is noted in $SK_RETRY_LOG for the runner's summary. A test that fails with
# output of its own, or fails twice, stays failed.
# Usage: wine-test.sh <wine> <program.exe> [arguments...]
set -uo pipefail
wine=$1
shift
# Under the runner's sessions ctest names the one this test holds ("id:1,slots:1").
if [ -n "${CTEST_RESOURCE_GROUP_0_DESKTOP:-}" ] && [ -n "${SK_SESSIONS_DIR:-}" ]; then
  id=${CTEST_RESOURCE_GROUP_0_DESKTOP#id:}
  source "$SK_SESSIONS_DIR/${id%%,*}.env" || exit 1
fi
out=$(mktemp "${TMPDIR:-/tmp}/sk-test-out.XXXXXX")
trap 'rm -f "$out"' EXIT

# Exit code of the command; its output goes through to ctest as it comes and is kept in $out.
run_once() {
  local t0 t1
  t0=$(date +%s%N)
  "$wine" "$@" 2>&1 | tee "$out"
  rc=${PIPESTATUS[0]}
  t1=$(date +%s%N)
  ms=$(( (t1 - t0) / 1000000 ))
}

never_started() {
  [ "$rc" -ne 0 ] || return 1
  if [ ! -s "$out" ]; then [ "$ms" -le "${SK_NEVER_STARTED_MS:-1500}" ]; return; fi
  # Wine's loader and server speak in lines of their own; anything else came from the program.
  ! grep -qvE '^(wine: |wine client error|wineserver: |[[:space:]]*$)' "$out"
}

run_once "$@"
if never_started; then
  what=$(basename "$1")
  for a in "$@"; do [[ $a == --gtest_filter=* ]] && what+=" ${a#--gtest_filter=}"; done
  echo "[runner] the test process never started (exit code $rc after $ms ms, $( [ -s "$out" ] && echo "only Wine's start errors" || echo "no output")): running it once more: $what"
  [ -n "${SK_RETRY_LOG:-}" ] && printf '%s\t%s\t%s ms\n' "$what" "$rc" "$ms" >>"$SK_RETRY_LOG"
  run_once "$@"
fi
exit "$rc"
