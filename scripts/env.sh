# Sourced by the Makefile's scripts: where the cache, the Wine prefix and the test build live.
SK_CACHE=${SK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/slatekeeper}
if /usr/lib/wine/wine --version >/dev/null 2>&1; then SK_TEST_ARCH=i686; SK_WINE=/usr/lib/wine/wine
else SK_TEST_ARCH=x86_64; SK_WINE=/usr/lib/wine/wine64; fi
export WINEPREFIX=${WINEPREFIX:-$SK_CACHE/wineprefix-$SK_TEST_ARCH}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml=;winealsa.drv,winepulse.drv,wineoss.drv=d"
export SK_CACHE SK_TEST_ARCH SK_WINE

# Starts a private Xvfb on a free display number and exports DISPLAY; sets SK_XVFB_PID.
sk_start_xvfb() {
  local n
  for n in $(seq 90 140); do
    [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] && continue
    Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    SK_XVFB_PID=$!
    for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.1; done
    if kill -0 $SK_XVFB_PID 2>/dev/null; then export DISPLAY=:$n; return 0; fi
  done
  echo "no free display for Xvfb" >&2
  return 1
}
