#!/usr/bin/env bash
# Installs every Debian package that building, running and testing keytutor needs.
# Idempotent: packages already present are left alone. Run as root on Debian 12.
set -euo pipefail

packages=(
  build-essential cmake pkg-config linux-libc-dev
  qt6-base-dev qt6-base-dev-tools
  libgif-dev libxrandr-dev libx11-dev
  xvfb xauth xdotool x11-xserver-utils x11-utils imagemagick
  help2man appstream
  dbus-daemon at-spi2-core python3 python3-pyatspi
  fonts-dejavu-core fonts-wqy-microhei
  clang libclang-rt-14-dev clang-format
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "setup: missing packages: ${missing[*]}; run this script as root" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
