#!/usr/bin/env bash
# Installs every Debian package that building, running and testing the station needs.
# Safe to run again: when every package is already installed it changes nothing
# and needs neither root nor the network.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libqt6sql6-sqlite libqt6sql6-psql postgresql
  libsodium-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils x11-utils xauth
  imagemagick fonts-wqy-microhei
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  gstreamer1.0-plugins-bad gstreamer1.0-plugins-ugly gstreamer1.0-libav gstreamer1.0-tools gstreamer1.0-x
  libmediainfo-dev libjpeg62-turbo-dev libicu-dev libx11-dev ffmpeg
  libebur128-dev
  clang libclang-rt-14-dev
  libsystemd-dev systemd
  dpkg-dev lintian
  iproute2 util-linux
  qt6-httpserver-dev qt6-websockets-dev chromium
)

missing=()
for package in "${packages[@]}"; do
  if [ "$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null)" != installed ]; then
    missing+=("$package")
  fi
done
if [ "${#missing[@]}" -eq 0 ]; then
  echo "setup: every package is installed"
  exit 0
fi
echo "setup: missing ${missing[*]}"

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "setup: installing needs root, and sudo is not available here." >&2
    echo "setup: ask an administrator to run, as root:" >&2
    echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  sudo_cmd=(sudo)
fi

export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
