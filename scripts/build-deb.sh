#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds the Debian package layoutdesk from the working tree and checks it
# with lintian. dpkg-buildpackage writes beside the source folder, so the
# tree (the files git knows or would add) is copied into a folder of its own
# first; the package and its build records land in build/deb/.
#   bash scripts/build-deb.sh        # then: sudo apt install ./build/deb/layoutdesk_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
out=$PWD/build/deb
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/layoutdesk"
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
  tar --null -T - -cf - | tar -xf - -C "$work/layoutdesk"
(cd "$work/layoutdesk" && dpkg-buildpackage -us -uc -b)
rm -rf "$out"
mkdir -p "$out"
mv "$work"/*.deb "$work"/*.changes "$work"/*.buildinfo "$out"/
find "$work" -maxdepth 1 -name '*.ddeb' -exec mv {} "$out"/ \;
# Errors and warnings fail the build; the informational tags are shown.
lintian --fail-on error,warning --info "$out"/*.changes
ls "$out"/*.deb
