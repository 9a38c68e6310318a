// SPDX-License-Identifier: Apache-2.0
#include "catalog/thumbnail_list.h"

#include <algorithm>
#include <utility>

#include "catalog/thumbnail_picture.h"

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

ThumbnailList::ThumbnailList(std::size_t held_pictures)
    : held_limit_(std::max<std::size_t>(held_pictures, 1)), placeholder_(PlaceholderImage()) {}

std::int32_t ThumbnailList::size() const {
  std::lock_guard lock(mutex_);
  return static_cast<std::int32_t>(records_.size() + 1);
}

ThumbnailList::Record* ThumbnailList::FindRecord(std::uint64_t id) const {
  auto found =
      std::lower_bound(records_.begin(), records_.end(), id,
                       [](const Record& record, std::uint64_t key) { return record.id < key; });
  return found != records_.end() && found->id == id ? &*found : nullptr;
}

void ThumbnailList::Drop(std::uint64_t id) const {
  auto found = held_by_id_.find(id);
  if (found == held_by_id_.end()) return;
  held_.erase(found->second);
  held_by_id_.erase(found);
}

ThumbnailImage ThumbnailList::Picture(std::int32_t index) const {
  if (index == 0) return placeholder_;
  std::uint64_t id = 0;
  ThumbnailSource source;
  {
    std::lock_guard lock(mutex_);
    if (index < 0 || static_cast<std::size_t>(index) > records_.size())
      return ThumbnailImage::Blank();
    const Record& record = records_[static_cast<std::size_t>(index) - 1];
    if (record.blank) return ThumbnailImage::Blank();
    if (auto found = held_by_id_.find(record.id); found != held_by_id_.end()) {
      held_.splice(held_.begin(), held_, found->second);
      return found->second->picture;
    }
    id = record.id;
    source = record.source;
  }
  // Decoded without the lock, so that other threads' pictures need not wait
  // for this one. Two threads asking for the same picture at once may both
  // decode it; they get the same pixels.
  ThumbnailImage picture;
  const bool drawn = MakeThumbnailPicture(source, &picture);
  std::lock_guard lock(mutex_);
  ++decodes_;
  Record* record = FindRecord(id);
  if (record == nullptr) return picture;  // removed meanwhile: nothing to keep it for
  if (!drawn) {
    // A file that moved while it was read was read at its old place: only
    // a picture read where the file still stands tells that it is blank.
    if (record->source.listed_path == source.listed_path) record->blank = true;
    return picture;
  }
  if (held_by_id_.contains(id)) return picture;  // another thread kept it first
  if (held_.size() >= held_limit_) {
    held_by_id_.erase(held_.back().id);
    held_.pop_back();
  }
  held_.push_front(Held{id, picture});
  held_by_id_.emplace(id, held_.begin());
  return picture;
}

std::int32_t ThumbnailList::Add(ThumbnailSource source) {
  std::lock_guard lock(mutex_);
  records_.push_back(Record{next_id_++, std::move(source), false});
  return static_cast<std::int32_t>(records_.size());
}

void ThumbnailList::Relocate(std::int32_t index, std::string listed_path) {
  std::lock_guard lock(mutex_);
  if (index < 1 || static_cast<std::size_t>(index) > records_.size()) return;
  records_[static_cast<std::size_t>(index) - 1].source.listed_path = std::move(listed_path);
}

void ThumbnailList::Remove(std::int32_t index) {
  std::lock_guard lock(mutex_);
  if (index < 1 || static_cast<std::size_t>(index) > records_.size()) return;
  const auto record = records_.begin() + (index - 1);
  Drop(record->id);
  records_.erase(record);
}

void ThumbnailList::Clear() {
  std::lock_guard lock(mutex_);
  records_.clear();
  held_.clear();
  held_by_id_.clear();
}

std::size_t ThumbnailList::held_pictures() const {
  std::lock_guard lock(mutex_);
  return held_.size();
}

std::int64_t ThumbnailList::decodes() const {
  std::lock_guard lock(mutex_);
  return decodes_;
}

}  // namespace catalog
