#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs what is missing, builds the program and starts its main window on
# the bundled sample layouts. On a machine without a display it opens the
# window on a virtual display instead and prints the path of a picture of it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
# Everything `cmake --install build/release` installs is built here too, the
# drawing helper that the README's render example runs among it.
cmake --build --preset release --target layoutdesk layoutdesk-icon-files layoutdesk-cli \
  layoutdesk-render layoutdesk-cli-man
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/release/ui/program/layoutdesk
fi
echo "No display: opening the main window on a virtual display."
bash scripts/screenshot.sh --main-window-only
