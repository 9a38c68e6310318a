#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan, UBSan) and runs each for a bounded
# time over its seed corpus in fuzz/corpus/<target>. Usage: fuzz.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds="${1:-30}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
status=0
for bin in "$root"/build/fuzz/fuzz/*_fuzz; do
  [ -x "$bin" ] || continue
  name=$(basename "$bin")
  work=$(mktemp -d)
  mkdir "$work/corpus"
  args=("$work/corpus")
  [ -d "$root/fuzz/corpus/$name" ] && args+=("$root/fuzz/corpus/$name")
  echo "== $name for ${seconds}s"
  if (cd "$work" && "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 "${args[@]}" >"$work/log" 2>&1); then
    grep -E '^#[0-9]+' "$work/log" | tail -n 1 || true
  else
    echo "!! $name failed:"; tail -n 60 "$work/log"; status=1
  fi
  rm -rf "$work"
done
exit $status
