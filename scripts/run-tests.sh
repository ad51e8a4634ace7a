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

need_x() {
  [ -n "${SK_XVFB_PID:-}" ] || sk_wine_session || exit 1
  sk_test_service || exit 1
}

for layer in "${layers[@]}"; do
  echo "=== $layer ==="
  t0=$SECONDS
  case $layer in
    unit)
      ctest --test-dir build/native -L unit --output-on-failure -j2 --timeout 300 || failed+=(unit) ;;
    win)
      need_x
      # One at a time: the input tests share the desktop's focus and pointer.
      ctest --test-dir "build/$SK_TEST_ARCH" -L win --output-on-failure --timeout 300 || failed+=(win) ;;
    e2e)
      need_x
      mkdir -p "build/$SK_TEST_ARCH/e2e-artifacts"
      ctest --test-dir "build/$SK_TEST_ARCH" -L e2e --output-on-failure --timeout 300 || failed+=(e2e) ;;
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
