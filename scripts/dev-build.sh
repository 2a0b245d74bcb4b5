#!/usr/bin/env bash
# The build for editing: the test build's configuration (sanitizers on, Debug) without unity
# groups, in build/dev, so that an edit of one source recompiles that file only (a unity group
# recompiles its 16 files). A clean build compiles every file alone and takes longer than
# scripts/test.sh's; the compiler cache keeps what it compiled for the next time.
#
#   scripts/dev-build.sh [target...]     e.g. scripts/dev-build.sh features_tests
#
# JOBS sets the parallel jobs (default: every core); arguments after -- go to CMake's configure.
# Run the tests as scripts/test.sh does, with --test-dir build/dev; there CTest also runs
# header_alone, the check that every header compiles on its own (scripts/check_headers.py).
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/dev
jobs=${JOBS:-$(nproc)}
targets=()
while (($#)); do
  if [[ $1 == -- ]]; then
    shift
    break
  fi
  targets+=(--target "$1")
  shift
done
cmake -S . -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  -DNELVOX_SANITIZE=ON \
  -DNELVOX_TESTS=ON \
  -DNELVOX_BENCH=OFF \
  -DNELVOX_UNITY_BUILD=OFF \
  -DNELVOX_HEADER_CHECK=ON \
  "$@"
cmake --build "$build" -j "$jobs" "${targets[@]}"
