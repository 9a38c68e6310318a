// SPDX-License-Identifier: Apache-2.0
#include "sdk/package/ptsl_records.h"

#include "sdk/library/tsl_path_util.h"

namespace tsl {

// Hands all four fields to IsEmptyEntry; absence is a zeroed record, as EntryOfValue returns for
// an empty value.
bool IsAbsentEntry(const PTSLEntryRecord& entry) {
  return IsEmptyEntry(entry.folder, entry.name, entry.offset, entry.size);
}

}  // namespace tsl
