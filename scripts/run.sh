#!/usr/bin/env bash
# Installs what is missing, builds a release build and starts the application.
# Without a display (a headless machine) the application runs under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNELVOX_TESTS=OFF
cmake --build "$build" -j "$(nproc)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "$build/src/nelvox" "$@"
fi
exec "$build/src/nelvox" "$@"
