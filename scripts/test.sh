#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs what is missing, builds everything in the debug preset and runs every test.
# LAYOUTDESK_WERROR=ON (set by .ci/run) makes compiler warnings errors.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset debug -DLAYOUTDESK_WERROR="${LAYOUTDESK_WERROR:-OFF}" >/dev/null
cmake --build --preset debug
ctest --preset debug
