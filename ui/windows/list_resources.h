// SPDX-License-Identifier: Apache-2.0
// What both layout lists draw with: the catalog behind them, the paper icons
// and margin markers, and the thumbnails as pixmaps.
//
// The catalog keeps its thumbnails as plain pixel buffers, decoded when
// asked for. A row painted before its picture is ready shows the
// placeholder and asks for the picture, which worker threads decode
// (thumbnail_decoder.h); once it has come back to the windows' thread it
// becomes a pixmap, and thumbnailReady tells the lists to repaint the rows
// showing it. The pixmaps are kept for the rows painted last only, a
// bounded number, so that the memory of the lists does not grow with the
// folder; a row scrolled back to asks again. Images are only appended while
// lists fill, so the pixmaps kept stay valid until the catalog forgets
// entries (a command or a refresh); then the window calls
// ForgetThumbnailPixmaps() and they are made again as rows need them.
#ifndef LAYOUTDESK_UI_WINDOWS_LIST_RESOURCES_H_
#define LAYOUTDESK_UI_WINDOWS_LIST_RESOURCES_H_

#include <QImage>
#include <QObject>
#include <QPixmap>
#include <cstddef>
#include <list>
#include <unordered_map>
#include <utility>
#include <vector>

#include "catalog/catalog.h"
#include "ui/windows/icons.h"
#include "ui/windows/thumbnail_decoder.h"

namespace ui {

class ListResources : public QObject {
  Q_OBJECT
 public:
  // How many thumbnail pixmaps are kept by default: more than both lists
  // show at once on any screen, 4 MiB in all.
  static constexpr std::size_t kDefaultHeldPixmaps = 256;

  // Reads the paper icons named by the catalog's paper table. `catalog`
  // (not owned) must outlive the object. At most `held_pixmaps` (at least
  // 1) thumbnail pixmaps are kept besides the placeholder's.
  explicit ListResources(catalog::Catalog* catalog, std::size_t held_pixmaps = kDefaultHeldPixmaps);

  catalog::Catalog& catalog() const { return *catalog_; }

  // The pixmap of thumbnail `index`: the kept one, or else the
  // placeholder's while the picture is decoded (thumbnailReady follows). An
  // empty pixmap for an index the catalog does not have.
  const QPixmap& Thumbnail(int index);
  // Drops every pixmap made from a thumbnail, and every picture asked for
  // and not yet delivered.
  void ForgetThumbnailPixmaps();
  // How many thumbnails have become pixmaps, and how many are kept now (for
  // tests and measurements).
  int thumbnail_pixmaps_made() const { return pixmaps_made_; }
  std::size_t held_thumbnail_pixmaps() const { return held_.size(); }
  // Whether no picture asked for is still on its way.
  bool thumbnails_idle() const { return decoder_.idle(); }

  // The icon of paper table entry `index`, 32 x 36; null when the entry
  // names no icon file or it cannot be read.
  const QPixmap* PaperIcon(int index) const;

  // The marker of a margin kind, 32 x 32.
  const QImage& Marker(MarkerKind kind) const { return markers_[static_cast<int>(kind)]; }

 signals:
  // The pixmap of thumbnail `index` is ready: rows showing it repaint.
  void thumbnailReady(int index);
  // Every picture asked for so far has been delivered.
  void thumbnailsDelivered();

 private:
  void OnDecoded(std::int32_t index, quint64 generation, const QImage& image);

  catalog::Catalog* catalog_;
  const std::size_t held_limit_;
  QPixmap placeholder_;
  // Kept pixmaps, the one painted last first.
  std::list<std::pair<int, QPixmap>> held_;
  std::unordered_map<int, std::list<std::pair<int, QPixmap>>::iterator> held_by_index_;
  std::vector<QPixmap> paper_icons_;
  std::vector<QImage> markers_;
  int pixmaps_made_ = 0;
  // Last: its workers end before anything they deliver to goes.
  ThumbnailDecoder decoder_;
};

// The thumbnail picture as an image: the mask's white pixels transparent.
// Any thread may call it.
QImage ThumbnailToImage(const catalog::ThumbnailImage& picture);

}  // namespace ui

#endif  // LAYOUTDESK_UI_WINDOWS_LIST_RESOURCES_H_
