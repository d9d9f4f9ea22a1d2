#!/usr/bin/env bash
# Installs what is missing, builds, and starts the front end on the simulated
# relay. Extra arguments go to the front end (e.g. --no-splash).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh -DVQ_BUILD_TESTS=OFF -DVQ_BUILD_BENCH=OFF
exec build/vorquel-frontend --port sim --connect "$@"
