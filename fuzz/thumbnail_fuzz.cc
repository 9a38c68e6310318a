// SPDX-License-Identifier: Apache-2.0
// Fuzzes the thumbnail maker: the input is a package's thumbnail bytes. It
// must end, read only inside the bytes, keep its memory bound, print nothing,
// and give either the blank picture or one whose mask is opaque exactly in
// the drawn rectangle of the picture's size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "sdk/image/jpeg_decoder.h"
#include "catalog/thumbnail_list.h"
#include "catalog/thumbnail_picture.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  catalog::ThumbnailImage image;
  const bool drawn = catalog::MakeThumbnailPicture(bytes, &image);
  const catalog::ThumbnailImage blank = catalog::ThumbnailImage::Blank();
  if (!drawn) {
    Check(image.rgb == blank.rgb && image.mask == blank.mask);
    return 0;
  }
  tsl::JpegHeader header;
  Check(tsl::ReadJpegHeader(bytes, &header) == tsl::JpegStatus::kOk);
  const catalog::BoxRect rect = catalog::DrawnRectangle(header.width, header.height);
  for (int y = 0; y < catalog::kThumbnailSize; ++y) {
    for (int x = 0; x < catalog::kThumbnailSize; ++x) {
      const bool inside = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
      Check(image.opaque(x, y) == inside);
      const std::uint8_t mask = image.mask[y * catalog::kThumbnailSize + x];
      Check(mask == catalog::kMaskOpaque || mask == catalog::kMaskTransparent);
    }
  }
  return 0;
}
