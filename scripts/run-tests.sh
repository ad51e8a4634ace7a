#!/usr/bin/env bash
# Runs the test layers (default: unit win e2e), prints each runner's summary, fails if any layer fails.
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/env.sh
layers=("$@")
[ ${#layers[@]} -gt 0 ] || layers=(unit win e2e)
failed=()
times=()
# The emulator (scripts/wine-test.sh) notes here each test process that Wine never started.
export SK_RETRY_LOG=$(mktemp /tmp/sk-retries.XXXXXX)

# The Wine layers run on SK_TEST_SESSIONS sessions side by side (default 2), one test per session.
sessions=${SK_TEST_SESSIONS:-2}
need_x() {
  [ -n "${SK_SESSIONS_DIR:-}" ] || sk_sessions "$sessions" || exit 1
}
wine_ctest() {
  ctest --test-dir "build/$SK_TEST_ARCH" -j"$sessions" \
    --output-on-failure --timeout 300 "$@"
}

for layer in "${layers[@]}"; do
  echo "=== $layer ==="
  t0=$SECONDS
  case $layer in
    unit)
      ctest --test-dir build/native -L unit --output-on-failure -j2 --timeout 300 || failed+=(unit) ;;
    win)
      need_x
      wine_ctest -L win || failed+=(win) ;;
    e2e)
      need_x
      mkdir -p "build/$SK_TEST_ARCH/e2e-artifacts"
      wine_ctest -L e2e || failed+=(e2e) ;;
    *) echo "unknown layer $layer"; exit 2 ;;
  esac
  times+=("$layer $((SECONDS - t0)) s")
done
echo "layer times: $(IFS=,; echo "${times[*]}" | sed 's/,/, /g')"
sk_retry_summary "$SK_RETRY_LOG"
rm -f "$SK_RETRY_LOG"
if [ ${#failed[@]} -gt 0 ]; then
  echo "FAILED layers: ${failed[*]}"
  exit 1
fi
echo "all layers passed: ${layers[*]}"
