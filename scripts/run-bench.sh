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
sk_wine_session || exit 1
for b in build/$SK_TEST_ARCH/bench/*_win_bench.exe; do
  [ -f "$b" ] || continue
  echo "=== $(basename "$b") ==="
  case $(basename "$b") in
    startup_win_bench.exe) "$SK_WINE" "$b" "Z:$PWD/$exe" 7 ;;
    *) "$SK_WINE" "$b" ;;
  esac
done
