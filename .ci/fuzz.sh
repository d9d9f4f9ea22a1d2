#!/bin/sh
# Builds the fuzz targets with clang (ASan, UBSan, libFuzzer) and runs each for a
# bounded time on a copy of its seed corpus: fuzz_link (bytes from the line) and
# fuzz_settings (bytes read as a settings file). Exits non-zero when one finds a
# crash; the reproducer is left in $FUZZ_BUILD_DIR/fuzz-artifacts.
#
#   FUZZ_SECONDS  total run time, shared by the targets (default 60)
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
cmake --build "$build" --target fuzz_link fuzz_settings -j "$jobs"

# The seed corpora stay as they are in the repository; new inputs go to copies.
artifacts="$build/fuzz-artifacts"
mkdir -p "$artifacts"

# Qt keeps some allocations until exit that LeakSanitizer reports as leaks;
# memory errors and undefined behaviour still stop the run.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
export QT_QPA_PLATFORM=offscreen

each=$((seconds / 2))
[ "$each" -gt 0 ] || each=1
status=0
run() { # target seed-folder
    work="$build/$1-corpus"
    mkdir -p "$work"
    cp "$root/fuzz/$2"/* "$work"/
    s=0
    "$build/fuzz/$1" -max_total_time="$each" -timeout=5 -rss_limit_mb=4096 \
        -artifact_prefix="$artifacts/$1-" -print_final_stats=1 "$work" || s=$?
    if [ "$s" -ne 0 ]; then
        echo "fuzz.sh: $1 failed (exit $s); reproducers:" >&2
        ls -l "$artifacts" >&2
        status=$s
    fi
}
run fuzz_link corpus
run fuzz_settings corpus_settings
exit "$status"
