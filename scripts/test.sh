#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD_TYPE="${BUILD_TYPE:-None}" bash scripts/build.sh -DVQ_BUILD_TESTS=ON -DVQ_BUILD_BENCH=OFF
cd "${BUILD_DIR:-build}"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "${JOBS:-$(nproc)}" --timeout 300
