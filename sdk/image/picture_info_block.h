// SPDX-License-Identifier: Apache-2.0
// The plain-text picture information block some cameras write into a JPEG's
// APP12 segment: lines "Key=value" ending in CR LF.
#ifndef LAYOUTDESK_SDK_IMAGE_PICTURE_INFO_BLOCK_H_
#define LAYOUTDESK_SDK_IMAGE_PICTURE_INFO_BLOCK_H_

#include <cstdint>
#include <string_view>

#include "sdk/image/file_cursor.h"
#include "sdk/image/image_info.h"

namespace tsl {

// One row of the camera table: a camera type code as the block writes it and
// the model name it stands for (null when the table gives none).
struct CameraType {
  std::string_view code;
  const char* model;
  bool has_aperture_key;  // the camera writes "Aperture" (and "TimeDate") lines
};

// The camera whose type code is exactly `code`, or null.
const CameraType* FindCameraType(std::string_view code);

// Reads the block whose segment length follows at `position` (just after the
// APP12 marker) into `info`: camera model, exposure text, flash code and
// F-number text. Never reads past the segment or the file.
void ReadPictureInfoBlock(FileCursor& file, std::uint64_t position, ImageInfo* info);

}  // namespace tsl

#endif  // LAYOUTDESK_SDK_IMAGE_PICTURE_INFO_BLOCK_H_
