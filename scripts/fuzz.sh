#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds the libFuzzer targets (clang, ASan, UBSan) and runs each for a bounded
# time over its seed corpus in fuzz/corpus/<target>. Usage: fuzz.sh [seconds]
#
# Every fuzz/*_fuzz.cc must have built into a target, or the run fails. The
# inputs a target crashes, leaks or times out on (crash-*, leak-*, timeout-*)
# are kept in build/fuzz/artifacts/<target>/ for reproducing them with
# `build/fuzz/fuzz/<target> FILE`.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds="${1:-30}"
cmake --preset fuzz -DLAYOUTDESK_WERROR="${LAYOUTDESK_WERROR:-OFF}" >/dev/null
cmake --build --preset fuzz
status=0
targets=()
for src in "$root"/fuzz/*_fuzz.cc; do targets+=("$(basename "$src" .cc)"); done
if [ ${#targets[@]} -eq 0 ]; then
  echo "!! no fuzz targets in fuzz/"; exit 1
fi
for name in "${targets[@]}"; do
  bin="$root/build/fuzz/fuzz/$name"
  if [ ! -x "$bin" ]; then
    echo "!! $name was not built"; status=1; continue
  fi
  artifacts="$root/build/fuzz/artifacts/$name"
  mkdir -p "$artifacts"
  work=$(mktemp -d)
  mkdir "$work/corpus"
  args=("$work/corpus")
  [ -d "$root/fuzz/corpus/$name" ] && args+=("$root/fuzz/corpus/$name")
  echo "== $name for ${seconds}s"
  if (cd "$work" && "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$artifacts/" "${args[@]}" >"$work/log" 2>&1); then
    grep -E '^#[0-9]+' "$work/log" | tail -n 1 || true
  else
    echo "!! $name failed (inputs kept in ${artifacts#"$root"/}):"; tail -n 60 "$work/log"; status=1
  fi
  rm -rf "$work"
done
exit $status
