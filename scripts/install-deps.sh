#!/usr/bin/env bash
# Installs every system package NODRA needs to build, test and run.
# Idempotent and quiet: does nothing when everything is already present.
set -euo pipefail

packages=(
  build-essential g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev qt6-datavisualization-dev
  qt6-svg-dev qt6-declarative-dev libgl-dev libglx-mesa0 libgl1-mesa-dri
  zlib1g-dev libjpeg-dev libdxflib-dev libminizip-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth
  poppler-utils unzip
  openbox xdotool x11-utils xclip imagemagick
  dbus dbus-x11 at-spi2-core python3 python3-pyatspi python3-gi python3-pil
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
