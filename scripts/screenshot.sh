#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds the program and writes pictures of its main window (on the sample
# layouts), each dialog and both wizard pages into build/screenshots/, under
# a virtual display and with a fresh home folder, as a first start sees it.
# With --main-window-only, only the main window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target layoutdesk-screenshots >/dev/null
out="$PWD/build/screenshots"
mkdir -p "$out"
home="$(mktemp -d)"
trap 'kill "${xvfb_pid:-}" 2>/dev/null || true; rm -rf "$home"' EXIT
mkdir -m 700 "$home/run"
# A display number nobody uses.
display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
env -u WAYLAND_DISPLAY HOME="$home" XDG_RUNTIME_DIR="$home/run" XDG_CONFIG_HOME="$home/.config" \
  XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_DIRS="$home/etc" DISPLAY=":$display" QT_QPA_PLATFORM=xcb \
  ./build/release/ui/program/layoutdesk-screenshots "$out" "$@"
