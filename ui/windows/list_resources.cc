// SPDX-License-Identifier: Apache-2.0
#include "ui/windows/list_resources.h"

#include <algorithm>

#include "platform/host_path.h"

namespace ui {

// Holds the pictures both lists draw and turns catalog thumbnails into pixmaps. Thumbnail()
// answers at once, with a kept pixmap or the placeholder, and hands a missing picture to the
// decoder; OnDecoded() later stores the result and announces it. A list in painting order and a
// map into it share the kept pixmaps, and both must change together.
QImage ThumbnailToImage(const catalog::ThumbnailImage& picture) {
  QImage image(catalog::kThumbnailSize, catalog::kThumbnailSize, QImage::Format_ARGB32);
  for (int y = 0; y < catalog::kThumbnailSize; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < catalog::kThumbnailSize; ++x) {
      const std::uint8_t* rgb = picture.pixel(x, y);
      line[x] = picture.opaque(x, y) ? qRgb(rgb[0], rgb[1], rgb[2]) : qRgba(0, 0, 0, 0);
    }
  }
  return image;
}

ListResources::ListResources(catalog::Catalog* catalog, std::size_t held_pixmaps)
    : catalog_(catalog),
      held_limit_(std::max<std::size_t>(1, held_pixmaps)),
      placeholder_(QPixmap::fromImage(ThumbnailToImage(catalog->thumbnails().Picture(0)))),
      decoder_(&catalog->thumbnails()) {
  connect(&decoder_, &ThumbnailDecoder::decoded, this, &ListResources::OnDecoded,
          Qt::QueuedConnection);
  const catalog::PaperIconTable& table = catalog_->paper_table();
  for (int i = 0; i < table.size(); ++i) {
    QPixmap icon;
    std::string host;
    const std::string& file = table.at(i).icon_file;
    if (!file.empty() && platform::ToHostPath(file, &host) && icon.load(QString::fromStdString(host))) {
      icon = icon.scaled(32, 36, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    } else {
      icon = QPixmap();
    }
    // A failed icon is stored as a null pixmap, so that positions still match the paper table.
    paper_icons_.push_back(icon);
  }
  // Marker() indexes by the kind's number, so this order must be that of the enumeration.
  for (MarkerKind kind : {MarkerKind::kNormal, MarkerKind::kExtended, MarkerKind::kBorderless, MarkerKind::kRollCutOff,
                          MarkerKind::kRollCutOn}) {
    markers_.push_back(MarkerImage(kind));
  }
}

const QPixmap& ListResources::Thumbnail(int index) {
  static const QPixmap kNone;
  if (index < 0 || index >= catalog_->thumbnails().size()) return kNone;
  if (index == 0) return placeholder_;
  const auto found = held_by_index_.find(index);
  if (found == held_by_index_.end()) {
    decoder_.Request(index);
    return placeholder_;
  }
  // Moving the node to the front keeps its iterator valid, so the map needs no change.
  held_.splice(held_.begin(), held_, found->second);
  return found->second->second;
}

void ListResources::ForgetThumbnailPixmaps() {
  held_.clear();
  held_by_index_.clear();
  decoder_.Forget();
}

void ListResources::OnDecoded(std::int32_t index, quint64 generation, const QImage& image) {
  // Asked for before the catalog renumbered its images: the picture may be
  // another image's.
  if (generation != decoder_.generation() || index >= catalog_->thumbnails().size()) return;
  const auto found = held_by_index_.find(index);
  if (found != held_by_index_.end()) {
    // A second node for the same index would, once evicted, take the newer one's map entry with
    // it.
    held_.erase(found->second);
    held_by_index_.erase(found);
  }
  held_.emplace_front(index, QPixmap::fromImage(image));
  held_by_index_[index] = held_.begin();
  ++pixmaps_made_;
  while (held_.size() > held_limit_) {
    held_by_index_.erase(held_.back().first);
    held_.pop_back();
  }
  emit thumbnailReady(index);
  if (decoder_.idle()) emit thumbnailsDelivered();
}

const QPixmap* ListResources::PaperIcon(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= paper_icons_.size() || paper_icons_[index].isNull()) {
    return nullptr;
  }
  return &paper_icons_[static_cast<std::size_t>(index)];
}

}  // namespace ui
