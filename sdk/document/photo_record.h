// SPDX-License-Identifier: Apache-2.0
// The photos a caller hands to the drawing operations.
//
// One record per photo slot, in an array the caller owns: slot n uses element
// n - 1. A record marked empty stands for "no photo" (the drawing uses it when
// it releases picture values); the other fields then carry no meaning.
#ifndef LAYOUTDESK_SDK_DOCUMENT_PHOTO_RECORD_H_
#define LAYOUTDESK_SDK_DOCUMENT_PHOTO_RECORD_H_

#include <cstdint>

namespace tsl {

struct PhotoRecord {
  std::uint8_t empty = 0;   // 0: a photo is given; anything else: none
  char path[261] = {};      // the photo's file path, terminated
  std::int32_t height = 0;  // pixels, at least 1
  std::int32_t width = 0;   // pixels, at least 1
  std::uint8_t rotation = 0;  // the photo's own rotation: 0-3 quarter turns
};

// True when `count` photos can be read from `photos`: the count is not
// negative, the array is given whenever the count is above 0, and every record
// that is not empty has a height and width of at least 1 and a rotation 0-3.
bool ArePhotoRecordsValid(std::int32_t count, const PhotoRecord* photos);

}  // namespace tsl

#endif  // LAYOUTDESK_SDK_DOCUMENT_PHOTO_RECORD_H_
