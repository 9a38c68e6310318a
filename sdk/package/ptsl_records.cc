#include "sdk/package/ptsl_records.h"

#include <cstring>

namespace tsl {

bool MakePathRecord(const char* path, PTSLPathRecord* record) {
  std::size_t length = strnlen(path, kPathRecordSize);
  if (length >= kPathRecordSize) return false;
  std::memset(record->path, 0, sizeof record->path);
  std::memcpy(record->path, path, length);
  return true;
}

bool IsAbsentEntry(const PTSLEntryRecord& entry) {
  return entry.folder[0] == '\0' && entry.name[0] == '\0' && entry.offset == 0 && entry.size == 0;
}

}  // namespace tsl
