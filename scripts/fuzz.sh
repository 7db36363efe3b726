#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan and UBSan) and runs each for a short while.
# Seconds per target: first argument, default 30.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}

cmake --preset fuzz
mapfile -t targets < <(sed -n 's/^tolvar_add_fuzzer(\([a-z_]*\).*/\1/p' fuzz/CMakeLists.txt)
cmake --build --preset fuzz -j "${TOLVAR_JOBS:-$(nproc)}" --target "${targets[@]}"

corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
for target in "${targets[@]}"; do
    mkdir -p "$corpus/$target"
    echo "fuzz: $target for ${seconds}s"
    if ! "build/fuzz/bin/$target" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$corpus/" "$corpus/$target" >"$corpus/$target.log" 2>&1; then
        cat "$corpus/$target.log"
        echo "fuzz: $target failed; the crashing input is printed above"
        exit 1
    fi
    grep -E '^(Done|stat::number_of_executed_units)' "$corpus/$target.log" || true
done
