#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Draws the JPEG pictures of the sample layouts (resources/samples) again with
# scripts/sample_pictures.c. The pictures are committed; run this only after
# changing that program.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -std=c11 -O2 -Wall -Wextra -o "$work/sample_pictures" scripts/sample_pictures.c -ljpeg -lm
samples=resources/samples
mkdir -p "$samples/SPRING" "$samples/POSTCARD" "$samples/ALBUM" "$samples/TRAVEL_1" "$samples/PHOTOS"
"$work/sample_pictures" "$samples"
