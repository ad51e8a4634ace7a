#!/usr/bin/env bash
# ctest's emulator for the Windows test programs: runs one under Wine. A process that Wine never
# started (no output at all and gone within about a second, or only Wine's own start errors) is run
# once more, and the retry is noted in $SK_RETRY_LOG for the runner's summary. A test that fails with
# output of its own, or fails twice, stays failed.
# Usage: wine-test.sh <wine> <program.exe> [arguments...]
set -uo pipefail
wine=$1
shift
# Under the runner's sessions the test takes the first free one and holds it until it ends (a lock on
# the session's file, fd 9, which no Wine process inherits): one test per session, whatever ctest
# runs side by side.
if [ -n "${SK_SESSIONS_DIR:-}" ]; then
  while :; do
    for env in "$SK_SESSIONS_DIR"/*.env; do
      exec 9>"${env%.env}.lock"
      if flock -n 9; then
        source "$env" || exit 1
        break 2
      fi
      exec 9>&-
    done
    sleep 0.05
  done
fi
out=$(mktemp "${TMPDIR:-/tmp}/sk-test-out.XXXXXX")
trap 'rm -f "$out"' EXIT

# Exit code of the command; its output goes through to ctest as it comes and is kept in $out.
run_once() {
  local t0 t1
  t0=$(date +%s%N)
  "$wine" "$@" 9>&- 2>&1 | tee "$out"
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
