#!/usr/bin/env bash
# Installs what is missing, builds a release build and starts the application.
# Without a display (a headless machine) the application runs under Xvfb.
#
#   scripts/run.sh [arguments of the application]
#   scripts/run.sh --local-service [arguments of the application]
#
# With --local-service it also starts the local service (tools/local_service: the service's
# stand-in with demo data, kept in ~/.local/share/nelvox-local-service) on a free port of
# 127.0.0.1, waits until it answers, starts the application pointed at it and signed in as the
# demo user (its data apart, in ~/.local/share/nelvox-local), and stops the service when the
# application ends. The demo password is made anew for every run and reaches both programs only
# through their environment. With --local-service --signed-out the application starts signed out,
# so that sign-in, registration and password recovery can be tried by hand; the verification
# codes the local service hands out are printed here as they come (a reset password of
# demo@nelvox.example replaces the run's password).
set -euo pipefail
cd "$(dirname "$0")/.."

local_service=0
signed_out=0
if [ "${1:-}" = "--local-service" ]; then
  local_service=1
  shift
  if [ "${1:-}" = "--signed-out" ]; then
    signed_out=1
    shift
  fi
fi

bash scripts/install-deps.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNELVOX_TESTS=OFF
cmake --build "$build" -j "$(nproc)"

if [ "$local_service" -eq 0 ]; then
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1600x1000x24" "$build/src/nelvox" "$@"
  fi
  exec "$build/src/nelvox" "$@"
fi

account=demo@nelvox.example
password=$(python3 -c 'import secrets; print(secrets.token_urlsafe(12))')
log=$(mktemp "${TMPDIR:-/tmp}/nelvox-local-service.XXXXXX")
NELVOX_DEMO_PASSWORD="$password" "$build/tools/local_service/nelvox-local-service" \
  --port 0 --account "$account" >"$log" 2>&1 &
service=$!

codes=""
stop_service() {
  if [ -n "$codes" ]; then
    kill -TERM "$codes" 2>/dev/null || true
  fi
  if kill -0 "$service" 2>/dev/null; then
    kill -TERM "$service"
    wait "$service" || echo "run.sh: the local service ended with $?" >&2
  fi
  cat "$log"
  rm -f "$log"
}
trap stop_service EXIT

# Its address, printed once it listens (at most 20 s: the first run seeds its data).
url=""
for _ in $(seq 200); do
  url=$(sed -n 's/^nelvox-local-service: listening on //p' "$log")
  [ -n "$url" ] && break
  if ! kill -0 "$service" 2>/dev/null; then
    echo "run.sh: the local service did not start" >&2
    exit 1
  fi
  sleep 0.1
done
if [ -z "$url" ]; then
  echo "run.sh: the local service gave no address" >&2
  exit 1
fi
# And that it answers a request of the service's own form.
python3 - "$url" <<'EOF'
import json
import sys
import urllib.request

request = urllib.request.Request(sys.argv[1] + "client/init", data=b"uid=", method="POST")
with urllib.request.urlopen(request, timeout=10) as answer:
    if json.load(answer).get("ec") != 200:
        sys.exit("run.sh: the local service does not answer as the service does")
EOF
# The verification codes, as the service would mail them.
tail -n 0 -f "$log" | grep --line-buffered 'verification code' >&2 &
codes=$!

if [ "$signed_out" -eq 1 ]; then
  echo "run.sh: local service at $url, signed out (demo account $account)"
  app=("$build/src/nelvox" --service-host "$url" "$@")
else
  echo "run.sh: local service at $url, signed in as $account"
  app=("$build/src/nelvox" --service-host "$url" --sign-in "$account" "$@")
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  app=(xvfb-run -a -s "-screen 0 1600x1000x24" "${app[@]}")
fi
NELVOX_SIGN_IN_PASSWORD="$password" "${app[@]}"
