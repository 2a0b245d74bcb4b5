#!/usr/bin/env bash
# Installs what is missing, builds the test build (sanitizers on) and runs the whole suite.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build=build/test
jobs=$(nproc)
cmake -S . -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  -DNELVOX_SANITIZE=ON \
  -DNELVOX_TESTS=ON \
  -DNELVOX_WERROR=ON \
  -DNELVOX_BENCH=OFF
cmake --build "$build" -j "$jobs"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Each test runs once: a test that fails now and then is a fault to mend, not to retry.
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 300
