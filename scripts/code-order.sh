#!/usr/bin/env bash
# Remakes src/code_order/<arch>.txt, the code a start runs (cmake/CodeOrder.cmake): builds the probe
# build of the exe Wine runs here, starts it twice in a private session (the first start writes the
# carried files, the second is the one noted), and names the code on the pages it touched; the other
# architecture's list names the same code in that build's own link map. Run it after changes to what a
# start does; the figures are in docs/startup.md.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/env.sh
arch=$SK_TEST_ARCH
other=$([ "$arch" = i686 ] && echo x86_64 || echo i686)
probe=build/code-probe-$arch
cmake -S . -B "$probe" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-$arch.cmake \
  -DSK_DEPS_PREFIX="$SK_CACHE/deps-$arch" -DSK_OUTPUT_DIR="$PWD/$probe/dist" -DSK_CODE_PROBE=ON >/dev/null
cmake --build "$probe" -j2 --target SlateKeeper
other_dir=build/$other
[ -f "$other_dir/build.ninja" ] || { echo "build the $other exe first (make build)" >&2; exit 1; }
cmake --build "$other_dir" -j2 --target SlateKeeper

sk_wine_session >/dev/null
trap sk_cleanup EXIT
run=$(mktemp -d)
cp "$probe/dist/SlateKeeper.exe" "$run/"
started() { pgrep -f "$run/SlateKeeper.exe" | while read -r p; do [ "$(readlink "/proc/$p/exe")" != /usr/bin/bash ] && echo "$p"; done; }
"$SK_WINE" "Z:$run/SlateKeeper.exe" >/dev/null 2>&1 &
sleep 5
kill $(started) 2>/dev/null || true  # the first start wrote the carried files
sleep 2
SK_CODE_PROBE="Z:$run/pages.txt" "$SK_WINE" "Z:$run/SlateKeeper.exe" >/dev/null 2>&1 &
for _ in $(seq 1 40); do [ -s "$run/pages.txt" ] && break; sleep 0.5; done
sleep 1
kill $(started) 2>/dev/null || true
[ -s "$run/pages.txt" ] || { echo "the probe wrote no pages" >&2; exit 1; }
mkdir -p src/code_order
python3 tools/code_order/order.py "$probe/SlateKeeper.map" "$run/pages.txt" "src/code_order/$arch.txt" \
  "$other_dir/SlateKeeper.map" "src/code_order/$other.txt"
