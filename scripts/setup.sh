#!/usr/bin/env bash
# One-time machine set-up: packages, cross-built libraries and a booted Wine prefix, all cached.
# A second run checks stamps and returns in seconds.
set -euo pipefail

CACHE=${SK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/slatekeeper}
SRC=$CACHE/src
HERE=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$CACHE"
# Two builds started at once (two checkouts, two make runs) must not install or cross-build together.
exec 9>"$CACHE/.setup.lock"
flock 9

say() { printf '[setup] %s\n' "$*"; }
as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }

PKGS=(g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix mingw-w64-i686-dev mingw-w64-tools
      binutils-mingw-w64-i686 g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
      binutils-mingw-w64-x86-64 libz-mingw-w64-dev wine wine32:i386 wine64 xvfb xdotool x11-utils x11-xserver-utils
      imagemagick cmake ninja-build nasm googletest libgtest-dev libgmock-dev nlohmann-json3-dev
      libpng-dev libjpeg-dev libpcre2-dev zlib1g-dev clang libclang-rt-14-dev dpkg-dev
      fonts-wqy-microhei locales python3 openssl ccache)

missing_pkgs() {
  local p
  for p in "${PKGS[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || echo "$p"
  done
}

# 1. Packages.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  say "adding the i386 architecture"
  as_root dpkg --add-architecture i386
  NEED_UPDATE=1
fi
# Source packages: derive a deb-src entry from the machine's own main archive entry.
SRCLIST=/etc/apt/sources.list.d/slatekeeper-src.sources
if [ ! -f "$SRCLIST" ]; then
  main=$(ls /etc/apt/sources.list.d/*.sources 2>/dev/null | xargs -r grep -l '^Types: *deb$' | head -n1 || true)
  if [ -n "$main" ]; then
    say "deriving $SRCLIST from $main"
    # the first stanza is the main archive; the security archive carries no source here
    awk 'BEGIN{RS="";ORS="\n\n"} NR==1' "$main" | sed 's/^Types: *deb$/Types: deb-src/' | as_root tee "$SRCLIST" >/dev/null
  elif [ -f /etc/apt/sources.list ]; then
    grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' | as_root tee /etc/apt/sources.list.d/slatekeeper-src.list >/dev/null
    as_root touch "$SRCLIST"
  fi
  NEED_UPDATE=1
fi
miss=$(missing_pkgs)
if [ -n "$miss" ] || [ -n "${NEED_UPDATE:-}" ]; then
  say "installing: $(echo $miss)"
  as_root apt-get update -qq
  if [ -n "$miss" ]; then
    DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq --no-install-recommends $miss \
      >"$CACHE/apt.log" 2>&1 || { tail -n 30 "$CACHE/apt.log"; exit 1; }
  fi
fi
if ! locale -a 2>/dev/null | grep -qi '^zh_CN.utf8$'; then
  say "generating zh_CN.UTF-8"
  as_root sed -i 's/^# *zh_CN.UTF-8 UTF-8/zh_CN.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen || echo 'zh_CN.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null
  as_root locale-gen >/dev/null
fi

# 2. Cross-built libraries, one prefix per target.
build_lib() { # name srcdir cmake-args...
  local name=$1 dir=$2; shift 2
  say "cross-building $name for $ARCH"
  rm -rf "$SRC/build-$ARCH-$name"
  { cmake -S "$dir" -B "$SRC/build-$ARCH-$name" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$HERE/cmake/mingw-$ARCH.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$DEPS" "$@" &&
    cmake --build "$SRC/build-$ARCH-$name" -j2 && cmake --install "$SRC/build-$ARCH-$name"; } \
    >"$SRC/build-$ARCH-$name.log" 2>&1 || { tail -n 30 "$SRC/build-$ARCH-$name.log"; exit 1; }
  touch "$DEPS/.$name.done"
}
fetch_src() { # source-package -> unpacked directory
  local pkg=$1 d
  mkdir -p "$SRC"
  d=$(find "$SRC" -maxdepth 1 -mindepth 1 -type d -name "$pkg-*" | head -n1)
  if [ -z "$d" ]; then
    (cd "$SRC" && apt-get source --download-only "$pkg" >"$SRC/fetch-$pkg.log" 2>&1 &&
       for f in "${pkg}"_*.dsc; do dpkg-source -x --no-check "$f" >/dev/null 2>&1 || true; done) \
      || { cat "$SRC/fetch-$pkg.log"; exit 1; }
    d=$(find "$SRC" -maxdepth 1 -mindepth 1 -type d -name "$pkg-*" | head -n1)
  fi
  [ -n "$d" ] || { echo "no source for $pkg" >&2; exit 1; }
  echo "$d"
}
for ARCH in i686 x86_64; do
  DEPS=$CACHE/deps-$ARCH
  mkdir -p "$DEPS"
  [ -f "$DEPS/.libpng.done" ] || build_lib libpng "$(fetch_src libpng1.6)" -DPNG_SHARED=OFF -DPNG_STATIC=ON \
    -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DZLIB_LIBRARY=/usr/$ARCH-w64-mingw32/lib/libz.a \
    -DZLIB_INCLUDE_DIR=/usr/$ARCH-w64-mingw32/include
  # No SIMD: its dispatch links every encoder and decoder kernel (180 KB of the exe) for pictures
  # of a few hundred pixels a side.
  [ -f "$DEPS/.libjpeg-plain.done" ] || build_lib libjpeg-plain "$(fetch_src libjpeg-turbo)" -DENABLE_SHARED=OFF \
    -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF
  [ -f "$DEPS/.pcre2.done" ] || build_lib pcre2 "$(fetch_src pcre2)" -DBUILD_SHARED_LIBS=OFF \
    -DBUILD_STATIC_LIBS=ON -DPCRE2_SUPPORT_JIT=ON -DPCRE2_BUILD_TESTS=OFF -DPCRE2_BUILD_PCRE2GREP=OFF
  [ -f "$DEPS/.gtest.done" ] || build_lib gtest /usr/src/googletest -DBUILD_GMOCK=ON -DBUILD_SHARED_LIBS=OFF
done

# 3. Wine prefix, booted once: crash dialog off, audio drivers off, every program in one virtual
# desktop (focus and window closing behave as on Windows), Chinese UI fonts mapped to an installed one.
# Wine runs the i686 build where this machine can execute 32-bit code; where it cannot (some virtual
# machines lack 32-bit user mode), the tests run the x86_64 build of the same sources under wine64.
# Decided here, once Wine is installed, with the same test as scripts/env.sh.
if /usr/lib/wine/wine --version >/dev/null 2>&1; then TEST_ARCH=i686; else TEST_ARCH=x86_64; fi
export WINEPREFIX=${WINEPREFIX:-$CACHE/wineprefix-$TEST_ARCH}
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winealsa.drv,winepulse.drv,wineoss.drv=d"
if [ $TEST_ARCH = i686 ]; then WINE=/usr/lib/wine/wine; export WINEARCH=win32; else WINE=/usr/lib/wine/wine64; export WINEARCH=win64; fi
PREFIX_VERSION=2
if [ "$(cat "$WINEPREFIX/.sk-ready" 2>/dev/null)" != "$PREFIX_VERSION" ]; then
  say "preparing the Wine prefix $WINEPREFIX"
  [ -f "$WINEPREFIX/system.reg" ] || "$WINE" wineboot -i >/dev/null 2>&1 || true
  reg() { "$WINE" reg add "$@" /f >/dev/null 2>&1; }
  reg 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0
  reg 'HKCU\Software\Wine\Explorer' /v Desktop /t REG_SZ /d Default
  reg 'HKCU\Software\Wine\Explorer\Desktops' /v Default /t REG_SZ /d 1280x1024
  for f in "Microsoft YaHei UI" "Microsoft YaHei" "SimSun" "宋体" "MS Shell Dlg" "MS Shell Dlg 2" "Tahoma"; do
    reg 'HKCU\Software\Wine\Fonts\Replacements' /v "$f" /t REG_SZ /d "WenQuanYi Micro Hei"
  done
  wineserver -w  # the registry reaches its files only when the server ends
  echo $PREFIX_VERSION >"$WINEPREFIX/.sk-ready"
fi
say "ready (cache $CACHE, tests run the $TEST_ARCH build)"
