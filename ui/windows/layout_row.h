// SPDX-License-Identifier: Apache-2.0
// Drawing one row of a layout list, and the row's tool tip.
//
// A row shows a catalog entry: its 64 x 64 thumbnail in column 0, three
// lines of text in column 1 (class caption, title, file name), and in
// column 2 one icon per paper the layout supports with markers for its
// margin kinds. Kept apart from the view so that a row can be drawn into an
// image and checked pixel by pixel.
#ifndef LAYOUTDESK_UI_WINDOWS_LAYOUT_ROW_H_
#define LAYOUTDESK_UI_WINDOWS_LAYOUT_ROW_H_

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QStringList>

#include "catalog/catalog_entry.h"
#include "ui/windows/list_resources.h"

namespace ui {

// The list's colours.
inline const QColor kListBackground(200, 200, 220);
inline const QColor kSelectedBackground(51, 102, 153);
inline const QColor kCaptionColour(0, 0, 255);
inline const QColor kSelectedCaptionColour(255, 255, 0);

// The row height: the thumbnails' height and one pixel.
inline constexpr int kRowHeight = 65;

// The width of the thumbnail column.
inline constexpr int kThumbnailColumnWidth = 68;

struct RowGeometry {
  QRect row;         // the whole row
  QRect columns[3];  // thumbnail, title, papers (the row's height)
};

// Draws the row of `entry` (null: the file is gone; only the background is
// drawn). `focus_rect` draws the focus rectangle one pixel inside the row.
void PaintLayoutRow(QPainter* painter, const RowGeometry& geometry, const catalog::CatalogEntry* entry,
                    bool selected, bool focus_rect, ListResources* resources, const QFont& font);

// The marker kinds of the margin bits `value` holds, in drawing order.
std::vector<MarkerKind> MarkersOf(std::int32_t value);

// What the row of `entry` says in words: its title, its file name, then one
// line per paper with its margin kinds. Empty for no entry.
QStringList RowTextLines(const catalog::CatalogEntry* entry);

// The tool tip of `entry`: its text lines, each cut to `max_width` pixels in
// `font`. Empty for no entry.
QString RowTip(const catalog::CatalogEntry* entry, const QFont& font, int max_width);

}  // namespace ui

#endif  // LAYOUTDESK_UI_WINDOWS_LAYOUT_ROW_H_
