#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Fails when a source file includes a header of a layer above its own.
#
# The layers, lowest first: platform, sdk, app and draw side by side, catalog, ops,
# then ui and cli side by side (neither includes the other). A layer may
# include its own headers and those of the layers below it. tests/, bench/ and
# fuzz/ may include anything. Below the windows, nothing calls
# CLayoutDeskApp::Running(). docs/layers.md gives the reasons.
set -euo pipefail
cd "$(dirname "$0")/.."

# The layer of a repository path: its rank, and for the top two a name, since
# ui and cli share a rank but may not include each other. Prints nothing for
# a path outside the layers.
layer_of() {
  case "$1" in
    platform/*) echo "0 platform" ;;
    sdk/*) echo "1 sdk" ;;
    app/*) echo "2 app" ;;
    draw/*) echo "2 draw" ;;
    catalog/*) echo "3 catalog" ;;
    ops/*) echo "4 ops" ;;
    ui/*) echo "5 ui" ;;
    cli/*) echo "5 cli" ;;
  esac
}

status=0
while IFS= read -r file; do
  read -r rank name <<<"$(layer_of "$file")"
  while IFS=: read -r line header; do
    target="$(layer_of "$header")"
    [ -n "$target" ] || continue
    read -r target_rank target_name <<<"$target"
    if (( target_rank > rank )) || { (( target_rank == rank )) && [ "$target_name" != "$name" ]; }; then
      echo "$file:$line: $name may not include \"$header\" ($target_name is not below it)" >&2
      status=1
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
           sed 's/^\([0-9]*\):[^"]*"\([^"]*\)".*/\1:\2/')
done < <(find platform sdk app draw catalog ops ui cli -type f \( -name '*.h' -o -name '*.cc' -o -name '*.cpp' \) 2>/dev/null | sort)
# The process-wide application accessor is the windows' glue only: code
# below the windows takes the application object as a parameter.
while IFS= read -r hit; do
  echo "$hit: only the windows reach the application through CLayoutDeskApp::Running(); take it as a parameter" >&2
  status=1
done < <(grep -rn --include='*.h' --include='*.cc' 'CLayoutDeskApp::Running()' sdk app catalog ops 2>/dev/null |
         grep -v '^app/layout_desk_app\.\(h\|cc\):')
if [ "$status" -eq 0 ]; then echo "Layers: every include points down; the application accessor stays in the windows."; fi
exit "$status"
