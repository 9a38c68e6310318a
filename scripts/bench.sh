#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds the release preset and runs every whole-process comparison of
# bench/compare, printing one table per comparison. Options go to each of
# them (--runs N, --cache warm|cold|both, --budget SECONDS, --max-size N,
# --dir PATH); as root the default is --cache both. Installs the anchor tools
# (exiv2, ImageMagick) when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
anchors=(exiv2 imagemagick)
missing=()
for p in "${anchors[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
cmake --preset release >/dev/null
cmake --build --preset release
args=("$@")
if [ "$(id -u)" -eq 0 ] && [[ " $* " != *" --cache "* ]]; then args+=(--cache both); fi
for bench in startup pack library list ops exif render; do
  "build/release/bench/${bench}_compare" "${args[@]}"
done
