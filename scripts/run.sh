#!/usr/bin/env bash
# Starts SlateKeeper under Wine. On $DISPLAY when there is one; otherwise on a private Xvfb, where it
# saves a screenshot of the main window to build/screenshot-main.png and then closes the program.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/env.sh
if [ "$SK_TEST_ARCH" = i686 ]; then exe=dist/SlateKeeper.exe
else
  exe=build/$SK_TEST_ARCH/dist/SlateKeeper.exe
  echo "note: this machine cannot run 32-bit code; running the $SK_TEST_ARCH build of the same sources"
fi
# A program directory of its own, so sl.ini and scripts do not land beside the build output.
run_dir=build/run
mkdir -p "$run_dir"
cp "$exe" "$run_dir/SlateKeeper.exe"

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$SK_WINE" "$run_dir/SlateKeeper.exe"
fi

sk_start_xvfb
sk_private_prefix
trap sk_cleanup EXIT
"$SK_WINE" "$run_dir/SlateKeeper.exe" >/dev/null 2>&1 &
for _ in $(seq 100); do
  xdotool search --name "霜岭挂机订阅版8.97" >/dev/null 2>&1 && break
  sleep 0.2
done
sleep 1.5  # let the first paint finish
shot=build/screenshot-main.png
import -window root "$shot.full.png"
# Cut the main window out of the desktop: drop the taskbar strip, then the plain desktop around it.
convert "$shot.full.png" -gravity South -chop 0x40 -trim +repage "$shot"
rm -f "$shot.full.png"
echo "screenshot of the main window: $shot"
