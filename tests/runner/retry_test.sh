#!/usr/bin/env bash
# The test runner's emulator: a test process that never started is run once more and counted; every
# other outcome stands as it came; a test holding one of the runner's sessions runs in it.
set -uo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
runner=$here/scripts/wine-test.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fails=0

# A fake "wine": call N (1, 2, ...) behaves as the case's script for that call says.
#   silent:     exit 1 at once, no output        slow-silent: exit 1 after 2 s, no output
#   wine-error: Wine's start error, exit 1       fail:        output, exit 1
#   pass:       output, exit 0                   quiet-pass:  no output, exit 0
cat >"$work/fake" <<'FAKE'
#!/usr/bin/env bash
n=$(( $(cat "$STATE" 2>/dev/null || echo 0) + 1 )); echo $n >"$STATE"
read -r -a plan <<<"$PLAN"
case ${plan[$((n - 1))]:-pass} in
  silent) exit 1 ;;
  slow-silent) sleep 2; exit 1 ;;
  wine-error) echo "wine: could not load kernel32.dll, status c0000135" >&2; exit 1 ;;
  fail) echo "[  FAILED  ] Case.Name"; exit 1 ;;
  pass) echo "[  PASSED  ] 1 test."; exit 0 ;;
  quiet-pass) exit 0 ;;
esac
FAKE
chmod +x "$work/fake"

#      plan of calls    | rc | calls | retries
cases=("silent pass         | 0  | 2     | 1"
       "wine-error pass     | 0  | 2     | 1"
       "silent silent       | 1  | 2     | 1"
       "silent fail         | 1  | 2     | 1"
       "fail pass           | 1  | 1     | 0"
       "slow-silent pass    | 1  | 1     | 0"
       "quiet-pass          | 0  | 1     | 0"
       "pass                | 0  | 1     | 0")
for c in "${cases[@]}"; do
  IFS='|' read -r plan want_rc want_calls want_retries <<<"$c"
  plan=$(echo $plan); want_rc=$((want_rc)); want_calls=$((want_calls)); want_retries=$((want_retries))
  rm -f "$work/state" "$work/retries"
  output=$(STATE=$work/state PLAN=$plan SK_RETRY_LOG=$work/retries "$runner" "$work/fake" x_tests.exe --gtest_filter=Suite.Case 2>&1)
  rc=$?
  calls=$(cat "$work/state")
  retries=0; [ -f "$work/retries" ] && retries=$(wc -l <"$work/retries")
  said=$(grep -c 'never started' <<<"$output")
  if [ "$rc" -ne "$want_rc" ] || [ "$calls" -ne "$want_calls" ] || [ "$retries" -ne "$want_retries" ] ||
     [ "$said" -ne "$want_retries" ]; then
    echo "FAIL [$plan]: rc $rc (want $want_rc), calls $calls (want $want_calls), retries $retries (want $want_retries), lines $said"
    echo "$output" | sed 's/^/    /'
    fails=$((fails + 1))
  fi
done
# The retry names the program and the test, and the runner's summary counts it.
rm -f "$work/state" "$work/retries"
STATE=$work/state PLAN="silent pass" SK_RETRY_LOG=$work/retries "$runner" "$work/fake" x_tests.exe --gtest_filter=Suite.Case >/dev/null 2>&1
grep -q $'^x_tests.exe Suite.Case\t1\t' "$work/retries" || { echo "FAIL: retry log: $(cat "$work/retries")"; fails=$((fails + 1)); }
source "$here/scripts/env.sh"
summary=$(sk_retry_summary "$work/retries")
[[ $summary == "retried 1 test process that never started: x_tests.exe Suite.Case" ]] ||
  { echo "FAIL: summary: $summary"; fails=$((fails + 1)); }
[ -z "$(sk_retry_summary "$work/none")" ] || { echo "FAIL: a summary without retries"; fails=$((fails + 1)); }
# A test takes the first free one of the runner's sessions and runs on its display and prefix: with
# session 0 held by another test it gets session 1; a process it leaves behind (as Wine leaves its
# server) does not keep the session locked, so the next test may take it.
mkdir -p "$work/sessions"
echo "export DISPLAY=:70 WINEPREFIX=/p0" >"$work/sessions/0.env"
echo "export DISPLAY=:71 WINEPREFIX=/p1" >"$work/sessions/1.env"
printf '#!/bin/sh\nsleep 3 >/dev/null 2>&1 &\necho "$DISPLAY $WINEPREFIX"\n' >"$work/env-wine"
chmod +x "$work/env-wine"
exec 8>"$work/sessions/0.lock"
flock -n 8 || { echo "FAIL: could not hold session 0"; fails=$((fails + 1)); }
seen=$(SK_SESSIONS_DIR=$work/sessions "$runner" "$work/env-wine" x_tests.exe 2>&1 8>&-)
[ "$seen" = ":71 /p1" ] || { echo "FAIL: beside a held session 0 the test ran as: $seen"; fails=$((fails + 1)); }
exec 8>&-
flock -n "$work/sessions/1.lock" true || { echo "FAIL: session 1 stayed locked after its test"; fails=$((fails + 1)); }
seen=$(SK_SESSIONS_DIR=$work/sessions "$runner" "$work/env-wine" x_tests.exe 2>&1 8>&-)
[ "$seen" = ":70 /p0" ] || { echo "FAIL: with both free the test ran as: $seen"; fails=$((fails + 1)); }
[ $fails -eq 0 ] && echo "runner retry: all cases passed"
exit $fails
