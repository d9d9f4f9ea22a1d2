#!/bin/sh
# Builds the link fuzz target with clang (ASan, UBSan, libFuzzer) and runs it for
# a bounded time on a copy of the seed corpus. Exits non-zero when it finds a
# crash; the reproducer is left in $FUZZ_BUILD_DIR/fuzz-artifacts.
#
#   FUZZ_SECONDS  run time (default 60)
#   FUZZ_BUILD_DIR build folder (default build-fuzz)
#   JOBS          parallel compile jobs (default: all cores)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-"$root/build-fuzz"}
seconds=${FUZZ_SECONDS:-60}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

# clang and its fuzzer runtime (Debian: clang, libclang-rt-14-dev).
if ! command -v clang++ >/dev/null 2>&1 ||
    ! echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' |
        clang++ -x c++ -fsanitize=fuzzer -o /dev/null - >/dev/null 2>&1; then
    if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
        apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends clang libclang-rt-14-dev
    else
        echo "fuzz.sh: clang++ with -fsanitize=fuzzer is needed (apt-get install clang libclang-rt-14-dev)" >&2
        exit 2
    fi
fi

launcher=""
if command -v ccache >/dev/null 2>&1; then
    launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
fi
cmake -S "$root" -B "$build" -G Ninja $launcher -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVQ_BUILD_FUZZ=ON -DVQ_BUILD_TESTS=OFF -DVQ_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target fuzz_link -j "$jobs"

# The seed corpus stays as it is in the repository; new inputs go to a copy.
work="$build/fuzz-corpus"
artifacts="$build/fuzz-artifacts"
mkdir -p "$work" "$artifacts"
cp "$root"/fuzz/corpus/* "$work"/

# Qt keeps some allocations until exit that LeakSanitizer reports as leaks;
# memory errors and undefined behaviour still stop the run.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
export QT_QPA_PLATFORM=offscreen

status=0
"$build/fuzz/fuzz_link" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=4096 \
    -artifact_prefix="$artifacts/" -print_final_stats=1 "$work" || status=$?
if [ "$status" -ne 0 ]; then
    echo "fuzz.sh: fuzz_link failed (exit $status); reproducers:" >&2
    ls -l "$artifacts" >&2
fi
exit "$status"
