#!/usr/bin/env bash
# Installs every Debian package that building, running and testing the station needs.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libqt6sql6-sqlite
  libsodium-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils x11-utils
  imagemagick fonts-wqy-microhei
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  gstreamer1.0-plugins-bad gstreamer1.0-plugins-ugly gstreamer1.0-libav gstreamer1.0-tools gstreamer1.0-x
  libmediainfo-dev libjpeg62-turbo-dev libx11-dev ffmpeg
  libsystemd-dev systemd
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${packages[@]}"
