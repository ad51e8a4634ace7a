#!/usr/bin/env bash
# Runs a Windows test program on a desktop of three monitors of its own, with SK_MONITORS=1 set for
# it. In Windows coordinates: the primary 1024x768 at 0,0, one 1280x1024 at -1280,-256 (left of and
# above it) and one 800x600 at 1024,256 (right of and below it). Made of one Xvfb screen cut into
# RandR monitors, which Wine reads through Xinerama once its own XRandR use is off (through XRandR
# it sees Xvfb's single output), in a private prefix without the virtual desktop (a single monitor).
# The display, the prefix and its wineserver end on every exit. docs/wine-measured.md has the figures.
# Usage: monitors-test.sh <wine> <program.exe> [arguments...]
set -uo pipefail
wine=$1
shift
source "$(dirname "$0")/env.sh"
WINEPREFIX=$SK_CACHE/wineprefix-$SK_TEST_ARCH  # the cached prefix, not a session's copy
unset SK_XVFB_PID SK_RUN_PREFIX SK_SERVICE_PID
trap sk_cleanup EXIT
trap 'exit 1' INT TERM HUP

# -noreset: the monitors belong to the server's state, which a reset after the last client (each
# xrandr call) would drop.
sk_start_xvfb 3104x1112x24 -noreset || exit 1
xrandr --setmonitor '*PRIMARY' 1024/270x768/203+1280+256 screen >/dev/null &&
  xrandr --setmonitor UPPERLEFT 1280/338x1024/270+0+0 none &&
  xrandr --setmonitor LOWERRIGHT 800/211x600/158+2304+512 none ||
  { echo "xrandr could not set the monitors" >&2; exit 1; }

sk_private_prefix
"$wine" reg delete 'HKCU\Software\Wine\Explorer' /v Desktop /f >/dev/null 2>&1
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v UseXRandR /t REG_SZ /d N /f >/dev/null 2>&1 ||
  { echo "could not turn Wine's XRandR use off" >&2; exit 1; }
# The desktop process started with the old settings and keeps its monitors: a fresh server and
# desktop, started on /dev/null as sk_start_desktop does.
wineserver -k >/dev/null 2>&1
wineserver -w >/dev/null 2>&1
wineserver -p >/dev/null 2>&1
"$wine" cmd /c exit >/dev/null 2>&1

# In the background: a signal then ends the wait at once, and the trap ends everything.
SK_MONITORS=1 "$wine" "$@" &
wait $!
