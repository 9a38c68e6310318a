#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs the Debian packages the build, the tests, the benchmarks and the
# fuzz targets need. Idempotent: asks apt only for what is missing.
set -euo pipefail
packages=(
  # compilers and build tools; clang with its sanitizer and libFuzzer runtimes
  # (libclang-rt-dev follows the default clang, whatever its version)
  cmake ninja-build g++ clang libclang-rt-dev pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libjpeg-dev libpng-dev qt6-base-dev qt6-qpa-plugins
  # the windows: a virtual display for screenshots, fonts for the offscreen
  # tests, the check of the desktop entry
  xvfb xauth fonts-dejavu-core desktop-file-utils
  # the Exif benchmark's reference reader; the catalog benchmark's decoder (djpeg)
  exiv2 libjpeg-turbo-progs
  # the tests check the trash against trash-cli and mount FAT, exFAT and ext4 images
  trash-cli dosfstools exfatprogs exfat-fuse fusefat e2fsprogs
  # the kill tests stop a child before each change it makes to a folder
  strace
  # the Debian package and its checks: the build, lintian, the metainfo, the
  # file types, the manual pages, the thumbnailer and opening files from a
  # desktop, bash completion
  debhelper dpkg-dev fakeroot lintian appstream shared-mime-info man-db groff-base
  desktop-file-utils xdg-utils libglib2.0-bin bash-completion tmux
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
