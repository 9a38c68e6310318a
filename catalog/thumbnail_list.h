// The thumbnail list: the 64 x 64 pictures the layout lists show.
//
// One list for the whole program, shared by both layout lists. Image 0 is the
// placeholder that a row without a thumbnail shows; the thumbnails of catalog
// entries follow in the order they were made. Removing an image moves every
// later one down by one index (the catalog corrects its entries). Pictures
// are plain pixel buffers, RGB with a mask, so the model needs no toolkit; the
// windows turn them into pixmaps.
#ifndef LAYOUTDESK_UI_CATALOG_THUMBNAIL_LIST_H_
#define LAYOUTDESK_UI_CATALOG_THUMBNAIL_LIST_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace catalog {

inline constexpr int kThumbnailSize = 64;

// Mask values: white marks a transparent pixel, black an opaque one.
inline constexpr std::uint8_t kMaskTransparent = 0xFF;
inline constexpr std::uint8_t kMaskOpaque = 0x00;

// A 64 x 64 picture with its mask, rows top to bottom without padding.
struct ThumbnailImage {
  std::array<std::uint8_t, kThumbnailSize * kThumbnailSize * 3> rgb;
  std::array<std::uint8_t, kThumbnailSize * kThumbnailSize> mask;

  // All white and fully transparent: what a thumbnail that cannot be read
  // shows.
  static ThumbnailImage Blank();

  bool opaque(int x, int y) const { return mask[y * kThumbnailSize + x] == kMaskOpaque; }
  const std::uint8_t* pixel(int x, int y) const { return &rgb[(y * kThumbnailSize + x) * 3]; }
};

// The program's placeholder picture (image 0): a blank page with a frame.
ThumbnailImage PlaceholderImage();

class ThumbnailList {
 public:
  // A list holding the placeholder alone.
  ThumbnailList();

  // The number of images, the placeholder included.
  std::int32_t size() const { return static_cast<std::int32_t>(images_.size()); }

  // Image `index` (0 <= index < size()).
  const ThumbnailImage& at(std::int32_t index) const {
    return images_[static_cast<std::size_t>(index)];
  }

  // Appends `image` and returns its index.
  std::int32_t Add(const ThumbnailImage& image);

  // Removes image `index` (1 <= index < size()); later images move down by
  // one. The placeholder and indexes out of range are left alone.
  void Remove(std::int32_t index);

  // Removes every image but the placeholder.
  void Clear();

 private:
  std::vector<ThumbnailImage> images_;
};

}  // namespace catalog

#endif  // LAYOUTDESK_UI_CATALOG_THUMBNAIL_LIST_H_
