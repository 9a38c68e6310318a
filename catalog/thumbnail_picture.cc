// SPDX-License-Identifier: Apache-2.0
#include "catalog/thumbnail_picture.h"

#include <vector>

#include "app/path_text.h"
#include "platform/file.h"
#include "sdk/image/jpeg_decoder.h"
#include "sdk/library/tsl_error.h"
#include "sdk/package/package_tsl.h"

namespace catalog {
namespace {

// Turns a JPEG thumbnail, from a file of its own or from inside a package, into the fixed-size
// picture and mask. The overload taking a ThumbnailSource resolves where the bytes are and hands
// over to the path or the memory overload. Those two read the header, derive a decoding size from
// it, decode and draw. The image is set to blank before anything can fail, so an early return
// needs no cleanup. Nothing is shared between calls except constants.
constexpr int kInset = 2;

tsl::JpegDecodeRequest RequestFor(const tsl::JpegHeader& header) {
  // Asks for the fitting rectangle, not the smaller drawn one, as the least size the decoder may
  // deliver.
  const BoxRect fit = FittingRectangle(header.width, header.height);
  tsl::JpegDecodeRequest request;
  request.min_width = fit.width();
  request.min_height = fit.height();
  request.memory_limit = kThumbnailMemoryLimit;
  return request;
}

// Draws `picture` (its full size `width` x `height`) into `*image`.
void Draw(const tsl::RgbPicture& picture, const tsl::JpegHeader& header, ThumbnailImage* image) {
  // Placement follows the full size in the header, while sampling below uses the sides of the
  // decoded picture, which may be scaled down.
  const BoxRect drawn = DrawnRectangle(header.width, header.height);
  if (drawn.width() <= 0 || drawn.height() <= 0) return;
  const std::size_t source_width = static_cast<std::size_t>(picture.width);
  for (int y = 0; y < drawn.height(); ++y) {
    // The source pixel under the centre of each drawn pixel.
    const std::size_t sy = (std::size_t{2} * y + 1) * static_cast<std::size_t>(picture.height) /
                           (std::size_t{2} * static_cast<std::size_t>(drawn.height()));
    const std::uint8_t* source_row = &picture.pixels[sy * source_width * 3];
    for (int x = 0; x < drawn.width(); ++x) {
      const std::size_t sx = (std::size_t{2} * x + 1) * source_width /
                             (std::size_t{2} * static_cast<std::size_t>(drawn.width()));
      const int at = (drawn.top + y) * kThumbnailSize + drawn.left + x;
      const std::uint8_t* source = &source_row[sx * 3];
      image->rgb[at * 3] = source[0];
      image->rgb[at * 3 + 1] = source[1];
      image->rgb[at * 3 + 2] = source[2];
      image->mask[at] = kMaskOpaque;
    }
  }
}

}  // namespace

BoxRect FittingRectangle(std::int32_t width, std::int32_t height) {
  BoxRect rect;
  // Also keeps the divisions below off zero. DrawnRectangle turns this empty rectangle into one of
  // width -4, which Draw skips.
  if (width < 1 || height < 1) return rect;
  // JPEG sides are at most 65535, so the products fit.
  const int h = static_cast<int>(std::int64_t{height} * kThumbnailSize / width);
  if (h <= kThumbnailSize) {
    rect.left = 0;
    rect.right = kThumbnailSize;
    rect.top = (kThumbnailSize - h) / 2;
    rect.bottom = rect.top + h;
  } else {
    // Here height exceeds width, so w stays below 64.
    const int w = static_cast<int>(std::int64_t{width} * kThumbnailSize / height);
    rect.top = 0;
    rect.bottom = kThumbnailSize;
    rect.left = (kThumbnailSize - w) / 2;
    rect.right = rect.left + w;
  }
  return rect;
}

BoxRect DrawnRectangle(std::int32_t width, std::int32_t height) {
  BoxRect rect = FittingRectangle(width, height);
  // A 6400 x 300 picture fits in rows 30 to 33, which the inset turns into 32 to 31: a height of
  // -1.
  rect.left += kInset;
  rect.top += kInset;
  rect.right -= kInset;
  rect.bottom -= kInset;
  return rect;
}

bool MakeThumbnailPicture(std::string_view path, ThumbnailImage* image) {
  *image = ThumbnailImage::Blank();
  if (path.empty()) return false;
  platform::File file;
  if (file.Open(path, platform::File::Mode::kRead)) return false;
  tsl::JpegHeader header;
  // The header comes first because the decoding request depends on its sides.
  if (tsl::ReadJpegHeader(file, &header) != tsl::JpegStatus::kOk) return false;
  tsl::RgbPicture picture;
  if (tsl::DecodeJpeg(file, RequestFor(header), &picture) != tsl::JpegStatus::kOk) return false;
  Draw(picture, header, image);
  return true;
}

bool MakeThumbnailPicture(std::span<const std::uint8_t> bytes, ThumbnailImage* image) {
  *image = ThumbnailImage::Blank();
  tsl::JpegHeader header;
  if (tsl::ReadJpegHeader(bytes, &header) != tsl::JpegStatus::kOk) return false;
  tsl::RgbPicture picture;
  if (tsl::DecodeJpeg(bytes, RequestFor(header), &picture) != tsl::JpegStatus::kOk) return false;
  Draw(picture, header, image);
  return true;
}

std::string ThumbnailFilePath(std::string_view listed_path, std::string_view value) {
  // Any other value is passed on unchanged, without regard to the listed file's folder.
  if (!value.starts_with(".\\")) return std::string(value);
  // "." lies below every lead and trail byte of the supported code pages,
  // so a byte search finds every ".\" and never splits a character.
  const std::string folder = app::PathFolder(listed_path) + "\\";
  std::string resolved;
  for (std::size_t at = 0; at < value.size();) {
    // At the last character compare sees one byte only, so a closing "." is copied as it is.
    if (value.compare(at, 2, ".\\") == 0) {
      resolved += folder;
      at += 2;
    } else {
      resolved += value[at++];
    }
  }
  return resolved;
}

std::uint32_t PackageThumbnailSize(tsl::PackageTSL& package, std::int32_t layout) {
  tsl::PTSLCountsRecord counts{};
  // The count is checked first, so entry 0 is asked for only when it exists.
  if (package.GetFileCounts(layout, &counts) != tsl::kOk || counts.thumbnails < 1) return 0;
  tsl::PTSLEntryRecord file{};
  if (package.GetFileInfo(layout, tsl::kFileThumbnail, 0, &file) != tsl::kOk) return 0;
  return file.size > kMaxPackageThumbnailBytes ? 0 : file.size;
}

bool MakeThumbnailPicture(const ThumbnailSource& source, ThumbnailImage* image) {
  if (source.kind == ThumbnailSource::Kind::kHeaderValue)
    return MakeThumbnailPicture(ThumbnailFilePath(source.listed_path, source.value), image);
  *image = ThumbnailImage::Blank();
  tsl::PackageTSL package;
  tsl::TSLPath package_path;
  package_path.Assign(source.listed_path);  // a path too long stays empty and fails to open
  if (package.Open(package_path) != tsl::kOk) return false;
  const std::uint32_t size = PackageThumbnailSize(package, source.layout);
  if (size == 0) return false;
  // The size was capped by PackageThumbnailSize, which bounds this allocation.
  std::vector<std::uint8_t> bytes(size);
  if (package.ReadFile(source.layout, tsl::kFileThumbnail, 0, bytes.data(), size) != tsl::kOk)
    return false;
  return MakeThumbnailPicture(bytes, image);
}

}  // namespace catalog
