#!/usr/bin/env bash
# Builds an optimised build with the benchmarks and runs them all (or those matching $1).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNELVOX_TESTS=OFF -DNELVOX_BENCH=ON
cmake --build "$build" -j "$(nproc)"

filter="${1:-.}"
for bench in "$build"/bench/*_bench; do
  "$bench" --benchmark_filter="$filter"
done
