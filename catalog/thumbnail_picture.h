// SPDX-License-Identifier: Apache-2.0
// Making the 64 x 64 picture of a layout from its JPEG thumbnail.
//
// The picture is fitted into the 64 x 64 box keeping its proportions, with a
// 2-pixel margin on every side, centred; the mask is opaque exactly where the
// picture is drawn. The JPEG is decoded at the smallest of libjpeg's scales
// whose output still covers the fitting rectangle, then stretched into the
// drawn rectangle by nearest pixel, without averaging. A missing, unreadable,
// damaged or non-JPEG file gives the blank, fully transparent picture; so does
// one whose scaled decoding would need more than kThumbnailMemoryLimit.
// A package's thumbnail is read through the package's reader operations.
#ifndef LAYOUTDESK_UI_CATALOG_THUMBNAIL_PICTURE_H_
#define LAYOUTDESK_UI_CATALOG_THUMBNAIL_PICTURE_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "catalog/thumbnail_list.h"

namespace tsl {
class PackageTSL;
}  // namespace tsl

namespace catalog {

// The memory one thumbnail's decoding may use, its scaled pixels included.
inline constexpr std::size_t kThumbnailMemoryLimit = std::size_t{64} << 20;

// The largest thumbnail taken from a package.
inline constexpr std::uint32_t kMaxPackageThumbnailBytes = 16u << 20;

// A rectangle of the 64 x 64 box: columns [left, right), rows [top, bottom).
struct BoxRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
};

// The fitting rectangle of a `width` x `height` picture (both at least 1) in
// the 64 x 64 box, in integer arithmetic: h = height * 64 / width; when
// h <= 64 the rectangle spans the full width, h rows high, centred
// vertically; otherwise it spans the full height, width * 64 / height
// columns wide, centred horizontally.
BoxRect FittingRectangle(std::int32_t width, std::int32_t height);

// The fitting rectangle with every side moved 2 pixels inwards: where the
// picture is drawn. Empty (width or height 0 or less) for a picture too
// thin to show, which then draws nothing.
BoxRect DrawnRectangle(std::int32_t width, std::int32_t height);

// Makes the picture of the JPEG file `path` (a system path) into `*image`.
// Only a regular file is opened: a folder, FIFO or device gives the blank
// picture without waiting. True when a picture was drawn; `*image` is the
// blank picture otherwise.
bool MakeThumbnailPicture(std::string_view path, ThumbnailImage* image);

// The same for JPEG bytes in memory (a package's thumbnail), which are only
// read inside `bytes`.
bool MakeThumbnailPicture(std::span<const std::uint8_t> bytes, ThumbnailImage* image);

// The JPEG file a header value names for the listed file `listed_path`:
// `value` as written, each ".\" in it standing for the folder of
// `listed_path` when the value begins with ".\".
std::string ThumbnailFilePath(std::string_view listed_path, std::string_view value);

// The same for the picture `source` names: the file its header value names
// (ThumbnailFilePath), or the thumbnail of its layout in its package (opened
// for this call alone), read as PackageThumbnailSize tells. Safe to call
// from several threads at once.
bool MakeThumbnailPicture(const ThumbnailSource& source, ThumbnailImage* image);

// The size in bytes of the thumbnail of layout `layout` of the open
// `package`: 0 when the layout has none, or one larger than
// kMaxPackageThumbnailBytes, which is left out as the buffer for it could
// not be had. Failing calls close the package, as its reader operations do.
std::uint32_t PackageThumbnailSize(tsl::PackageTSL& package, std::int32_t layout);

}  // namespace catalog

#endif  // LAYOUTDESK_UI_CATALOG_THUMBNAIL_PICTURE_H_
