# Sourced by the Makefile's scripts: where the cache, the Wine prefix and the test build live.
SK_CACHE=${SK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/slatekeeper}
if /usr/lib/wine/wine --version >/dev/null 2>&1; then SK_TEST_ARCH=i686; SK_WINE=/usr/lib/wine/wine
else SK_TEST_ARCH=x86_64; SK_WINE=/usr/lib/wine/wine64; fi
export WINEPREFIX=${WINEPREFIX:-$SK_CACHE/wineprefix-$SK_TEST_ARCH}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml=;winealsa.drv,winepulse.drv,wineoss.drv=d"
export SK_CACHE SK_TEST_ARCH SK_WINE
# Compiler cache shared by every checkout of this machine: paths under the checkout are hashed
# relative to it, so a fresh clone of a commit built before compiles nothing again.
export CCACHE_DIR=${CCACHE_DIR:-$SK_CACHE/ccache}
export CCACHE_BASEDIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}

# Starts a private Xvfb on a free display number and exports DISPLAY; sets SK_XVFB_PID.
# Usage: sk_start_xvfb [WxHxD [more Xvfb options...]] (default $SK_XVFB_SCREEN, else one 1280x1024 screen).
sk_start_xvfb() {
  local n size=${1:-${SK_XVFB_SCREEN:-1280x1024x24}}
  shift $(($# > 0))
  for n in $(seq 90 140); do
    [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] && continue
    # No key auto-repeat: on a busy machine the gap between a synthetic press and its release can
    # pass the repeat delay, and a repeated Home or Pause toggles a run a second time.
    Xvfb :$n -screen 0 "$size" -nolisten tcp -ardelay 60000 -arinterval 60000 "$@" >/dev/null 2>&1 &
    SK_XVFB_PID=$!
    # The display is ours when its lock names our server: one started at the same moment by another
    # run may have taken the number, and then ours ends.
    for _ in $(seq 50); do
      sk_xvfb_owns $n && [ -e /tmp/.X11-unix/X$n ] && break
      kill -0 $SK_XVFB_PID 2>/dev/null || break
      sleep 0.1
    done
    if sk_xvfb_owns $n && kill -0 $SK_XVFB_PID 2>/dev/null; then export DISPLAY=:$n; return 0; fi
    kill $SK_XVFB_PID 2>/dev/null
  done
  echo "no free display for Xvfb" >&2
  return 1
}

sk_xvfb_owns() { [ "$(tr -d ' \n' 2>/dev/null <"/tmp/.X$1-lock")" = "$SK_XVFB_PID" ]; }

# Gives this run a private copy of the cached prefix (hard links, registry files copied), so runs on
# different displays never share a wineserver or a virtual desktop. Removed by sk_cleanup.
sk_private_prefix() {
  local base=$WINEPREFIX
  SK_RUN_PREFIX=$(mktemp -d "$SK_CACHE/run-prefix.XXXXXX")
  cp -al "$base/." "$SK_RUN_PREFIX/"
  local f
  for f in "$SK_RUN_PREFIX"/*.reg; do cp --remove-destination "$base/$(basename "$f")" "$f"; done
  rm -f "$SK_RUN_PREFIX/.update-timestamp.lock"
  export WINEPREFIX=$SK_RUN_PREFIX
}

sk_cleanup() {
  if [ -n "${SK_SERVICE_PID:-}" ]; then
    kill "$SK_SERVICE_PID" 2>/dev/null && wait "$SK_SERVICE_PID" 2>/dev/null
    rm -f "${SK_SERVICE_READY:-}"
  fi
  if [ -n "${SK_RUN_PREFIX:-}" ]; then
    WINEPREFIX=$SK_RUN_PREFIX wineserver -k >/dev/null 2>&1 || true
    rm -rf "$SK_RUN_PREFIX"
  fi
  [ -n "${SK_XVFB_PID:-}" ] && kill "$SK_XVFB_PID" 2>/dev/null
  return 0
}

# A display, a private prefix, its wineserver and its desktop, all ended by sk_cleanup on exit.
# Wine's service processes and the desktop outlive the program that started them and inherit its
# output: they start here, on /dev/null, or a runner reading a program's output would wait forever.
sk_wine_session() {
  sk_start_xvfb || return 1
  sk_private_prefix
  trap sk_cleanup EXIT
  sk_start_desktop
}

# The current prefix's persistent wineserver and its desktop on $DISPLAY; returns once Wine answers.
sk_start_desktop() {
  # Another size (a benchmark's) goes into the private prefix's registry too: whichever Wine process
  # comes first makes the desktop, at the size the registry holds.
  if [ -n "${SK_DESKTOP_SIZE:-}" ] && [ -n "${SK_RUN_PREFIX:-}" ]; then
    sed -i "s/^\"Default\"=\"[0-9]*x[0-9]*\"/\"Default\"=\"$SK_DESKTOP_SIZE\"/" "$SK_RUN_PREFIX/user.reg"
  fi
  wineserver -p >/dev/null 2>&1 || true
  "$SK_WINE" explorer /desktop=Default,"${SK_DESKTOP_SIZE:-1280x1024}" >/dev/null 2>&1 &
  local _
  for _ in $(seq 100); do "$SK_WINE" cmd /c exit >/dev/null 2>&1 && break; sleep 0.1; done
}

# Several sessions side by side for the Wine layers: session i has its own display, prefix, wineserver,
# desktop and test service, and its variables in $SK_SESSIONS_DIR/<i>.env. Each test takes a free
# session for itself (scripts/wine-test.sh locks its file), so tests that wait mostly on timers and
# windows overlap without sharing a desktop, focus or pointer. The first session also
# stays in this shell's environment for test discovery and hand runs. Everything ends on exit.
sk_sessions() {
  local n=$1 i base=$WINEPREFIX
  SK_SESSIONS_DIR=$(mktemp -d /tmp/sk-sessions.XXXXXX)
  SK_SESSION_PIDS=() SK_SESSION_PREFIXES=()
  trap sk_sessions_cleanup EXIT
  for ((i = n - 1; i >= 0; i--)); do
    export WINEPREFIX=$base
    unset SK_XVFB_PID SK_RUN_PREFIX SK_SERVICE_PID
    sk_start_xvfb || return 1
    sk_private_prefix
    SK_SESSION_PIDS+=("$SK_XVFB_PID") SK_SESSION_PREFIXES+=("$SK_RUN_PREFIX")
    sk_start_desktop
    trap - EXIT
    sk_test_service || return 1
    SK_SESSION_PIDS+=("$SK_SERVICE_PID")
    rm -f "$SK_SERVICE_READY"
    trap sk_sessions_cleanup EXIT
    printf 'export DISPLAY=%q WINEPREFIX=%q SK_SERVICE_PORT=%q SK_SERVICE_TLS_PORT=%q\n' \
      "$DISPLAY" "$WINEPREFIX" "$SK_SERVICE_PORT" "$SK_SERVICE_TLS_PORT" >"$SK_SESSIONS_DIR/$i.env"
  done
  export SK_SESSIONS_DIR SK_XVFB_PID
}

sk_sessions_cleanup() {
  local p
  for p in "${SK_SESSION_PIDS[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${SK_SESSION_PREFIXES[@]}"; do WINEPREFIX=$p wineserver -k >/dev/null 2>&1; rm -rf "$p"; done
  rm -rf "$SK_SESSIONS_DIR"
  return 0
}

# Starts the local test service (tests/service) on free ports and exports them to the tests:
# SK_SERVICE_PORT (http) and SK_SERVICE_TLS_PORT (https, self-signed). Ended by sk_cleanup.
sk_test_service() {
  [ -n "${SK_SERVICE_PID:-}" ] && kill -0 "$SK_SERVICE_PID" 2>/dev/null && return 0
  local here _
  here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  SK_SERVICE_READY=$(mktemp -u /tmp/sk-service.XXXXXX.json)
  python3 "$here/tests/service/service.py" --ready-file "$SK_SERVICE_READY" >/dev/null 2>&1 &
  SK_SERVICE_PID=$!
  trap sk_cleanup EXIT
  for _ in $(seq 100); do [ -s "$SK_SERVICE_READY" ] && break; sleep 0.1; done
  if [ ! -s "$SK_SERVICE_READY" ]; then echo "the test service did not start" >&2; return 1; fi
  SK_SERVICE_PORT=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["http"])' "$SK_SERVICE_READY")
  SK_SERVICE_TLS_PORT=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["https"])' "$SK_SERVICE_READY")
  export SK_SERVICE_PORT SK_SERVICE_TLS_PORT
}

# The runner's line about test processes that Wine never started and that were run once more
# (scripts/wine-test.sh notes each in the file given); nothing when there were none.
sk_retry_summary() {
  [ -s "$1" ] || return 0
  local n names
  n=$(wc -l <"$1")
  names=$(cut -f1 "$1" | paste -sd, - | sed 's/,/, /g')
  if [ "$n" -eq 1 ]; then echo "retried 1 test process that never started: $names"
  else echo "retried $n test processes that never started: $names"; fi
}
