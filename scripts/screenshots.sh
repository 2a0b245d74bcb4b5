#!/usr/bin/env bash
# Draws every screenshot of the view tests again into docs/screenshots (or the folder given),
# with the test build of scripts/test.sh (built here if missing or out of date). It runs the
# whole views_tests suite, in its parts and in parallel, with NELVOX_SCREENSHOTS_DIR set: every
# test that shoots writes its pictures, whatever its name. Re-renders are byte-equal, so
# `git status docs/screenshots` then lists only pictures that changed. The `*_xvfb.png` pictures
# are taken by hand (scripts/run.sh under Xvfb) and left alone.
set -euo pipefail
cd "$(dirname "$0")/.."

out=$(realpath -m "${1:-docs/screenshots}")
mkdir -p "$out"
build=build/test
jobs=$(nproc)
cmake -S . -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  -DNELVOX_SANITIZE=ON \
  -DNELVOX_TESTS=ON \
  -DNELVOX_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target views_tests

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
NELVOX_SCREENSHOTS_DIR="$out" ctest --test-dir "$build" -R '^views_tests' --output-on-failure \
  -j "$jobs" --timeout 900
