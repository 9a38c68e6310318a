// SPDX-License-Identifier: Apache-2.0
#include "sdk/document/photo_record.h"

namespace tsl {

// Walks the records and stops at the first bad one; empty records are skipped unchecked, and a
// count of 0 passes even with a null array.
bool ArePhotoRecordsValid(std::int32_t count, const PhotoRecord* photos) {
  if (count < 0 || (count > 0 && photos == nullptr)) return false;
  for (std::int32_t i = 0; i < count; ++i) {
    const PhotoRecord& photo = photos[i];
    if (photo.empty != 0) continue;
    if (photo.height < 1 || photo.width < 1 || photo.rotation > 3) return false;
  }
  return true;
}

}  // namespace tsl
