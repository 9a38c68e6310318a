// SPDX-License-Identifier: Apache-2.0
#include "ui/windows/layout_row.h"

#include "catalog/margin_class.h"
#include "ui/windows/elide.h"
#include "ui/windows/system_text.h"

namespace ui {
namespace {

// Paints one list row from a catalog entry and puts the same entry into words for tool tips.
// PaintLayoutRow() fills the background, then draws the thumbnail, the three text lines and the
// paper icons, with nested save() and restore() pairs that keep the clip, font and pen of one
// column out of the next. The pictures come from ListResources, where asking for a thumbnail may
// start its decoding. RowTip() builds on RowTextLines() and shortens what it returns.
void DrawLine(QPainter* painter, const QRect& rect, const QString& text, Qt::Alignment vertical,
              const QFontMetrics& metrics) {
  painter->drawText(rect, Qt::AlignLeft | vertical | Qt::TextSingleLine,
                    ElideAtWordBreak(text, metrics, rect.width()));
}

// Cuts at the last dot, so "a.b.x" gives "a.b". A name without a dot, or with its sole dot in
// front, stays whole; otherwise ".x" would be shown as an empty line.
QString WithoutExtension(const std::string& name) {
  const std::size_t dot = name.find_last_of('.');
  return FromSystemText(dot == std::string::npos || dot == 0 ? name : name.substr(0, dot));
}

}  // namespace

// A test passes when any bit of its mask is set, so several borderless bits still give one marker.
std::vector<MarkerKind> MarkersOf(std::int32_t value) {
  std::vector<MarkerKind> markers;
  if (value & catalog::kMarginNormal) markers.push_back(MarkerKind::kNormal);
  if (value & catalog::kMarginExtended) markers.push_back(MarkerKind::kExtended);
  if (value & catalog::kAnyBorderless) markers.push_back(MarkerKind::kBorderless);
  if (value & catalog::kMarginRollCutOff) markers.push_back(MarkerKind::kRollCutOff);
  if (value & catalog::kMarginRollCutOn) markers.push_back(MarkerKind::kRollCutOn);
  return markers;
}

void PaintLayoutRow(QPainter* painter, const RowGeometry& geometry, const catalog::CatalogEntry* entry,
                    bool selected, bool focus_rect, ListResources* resources, const QFont& font) {
  const QRect& row = geometry.row;
  painter->save();
  painter->setClipRect(row);
  painter->fillRect(row, selected ? kSelectedBackground : kListBackground);
  const QColor text_colour = selected ? QColor(Qt::white) : QColor(Qt::black);
  if (entry != nullptr) {
    // Column 0: the thumbnail at the row's top-left corner.
    if (entry->thumbnail_index != catalog::kNoThumbnail) {
      painter->save();
      // setClipRect() replaces the row's clip instead of narrowing it, so the column is
      // intersected with the row by hand.
      painter->setClipRect(geometry.columns[0] & row);
      painter->drawPixmap(row.topLeft(), resources->Thumbnail(entry->thumbnail_index));
      painter->restore();
    }
    // Column 1: three lines of text.
    const QRect& column = geometry.columns[1];
    const int left = column.left() + 2;
    const int width = std::max(0, column.width() - 4);
    // For a row of 65 pixels at top 0, m is 21: the caption takes 2 to 22, the title 23 to 43, and
    // the name 44 to 62, since 64 + 1 - 2 - 44 leaves it 19 pixels.
    const int m = row.height() / 3;
    const int top = row.top();
    painter->save();
    painter->setClipRect(column & row);
    if (!entry->class_caption.empty()) {
      QFont bold = font;
      bold.setWeight(QFont::Bold);
      painter->setFont(bold);
      painter->setPen(selected ? kSelectedCaptionColour : kCaptionColour);
      DrawLine(painter, QRect(left, top + 2, width, m), FromSystemText(entry->class_caption), Qt::AlignBottom,
               QFontMetrics(bold));
    }
    painter->setFont(font);
    painter->setPen(text_colour);
    const QFontMetrics metrics(font);
    DrawLine(painter, QRect(left, top + m + 2, width, m), FromSystemText(entry->title), Qt::AlignVCenter, metrics);
    const int third = top + 2 * m + 2;
    DrawLine(painter, QRect(left, third, width, std::max(0, row.bottom() + 1 - 2 - third)),
             WithoutExtension(entry->name), Qt::AlignTop, metrics);
    painter->restore();
    // Column 2: the papers, one icon each, with their margin markers.
    int x = geometry.columns[2].left();
    const int last = resources->catalog().paper_table().not_supported_index();
    for (std::size_t slot = 0; slot < entry->paper_flags.size() && x < row.right() + 1 - 1; ++slot) {
      const std::int32_t value = entry->paper_flags[slot];
      if (value == 0) continue;
      // An unsupported paper shows the table's shared icon; otherwise the slot number is also the
      // icon's index.
      const int icon_index = (value & catalog::kNotSupportedFlag) ? last : static_cast<int>(slot);
      if (const QPixmap* icon = resources->PaperIcon(icon_index)) {
        const int icon_top = row.top() + (row.height() - 36) / 2;
        painter->drawPixmap(x, icon_top, *icon);
        for (MarkerKind marker : MarkersOf(value)) painter->drawImage(x, icon_top + 4, resources->Marker(marker));
      }
      // A paper whose icon is missing still takes its 32 pixels; a zero slot takes none.
      x += 32;
    }
  }
  if (focus_rect) {
    painter->setPen(QPen(text_colour, 1, Qt::DotLine));
    painter->setBrush(Qt::NoBrush);
    // drawRect() covers one pixel more than the rectangle's size: for a width of 100 the frame
    // runs from 1 to 98.
    painter->drawRect(row.adjusted(1, 1, -2, -2));
  }
  painter->restore();
}

QStringList RowTextLines(const catalog::CatalogEntry* entry) {
  if (entry == nullptr) return QStringList();
  QStringList lines = {FromSystemText(entry->title), FromSystemText(entry->name)};
  // Splitting an empty tip would add one blank line.
  if (!entry->tip.empty()) lines += FromSystemText(entry->tip).split(QStringLiteral("\r\n"));
  return lines;
}

QString RowTip(const catalog::CatalogEntry* entry, const QFont& font, int max_width) {
  if (entry == nullptr) return QString();
  const QFontMetrics metrics(font);
  QStringList lines = RowTextLines(entry);
  for (QString& line : lines) line = metrics.elidedText(line, Qt::ElideRight, max_width);
  return lines.join(QLatin1Char('\n'));
}

}  // namespace ui
