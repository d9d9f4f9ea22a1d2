#!/bin/sh
# Builds the benchmarks in Release in their own folder and runs them
# (vq_bench_settings first, then vq_bench).
#   bench/run.sh [vq_bench options, e.g. --idle-seconds 10 --runs 5]
# Every benchmark program is built and run, one after another.
# BUILD_DIR (default build-bench) and JOBS (default 1) can be set.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-"$root/build-bench"}
launcher=""
if command -v ccache >/dev/null 2>&1; then
    launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
fi
cmake -S "$root" -B "$build" -G Ninja $launcher -DCMAKE_BUILD_TYPE=Release \
    -DVQ_BUILD_TESTS=OFF -DVQ_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target vq_bench vq_bench_recorder vq_bench_monitor vq_bench_service vq_bench_settings \
    vq_bench_audit_compare vq_bench_audit vq_bench_startup vq_bench_connect vq_bench_compare vq_bench_live \
    -j "${JOBS:-1}"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
# Link, idle CPU, connect upload and event downloads.
"$build/bench/vq_bench" "$@"
# The recorder: appending samples, repainting, memory over hours.
"$build/bench/vq_bench_recorder"
# What the link monitor costs (closed and open).
"$build/bench/vq_bench_monitor"
# The service pages: spectrum transform and tick, sequence timing.
"$build/bench/vq_bench_service"
# Settings files: open, validate and apply; build and save.
"$build/bench/vq_bench_settings"
# The audit's template comparison pass alone.
"$build/bench/vq_bench_audit_compare"
# Two settings files compared, the compare window, a 1400-event file in its view.
"$build/bench/vq_bench_compare"
# A whole audit on the paced simulated relay, 10 and 1400 events.
"$build/bench/vq_bench_audit"
# Start to the main window shown and idle, and a bare window for scale; then
# whole processes from exec to first idle beside a bare program, by turns.
"$build/bench/vq_bench_startup"
"$build/bench/vq_bench_startup" --bare
"$build/bench/vq_bench_startup" --exec 15
# A records fed to the real window, beside the dispatch micro-benchmark.
"$build/bench/vq_bench_live"
# Connect over a pseudo-terminal, worst of 30 runs, the relay in its own process.
"$build/bench/vq_bench_connect"
