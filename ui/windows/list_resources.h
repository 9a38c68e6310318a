// What both layout lists draw with: the catalog behind them, the paper icons
// and margin markers, and the thumbnails as pixmaps.
//
// The catalog keeps its thumbnails as plain pixel buffers; each becomes a
// pixmap once, the first time a row shows it, not at every paint. Images are
// only appended while lists fill, so the pixmaps made stay valid until the
// catalog forgets entries (a command or a refresh); then the window calls
// ForgetThumbnailPixmaps() and they are made again as rows need them.
#ifndef LAYOUTDESK_UI_WINDOWS_LIST_RESOURCES_H_
#define LAYOUTDESK_UI_WINDOWS_LIST_RESOURCES_H_

#include <QImage>
#include <QPixmap>
#include <vector>

#include "catalog/catalog.h"
#include "ui/windows/icons.h"

namespace ui {

class ListResources {
 public:
  // Reads the paper icons named by the catalog's paper table. `catalog`
  // (not owned) must outlive the object.
  explicit ListResources(catalog::Catalog* catalog);

  catalog::Catalog& catalog() const { return *catalog_; }

  // The pixmap of thumbnail `index` (an empty one for an index the catalog
  // does not have).
  const QPixmap& Thumbnail(int index);
  // Drops every pixmap made from a thumbnail.
  void ForgetThumbnailPixmaps() { thumbnails_.clear(); }
  // How many thumbnails have become pixmaps (for tests).
  int thumbnail_pixmaps_made() const { return pixmaps_made_; }

  // The icon of paper table entry `index`, 32 x 36; null when the entry
  // names no icon file or it cannot be read.
  const QPixmap* PaperIcon(int index) const;

  // The marker of a margin kind, 32 x 32.
  const QImage& Marker(MarkerKind kind) const { return markers_[static_cast<int>(kind)]; }

 private:
  catalog::Catalog* catalog_;
  std::vector<QPixmap> thumbnails_;
  std::vector<QPixmap> paper_icons_;
  std::vector<QImage> markers_;
  int pixmaps_made_ = 0;
};

// The thumbnail picture as an image: the mask's white pixels transparent.
QImage ThumbnailToImage(const catalog::ThumbnailImage& picture);

}  // namespace ui

#endif  // LAYOUTDESK_UI_WINDOWS_LIST_RESOURCES_H_
