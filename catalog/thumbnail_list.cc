#include "catalog/thumbnail_list.h"

namespace catalog {

ThumbnailImage ThumbnailImage::Blank() {
  ThumbnailImage image;
  image.rgb.fill(0xFF);
  image.mask.fill(kMaskTransparent);
  return image;
}

ThumbnailImage PlaceholderImage() {
  // A page of 44 x 56 pixels, centred, grey frame on white, folded corner.
  constexpr int kLeft = 10, kTop = 4, kRight = 54, kBottom = 60, kFold = 12;
  ThumbnailImage image = ThumbnailImage::Blank();
  for (int y = kTop; y < kBottom; ++y) {
    for (int x = kLeft; x < kRight; ++x) {
      const int from_corner = (kRight - 1 - x) + (y - kTop);
      if (from_corner < kFold - 1) continue;  // cut off by the fold
      const bool edge = x == kLeft || x == kRight - 1 || y == kTop || y == kBottom - 1 ||
                        from_corner == kFold - 1 || (x == kRight - kFold && y < kTop + kFold) ||
                        (y == kTop + kFold - 1 && x >= kRight - kFold);
      std::uint8_t* rgb = &image.rgb[(y * kThumbnailSize + x) * 3];
      const std::uint8_t value = edge ? 0x80 : 0xFF;
      rgb[0] = rgb[1] = rgb[2] = value;
      image.mask[y * kThumbnailSize + x] = kMaskOpaque;
    }
  }
  return image;
}

ThumbnailList::ThumbnailList() { images_.push_back(PlaceholderImage()); }

std::int32_t ThumbnailList::Add(const ThumbnailImage& image) {
  images_.push_back(image);
  return size() - 1;
}

void ThumbnailList::Remove(std::int32_t index) {
  if (index < 1 || index >= size()) return;
  images_.erase(images_.begin() + index);
}

void ThumbnailList::Clear() { images_.resize(1); }

}  // namespace catalog
