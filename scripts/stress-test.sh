#!/usr/bin/env bash
# Runs every test of one preset (dev unless another is named: asan, tsan, release) beside a busy
# loop on every processor, as on a machine loaded with other work. TOLVAR_STRESS_ROUNDS runs the
# suite that many times in a row (default 1) and stops at the first round that fails;
# TOLVAR_STRESS_LOOPS sets the number of busy loops (default: one per processor).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-dev}
jobs=${TOLVAR_JOBS:-$(nproc)}
rounds=${TOLVAR_STRESS_ROUNDS:-1}
loops=${TOLVAR_STRESS_LOOPS:-$(nproc)}

scripts/setup.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$jobs"

busy=()
stop_busy() {
    if [[ ${#busy[@]} -gt 0 ]]; then
        kill "${busy[@]}" 2>/dev/null || true
        wait "${busy[@]}" 2>/dev/null || true
        busy=()
    fi
}
trap stop_busy EXIT
for ((i = 0; i < loops; i++)); do
    # The loops run at the tests' own priority: a niced loop would hardly load the machine.
    (while :; do :; done) &
    busy+=($!)
done
echo "Busy loops: ${#busy[@]} on $(nproc) processors"

for ((round = 1; round <= rounds; round++)); do
    echo "Round $round of $rounds ($preset)"
    started=$(date +%s)
    if ! ctest --preset "$preset" -j "$jobs" | scripts/ctest-brief.sh; then
        echo "Round $round failed after $(($(date +%s) - started)) s"
        exit 1
    fi
    echo "Round $round passed in $(($(date +%s) - started)) s"
done
