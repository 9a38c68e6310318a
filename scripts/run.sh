#!/usr/bin/env bash
# Installs what is missing, builds the program and runs its main job: the
# command-line tool describing the bundled sample layouts.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target layoutdesk-cli layoutdesk-cli-man
shopt -s nullglob
./build/release/cli/layoutdesk-cli info resources/samples/*.usd resources/samples/*.usm
