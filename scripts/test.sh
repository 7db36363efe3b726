#!/usr/bin/env bash
# Sets up the machine, then configures, builds and runs every test with one preset
# (dev unless another is named: asan, tsan, release).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-dev}
jobs=$(nproc)

scripts/setup.sh
cmake --preset "$preset"
cmake --build --preset "$preset" -j "$jobs"
ctest --preset "$preset" -j "$jobs"
