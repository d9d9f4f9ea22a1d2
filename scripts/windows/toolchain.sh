#!/usr/bin/env bash
# Prepares everything the Windows build needs, from Debian's archive only:
# the MinGW-w64 cross compiler, Wine and NSIS; Qt 6.4.2 (qtbase from Debian's
# source package, Qt Serial Port from ../shared/vendor/) cross-built as shared
# libraries; libsodium and GoogleTest cross-built from Debian's sources.
# Everything lands in ${XDG_CACHE_HOME:-~/.cache}/vorquel-win, never in the
# checkout. Each step is skipped when already done and prints how long it took.
#
#   JOBS=N       parallel compile jobs (default: all cores)
#   VQ_VENDOR    folder holding qtserialport-6.4.2.tar.gz (default: ../shared/vendor beside the checkout)
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/vorquel-win"
prefix="$cache/qt-6.4.2-mingw"
src="$cache/src"
vendor="${VQ_VENDOR:-$here/../shared/vendor}"
jobs="${JOBS:-$(nproc)}"
toolchain="$here/cmake/mingw-w64-x86_64.cmake"
qtver=6.4.2
mkdir -p "$cache" "$src"

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

# step NAME COMMAND...: runs COMMAND unless NAME's stamp exists; prints the time.
step() {
  local name="$1"; shift
  local stamp="$cache/.done-$name"
  if [ -e "$stamp" ]; then
    echo "== $name: already done"
    return
  fi
  echo "== $name"
  local t0=$SECONDS
  "$@"
  touch "$stamp"
  echo "== $name: done in $((SECONDS - t0)) s"
}

packages() {
  local want=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
              wine wine64 nsis dpkg-dev cmake ninja-build make autoconf automake libtool pkg-config perl python3 librsvg2-bin icoutils
              qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libgtest-dev googletest) missing=()
  for p in "${want[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# Source packages: a deb-src entry for each deb entry of Debian's own sources.
deb_src() {
  local list=/etc/apt/sources.list.d/vorquel-deb-src.sources
  if [ ! -e "$list" ]; then
    if [ -e /etc/apt/sources.list.d/debian.sources ]; then
      sed -n '/^Types:/,/^$/p' /etc/apt/sources.list.d/debian.sources |
        sed 's/^Types:.*/Types: deb-src/' | $sudo tee "$list" >/dev/null
    else
      grep -h '^deb http' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
        $sudo tee /etc/apt/sources.list.d/vorquel-deb-src.list >/dev/null
      $sudo ln -sf vorquel-deb-src.list "$list"
    fi
  fi
  $sudo apt-get update -qq
}

# fetch_source PACKAGE[=VERSION]: unpacks Debian's source of PACKAGE into $src.
fetch_source() {
  [ -e /etc/apt/sources.list.d/vorquel-deb-src.sources ] || deb_src
  (cd "$src" && apt-get source -qq --download-only "$1" && dpkg-source -x --no-check "${1%%=*}"_*.dsc)
}

# The same Debian revision as the installed host tools.
qtbase_source() { fetch_source "qt6-base=$(dpkg-query -W -f='${Version}' qt6-base-dev)"; }

serialport_source() {
  local tar="$vendor/qtserialport-$qtver.tar.gz"
  [ -e "$tar" ] || { echo "missing $tar (set VQ_VENDOR)" >&2; return 1; }
  rm -rf "$src/qtserialport-$qtver"
  mkdir -p "$src/qtserialport-$qtver"
  tar -xzf "$tar" -C "$src/qtserialport-$qtver" --strip-components=1
}

qtbase_dir() { find "$src" -maxdepth 1 -type d -name 'qt6-base-*' -print -quit; }

qtbase_configure() {
  rm -rf "$cache/build-qtbase"
  cmake -S "$(qtbase_dir)" -B "$cache/build-qtbase" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DVQ_WINE_EMULATOR=OFF \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_opengl=OFF -DFEATURE_dbus=OFF \
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_testlib=ON \
    -DFEATURE_tabletevent=OFF -DFEATURE_dynamicgl=OFF
}

qtbase_build() { cmake --build "$cache/build-qtbase" --parallel "$jobs"; }
qtbase_install() { cmake --install "$cache/build-qtbase"; }

serialport_build() {
  rm -rf "$cache/build-qtserialport"
  "$prefix/bin/qt-cmake" -S "$src/qtserialport-$qtver" -B "$cache/build-qtserialport" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
  cmake --build "$cache/build-qtserialport" --parallel "$jobs"
  cmake --install "$cache/build-qtserialport"
}

# libsodium (password hashing) from Debian's source package.
sodium_source() { fetch_source libsodium; }
sodium_build() {
  local dir
  dir="$(find "$src" -maxdepth 1 -type d -name 'libsodium-*' -print -quit)"
  # Debian's source is the repository's tree: no generated configure script.
  [ -x "$dir/configure" ] || (cd "$dir" && autoreconf -fi >/dev/null 2>&1)
  rm -rf "$cache/build-libsodium"
  mkdir -p "$cache/build-libsodium"
  (cd "$cache/build-libsodium" &&
    "$dir/configure" --host=x86_64-w64-mingw32 --prefix="$prefix" --disable-static --enable-shared \
      CC=x86_64-w64-mingw32-gcc-posix --quiet &&
    make -s -j"$jobs" && make -s install)
}

# GoogleTest from the source Debian ships in /usr/src/googletest.
gtest_build() {
  rm -rf "$cache/build-googletest"
  cmake -S /usr/src/googletest -B "$cache/build-googletest" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DVQ_WINE_EMULATOR=OFF -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_GMOCK=ON -DBUILD_SHARED_LIBS=OFF
  cmake --build "$cache/build-googletest" --parallel "$jobs"
  cmake --install "$cache/build-googletest"
}

t_all=$SECONDS
echo "== packages"; t0=$SECONDS; packages; echo "== packages: done in $((SECONDS - t0)) s"
step qtbase-source qtbase_source
step qtserialport-source serialport_source
step qtbase-configure qtbase_configure
step qtbase-build qtbase_build
step qtbase-install qtbase_install
step qtserialport serialport_build
step libsodium-source sodium_source
step libsodium sodium_build
step googletest gtest_build
echo "== all done in $((SECONDS - t_all)) s; Qt for Windows in $prefix"
