#!/usr/bin/env bash
# Cross-builds the front end and its test programs for 64-bit Windows against
# the Qt that scripts/windows/toolchain.sh prepared, then the NSIS installer
# vorquel-frontend-<version>-win64.exe. Nothing is downloaded. The build folder
# is ${XDG_CACHE_HOME:-~/.cache}/vorquel-win/build-frontend (or $BUILD_DIR);
# extra arguments go to CMake.
#
#   JOBS=N   parallel compile jobs (default: all cores)
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/vorquel-win"
prefix="$cache/qt-6.4.2-mingw"
build="${BUILD_DIR:-$cache/build-frontend}"
jobs="${JOBS:-$(nproc)}"

if [ ! -e "$prefix/lib/cmake/Qt6SerialPort/Qt6SerialPortConfig.cmake" ] ||
   [ ! -e "$prefix/lib/pkgconfig/libsodium.pc" ] || [ ! -e "$prefix/lib/cmake/GTest/GTestConfig.cmake" ]; then
  echo "No Windows Qt in $prefix: run scripts/windows/toolchain.sh first" >&2
  exit 2
fi

timed() {
  local name="$1"; shift
  echo "== $name"
  local t0=$SECONDS
  "$@"
  echo "== $name: done in $((SECONDS - t0)) s"
}

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

configure() {
  cmake -S "$here" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" -DVQ_WIN_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" -DVQ_BUILD_TESTS=ON -DVQ_BUILD_BENCH=OFF \
    "${launcher[@]}" "$@"
}
compile() { cmake --build "$build" --parallel "$jobs"; }
package() {
  (cd "$build" && cpack -G NSIS -B "$build/package" >/dev/null)
  ls -l "$build"/package/vorquel-frontend-*-win64.exe
}

t_all=$SECONDS
if [ -e "$build/build.ninja" ] && [ $# -eq 0 ]; then
  echo "== configure: already done"
else
  timed configure configure "$@"
fi
timed build compile
# The installer is remade only when something it packs is newer.
installer="$(ls "$build"/package/vorquel-frontend-*-win64.exe 2>/dev/null | head -n1 || true)"
if [ -n "$installer" ] && [ -z "$(find "$build" "$here/resources" "$here/cmake" \
     \( -path "$build/package" -o -path "$build/tests" -o -path '*/CMakeFiles' \) -prune -o \
     -type f ! -name '.ninja_*' -newer "$installer" -print -quit)" ]; then
  echo "== installer: already done ($installer)"
else
  timed installer package
fi
echo "== all done in $((SECONDS - t_all)) s"
