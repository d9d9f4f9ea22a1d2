#!/usr/bin/env bash
# Screenshots of every page at 100, 150 and 200 %, on a 1366x768 laptop screen
# and a 3840x2160 one, and with larger text, made headless by the scaling test:
#   OUTDIR/<case>/<nn>-<page>.png        the window as it shows the page
#   OUTDIR/<case>/<nn>-<page>-whole.png  a page that scrolls, all of it
# <case> is laptop-100, laptop-150, laptop-200, 4k-100, 4k-150, 4k-200,
# laptop-100-text-150 or 4k-100-text-200; CASE (a glob) picks some of them.
# The exit status is the test's: non-zero when a caption is cut off, a control
# lies over another or the window does not fit (the list is printed).
#
#   bash scripts/scaling-screenshots.sh shots             # every case
#   bash scripts/scaling-screenshots.sh shots 'laptop-*'  # the laptop screen only
#
# Builds the test program when it is missing (BUILD_DIR, default build/).
set -euo pipefail
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 OUTDIR [CASE]" >&2
  exit 2
fi
mkdir -p "$1"
out="$(cd "$1" && pwd)"
filter="${2:-*}"
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"

generator=()
[ -f "$build/CMakeCache.txt" ] || generator=(-G Ninja -DCMAKE_BUILD_TYPE=None)
cmake -S . -B "$build" "${generator[@]}" -DVQ_BUILD_TESTS=ON > /dev/null
cmake --build "$build" --target vq_tests_scale --parallel "${JOBS:-$(nproc)}"

cd "$build/tests"
status=0
VQ_SCREENSHOTS="$out" QT_QPA_PLATFORM="offscreen:configfile=scale-screens.json" \
  ./vq_tests_scale --gtest_filter="Screens/ScalingTest.*/${filter//-/_}" || status=$?
echo "screenshots in $out"
exit "$status"
