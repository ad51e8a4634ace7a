#!/usr/bin/env bash
# Runs every benchmark: native ones directly, Windows ones under Wine on a private Xvfb. Figures only.
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/env.sh
exe=build/$SK_TEST_ARCH/dist/SlateKeeper.exe
[ "$SK_TEST_ARCH" = i686 ] && exe=dist/SlateKeeper.exe
for b in build/native/bench/*_bench; do
  [ -x "$b" ] || continue
  echo "=== $(basename "$b") ==="
  "$b"
done
SK_BASE_PREFIX=$WINEPREFIX
sk_wine_session || exit 1
for b in build/$SK_TEST_ARCH/bench/*_win_bench.exe; do
  [ -f "$b" ] || continue
  echo "=== $(basename "$b") ==="
  case $(basename "$b") in
    startup_win_bench.exe) "$SK_WINE" "$b" "Z:$PWD/$exe" 7 ;;
    screen_capture_win_bench.exe) ;;  # below, on a full-HD screen
    *) "$SK_WINE" "$b" ;;
  esac
done
# The capture benchmark on a screen of 1920x1080, in a session of its own.
b=build/$SK_TEST_ARCH/bench/screen_capture_win_bench.exe
if [ -f "$b" ]; then
  echo "=== $(basename "$b") ==="
  (
    sk_cleanup
    unset SK_RUN_PREFIX SK_XVFB_PID SK_SERVICE_PID
    export WINEPREFIX=$SK_BASE_PREFIX
    SK_XVFB_SCREEN=1920x1080x24 SK_DESKTOP_SIZE=1920x1080 sk_wine_session || exit 1
    "$SK_WINE" "$b"
  )
fi
