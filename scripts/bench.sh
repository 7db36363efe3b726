#!/usr/bin/env bash
# Builds the release preset and runs every benchmark once, one after the other, so that all
# figures come from one build and one sitting. TOLVAR_BENCH_CPUS pins them (e.g. "2,3"),
# TOLVAR_BENCH_ROUNDS sets the rounds of the interleaved comparisons, TOLVAR_BENCH_LOAD_CPUS the
# CPUs of the API benchmark's load generator (e.g. "10,11"); the names given as
# arguments run only those benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset release >/dev/null
cmake --build --preset release -j "${TOLVAR_JOBS:-$(nproc)}"

pin=()
if [[ -n "${TOLVAR_BENCH_CPUS:-}" ]]; then
    pin=(taskset -c "$TOLVAR_BENCH_CPUS")
fi
if [[ $# -gt 0 ]]; then
    benchmarks=("$@")
else
    # The helper programs the benchmarks start, which serve or wait until they are stopped.
    mapfile -t benchmarks < <(cd build/release/bin && ls bench_* |
        grep -v -e '^bench_minimal_window$' -e '^bench_minimal_core$' -e '^bench_static_body$')
fi
for benchmark in "${benchmarks[@]}"; do
    echo "=== $benchmark"
    "${pin[@]}" "build/release/bin/$benchmark"
done
