#!/usr/bin/env bash
# Sets up the machine, then configures, builds (into build/<preset>/) and runs every test with
# one preset: dev (a debug build) unless another is named: asan, tsan, release.
# TOLVAR_JOBS limits the parallel build and test jobs (default: one per processor).
# TOLVAR_TEST_OUTPUT=full shows ctest's line for every test instead of a progress line.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-dev}
jobs=${TOLVAR_JOBS:-$(nproc)}

scripts/setup.sh
cmake --preset "$preset"
cmake --build --preset "$preset" -j "$jobs"
if [[ "${TOLVAR_TEST_OUTPUT:-}" == full ]]; then
    ctest --preset "$preset" -j "$jobs"
else
    ctest --preset "$preset" -j "$jobs" | scripts/ctest-brief.sh
fi
