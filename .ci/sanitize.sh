#!/bin/sh
# Builds the test suite and the fuzz targets once with clang's AddressSanitizer,
# UndefinedBehaviorSanitizer and fuzzer coverage, and runs the test suite in it.
# .ci/fuzz.sh then fuzzes in the same build folder.
#
#   SAN_BUILD_DIR  build folder (default build-san)
#   SAN_TESTS      ctest -R pattern of the test programs to run (default: all)
#   JOBS           parallel compile jobs (default: all cores)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/.ci/san-config.sh"
san_configure
cmake --build "$SAN_BUILD_DIR" -j "$JOBS"

# Qt keeps some allocations until exit that LeakSanitizer would report.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
cd "$SAN_BUILD_DIR"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$JOBS" --timeout 600 ${SAN_TESTS:+-R "$SAN_TESTS"}
