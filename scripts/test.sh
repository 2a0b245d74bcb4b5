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
  -DNELVOX_BENCH=ON
cmake --build "$build" -j "$jobs"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# A test that fails runs once more: now and then Qt 6.4's network thread crashes a test process
# at exit, after its tests have passed (the application object is already gone). A test that
# fails twice fails the run.
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 300 --repeat until-pass:2
