#include "ui/windows/list_resources.h"

#include "platform/host_path.h"

namespace ui {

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

ListResources::ListResources(catalog::Catalog* catalog) : catalog_(catalog) {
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
    paper_icons_.push_back(icon);
  }
  for (MarkerKind kind : {MarkerKind::kNormal, MarkerKind::kExtended, MarkerKind::kBorderless, MarkerKind::kRollCutOff,
                          MarkerKind::kRollCutOn}) {
    markers_.push_back(MarkerImage(kind));
  }
}

const QPixmap& ListResources::Thumbnail(int index) {
  static const QPixmap kNone;
  const catalog::ThumbnailList& list = catalog_->thumbnails();
  if (index < 0 || index >= list.size()) return kNone;
  if (thumbnails_.size() > static_cast<std::size_t>(list.size())) thumbnails_.clear();
  if (thumbnails_.size() <= static_cast<std::size_t>(index))
    thumbnails_.resize(static_cast<std::size_t>(index) + 1);
  // Only the rows shown decode their pictures; a made pixmap is never null.
  QPixmap& pixmap = thumbnails_[static_cast<std::size_t>(index)];
  if (pixmap.isNull()) {
    pixmap = QPixmap::fromImage(ThumbnailToImage(list.Picture(index)));
    ++pixmaps_made_;
  }
  return pixmap;
}

const QPixmap* ListResources::PaperIcon(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= paper_icons_.size() || paper_icons_[index].isNull()) {
    return nullptr;
  }
  return &paper_icons_[static_cast<std::size_t>(index)];
}

}  // namespace ui
