// SPDX-License-Identifier: Apache-2.0
// Shared helpers of the image tests: writing a fixture and reading it back.
#ifndef LAYOUTDESK_TESTS_IMAGE_IMAGE_TEST_UTIL_H_
#define LAYOUTDESK_TESTS_IMAGE_IMAGE_TEST_UTIL_H_

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "sdk/image/read_image_info.h"
#include "tests/support/exif_builder.h"
#include "tests/support/temp_dir.h"

namespace image_test {

struct ReadResult {
  std::int32_t code = -1;
  tsl::ImageInfo info{};
};

// Writes `bytes` as a photo file and reads it with ReadImageInfo.
inline ReadResult ReadBytes(const testing_support::TempDir& dir, std::string_view bytes,
                            std::string_view name = "photo.jpg") {
  dir.Write(name, bytes);
  const std::string path = dir.system() + "\\" + std::string(name);
  ReadResult result;
  std::memset(&result.info, 0x5A, sizeof result.info);  // the reader must clear it
  result.code = tsl::ReadImageInfo(path.c_str(), &result.info);
  return result;
}

inline bool IsCleared(const tsl::ImageInfo& info) {
  const tsl::ImageInfo empty{};
  return std::memcmp(&info, &empty, sizeof info) == 0;
}

inline std::string Version(const tsl::ImageInfo& info) {
  return std::string(info.exif_version, sizeof info.exif_version);
}

}  // namespace image_test

#endif  // LAYOUTDESK_TESTS_IMAGE_IMAGE_TEST_UTIL_H_
