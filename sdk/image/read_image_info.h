// SPDX-License-Identifier: Apache-2.0
// Reading the shooting information of a photo file.
//
// ReadImageInfo understands JPEG files (Exif segment, print-matching segment,
// the plain-text picture information block some cameras write) and TIFF
// files. It never fails loudly: a file it cannot make sense of gives a code
// and a record that is cleared or partly filled, whatever its bytes are.
#ifndef LAYOUTDESK_SDK_IMAGE_READ_IMAGE_INFO_H_
#define LAYOUTDESK_SDK_IMAGE_READ_IMAGE_INFO_H_

#include <cstdint>

#include "sdk/image/image_info.h"

namespace tsl {

// Clears `*info` and fills it from the photo at the system path `path`.
// Returns the classification code (image_info.h): kImageNoArgument when either
// argument is null, kImageUnreadable when the file cannot be opened.
std::int32_t ReadImageInfo(const char* path, ImageInfo* info);

// The kind of file ReadImageInfo found, by the file's first bytes.
enum class ImageFormat {
  kUnopened,  // the file could not be opened (or no path or record was given)
  kJpeg,
  kTiff,
  kOther,  // opened, but neither a JPEG nor a TIFF file
};

// ReadImageInfo, telling also in `*format` what kind of file it read, from
// the same one opening of the file.
std::int32_t ReadImageInfo(const char* path, ImageInfo* info, ImageFormat* format);

}  // namespace tsl

#endif  // LAYOUTDESK_SDK_IMAGE_READ_IMAGE_INFO_H_
