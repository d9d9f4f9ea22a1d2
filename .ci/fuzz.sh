#!/bin/sh
# Fuzzes every target in the sanitizer build (see .ci/sanitize.sh) for a bounded
# time each, on a copy of its seed corpus. Exits non-zero when a target finds a
# crash; the reproducer is left in $SAN_BUILD_DIR/fuzz-artifacts.
#
#   FUZZ_SECONDS   run time of each target (default 60)
#   SAN_BUILD_DIR  build folder (default build-san)
#   JOBS           parallel compile jobs (default: all cores)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/.ci/san-config.sh"
seconds=${FUZZ_SECONDS:-60}
san_configure

export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
export QT_QPA_PLATFORM=offscreen

status=0
for target in fuzz_link fuzz_settings; do
    [ -d "$root/fuzz/corpus_${target#fuzz_}" ] || [ "$target" = fuzz_link ] || continue
    cmake --build "$SAN_BUILD_DIR" --target "$target" -j "$JOBS"
    corpus="$root/fuzz/corpus"
    [ "$target" = fuzz_link ] || corpus="$root/fuzz/corpus_${target#fuzz_}"
    # The seed corpus stays as it is in the repository; new inputs go to a copy.
    work="$SAN_BUILD_DIR/fuzz-corpus-$target"
    artifacts="$SAN_BUILD_DIR/fuzz-artifacts"
    mkdir -p "$work" "$artifacts"
    cp "$corpus"/* "$work"/
    s=0
    "$SAN_BUILD_DIR/fuzz/$target" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=4096 \
        -artifact_prefix="$artifacts/$target-" -print_final_stats=1 "$work" || s=$?
    if [ "$s" -ne 0 ]; then
        echo "fuzz.sh: $target failed (exit $s); reproducers:" >&2
        ls -l "$artifacts" >&2
        status=$s
    fi
done
exit "$status"
