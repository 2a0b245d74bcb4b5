#!/usr/bin/env bash
# Installs every Debian 12 package that building, testing and running Nelvox needs.
# Idempotent: when everything is already present it only checks and returns.
set -euo pipefail

packages=(
  g++ lld cmake ninja-build ccache pkg-config python3 clang-format clang
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-charts-dev qt6-svg-dev
  qt6-httpserver-dev qt6-websockets-dev qt6-image-formats-plugins qt6-translations-l10n
  qcoro-qt6-dev libsqlite3-dev libssl-dev libcurl4-openssl-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev libicu-dev zlib1g-dev
  fonts-noto-cjk fonts-noto-color-emoji fonts-material-design-icons-iconfont
  xvfb xauth x11-apps
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
