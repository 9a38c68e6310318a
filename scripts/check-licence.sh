#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Fails when a source file git tracks has no SPDX line in its header comment
# (the first lines of the file), naming each such file.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
while IFS= read -r file; do
  head -n 3 "$file" | grep -q 'SPDX-License-Identifier: Apache-2.0' && continue
  echo "$file: no SPDX-License-Identifier line in its header comment" >&2
  status=1
done < <(git ls-files -- '*.cc' '*.h' '*.c' '*.sh' '*.py' '*.cmake' '*CMakeLists.txt' '*.bash-completion' .ci/run |
         grep -v '^debian/')
if [ "$status" -eq 0 ]; then echo "Licence: every source file names its licence."; fi
exit "$status"
