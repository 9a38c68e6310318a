// SPDX-License-Identifier: Apache-2.0
#include "ui/windows/icons.h"

#include <QPainter>
#include <QPainterPath>

namespace ui {
namespace {

// Paints the program icon, the command button icons and the margin markers with QPainter, starting
// from a transparent image made by Blank. DrawSheet and DrawArrow draw the shapes that several
// pictures share; both leave their own pen and brush set, so what is drawn next has to choose its
// colours again. The program icon is laid out on a 64-unit square and scaled, while buttons and
// markers are laid out straight on 32 pixels. ButtonIcon ends its painter before DisabledForm
// recolours a copy of the finished image.
const QColor kSheet(255, 255, 255);
const QColor kEdge(60, 70, 90);
const QColor kBlue(40, 110, 200);
const QColor kGreen(40, 150, 80);
const QColor kRed(200, 50, 50);
const QColor kFolder(235, 190, 70);

QImage Blank(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

// A sheet with a photo on it, the motif of the program and its layouts.
void DrawSheet(QPainter& p, QRectF sheet) {
  p.setPen(QPen(kEdge, sheet.width() / 16.0));
  p.setBrush(kSheet);
  p.drawRect(sheet);
  // The photo keeps 70% of the width and 48% of the height. A 32 x 44 sheet gets one of 22.4 x
  // 21.12, and the 40% left free below it holds the two grey lines.
  const QRectF photo = sheet.adjusted(sheet.width() * 0.15, sheet.height() * 0.12, -sheet.width() * 0.15,
                                      -sheet.height() * 0.4);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(120, 180, 235));
  p.drawRect(photo);
  QPainterPath hill;
  hill.moveTo(photo.bottomLeft());
  hill.lineTo(photo.left() + photo.width() * 0.4, photo.top() + photo.height() * 0.45);
  hill.lineTo(photo.left() + photo.width() * 0.65, photo.top() + photo.height() * 0.7);
  hill.lineTo(photo.left() + photo.width() * 0.8, photo.top() + photo.height() * 0.55);
  hill.lineTo(photo.bottomRight());
  hill.closeSubpath();
  p.setBrush(kGreen);
  p.drawPath(hill);
  p.setBrush(QColor(250, 210, 60));
  p.drawEllipse(QPointF(photo.left() + photo.width() * 0.75, photo.top() + photo.height() * 0.28),
                photo.width() * 0.1, photo.width() * 0.1);
  p.setPen(QPen(QColor(150, 160, 175), sheet.width() / 14.0));
  for (int line = 0; line < 2; ++line) {
    const double y = sheet.bottom() - sheet.height() * (0.28 - 0.12 * line);
    p.drawLine(QPointF(sheet.left() + sheet.width() * 0.15, y), QPointF(sheet.right() - sheet.width() * 0.15, y));
  }
}

void DrawArrow(QPainter& p, QPointF from, QPointF to, const QColor& color) {
  p.setPen(QPen(color, 3.0, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(from, to);
  // Dividing by the length gives a unit vector, so the head has the same size on any arrow; `from`
  // and `to` must differ, or the length is zero.
  const QPointF direction = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
  const QPointF normal(-direction.y(), direction.x());
  QPolygonF head;
  // For an arrow to (4, 26) pointing left the tip lies at (2, 26), 2 beyond the end, and the back
  // corners at (10, 21) and (10, 31).
  head << to + direction * 2 << to - direction * 6 + normal * 5 << to - direction * 6 - normal * 5;
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawPolygon(head);
}

}  // namespace

QImage DrawProgramIcon(int size) {
  QImage image = Blank(size);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 64.0, size / 64.0);
  // Two sheets fanned out: a layout and its print.
  p.save();
  // The sheet's rectangle is centred on the origin, so moving first and rotating second turns it
  // about its own middle. Without the save and restore the second sheet would start from the first
  // one's tilt.
  p.translate(36, 34);
  p.rotate(12);
  DrawSheet(p, QRectF(-16, -22, 32, 44));
  p.restore();
  p.save();
  p.translate(26, 30);
  p.rotate(-8);
  DrawSheet(p, QRectF(-16, -22, 32, 44));
  p.restore();
  // A memory card in the corner.
  p.setPen(QPen(kEdge, 1.5));
  p.setBrush(kBlue);
  QPolygonF card;
  card << QPointF(44, 42) << QPointF(56, 42) << QPointF(60, 46) << QPointF(60, 60) << QPointF(44, 60);
  p.drawPolygon(card);
  p.setPen(QPen(QColor(230, 200, 80), 1.5));
  for (int x = 47; x <= 56; x += 3) p.drawLine(QPointF(x, 44.5), QPointF(x, 48.5));
  return image;
}

QIcon ProgramIcon() {
  QIcon icon;
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) icon.addPixmap(QPixmap::fromImage(DrawProgramIcon(size)));
  return icon;
}

namespace {

// The disabled form of `image`: every pixel keeps its coverage and takes a
// shade between the button colour and the disabled text colour by how dark
// it is, so outlines come out strongest and light areas faintest, on any
// button colour.
QImage DisabledForm(const QImage& image, const QPalette& palette) {
  const QColor ink = palette.color(QPalette::Disabled, QPalette::ButtonText);
  const QColor ground = palette.color(QPalette::Disabled, QPalette::Button);
  // In ARGB32 the colour channels are not multiplied by alpha, so they can be replaced while alpha
  // stays as it is. The format also gives the 4-byte pixels that the QRgb cast below needs.
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      const int alpha = qAlpha(line[x]);
      if (alpha == 0) continue;
      const int lightness = qGray(line[x]);
      // Black gets strength 1 and becomes the ink, white gets 0.55. With ink 100 and ground 210 a
      // white pixel's channel becomes 210 - 60.5, cut to 149.
      const double strength = 0.55 + 0.45 * (255 - lightness) / 255.0;
      auto mix = [&](int a, int b) { return static_cast<int>(b + (a - b) * strength); };
      line[x] = qRgba(mix(ink.red(), ground.red()), mix(ink.green(), ground.green()),
                      mix(ink.blue(), ground.blue()), alpha);
    }
  }
  return out;
}

}  // namespace

QIcon ButtonIcon(ButtonIconKind kind, const QPalette& palette) {
  QImage image = Blank(32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  switch (kind) {
    case ButtonIconKind::kMakeFolder: {
      p.setPen(QPen(kEdge, 1.2));
      p.setBrush(kFolder);
      QPolygonF folder;
      folder << QPointF(3, 9) << QPointF(12, 9) << QPointF(15, 12) << QPointF(27, 12) << QPointF(27, 26)
             << QPointF(3, 26);
      p.drawPolygon(folder);
      p.setPen(QPen(kGreen, 3.0, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(24, 3), QPointF(24, 13));
      p.drawLine(QPointF(19, 8), QPointF(29, 8));
      break;
    }
    case ButtonIconKind::kMove:
      DrawSheet(p, QRectF(16, 5, 13, 18));
      DrawArrow(p, QPointF(20, 26), QPointF(4, 26), kBlue);
      break;
    case ButtonIconKind::kAdd:
      // The mirror image of the move picture about x = 16: the sheet's 16 to 29 becomes 3 to 16,
      // and the arrow points right.
      DrawSheet(p, QRectF(3, 5, 13, 18));
      DrawArrow(p, QPointF(12, 26), QPointF(28, 26), kBlue);
      break;
    case ButtonIconKind::kCopy:
      DrawSheet(p, QRectF(4, 3, 14, 19));
      DrawSheet(p, QRectF(13, 10, 14, 19));
      break;
    case ButtonIconKind::kDelete:
      DrawSheet(p, QRectF(5, 4, 15, 21));
      p.setPen(QPen(kRed, 3.5, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(17, 15), QPointF(28, 26));
      p.drawLine(QPointF(28, 15), QPointF(17, 26));
      break;
    case ButtonIconKind::kRename: {
      DrawSheet(p, QRectF(4, 4, 15, 21));
      p.setPen(QPen(kEdge, 1.0));
      p.setBrush(QColor(250, 200, 60));
      QPolygonF pencil;
      pencil << QPointF(27, 9) << QPointF(30, 12) << QPointF(17, 25) << QPointF(13, 27) << QPointF(14, 22);
      p.drawPolygon(pencil);
      break;
    }
  }
  p.end();
  QIcon icon(QPixmap::fromImage(image));
  // A picture given for the disabled mode keeps QIcon from having the style make one. Its colours
  // are fixed by the palette passed in, so a changed palette needs a new icon.
  icon.addPixmap(QPixmap::fromImage(DisabledForm(image, palette)), QIcon::Disabled);
  return icon;
}

QImage MarkerImage(MarkerKind kind) {
  // The markers sit in the lower part of the 32 x 36 paper icon's area,
  // each in its own corner or edge so that several can be drawn together.
  QImage image = Blank(32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::white, 1.0));
  switch (kind) {
    case MarkerKind::kNormal:
      // With the 1-pixel pen centred on half coordinates the outline fills whole pixels. This
      // square covers 1 to 10 across, the next 11 to 20 and the last 21 to 31, so they do not
      // overlap.
      p.setBrush(kGreen);
      p.drawRect(QRectF(1.5, 22.5, 8, 8));
      break;
    case MarkerKind::kExtended:
      p.setBrush(kBlue);
      p.drawRect(QRectF(11.5, 22.5, 8, 8));
      break;
    case MarkerKind::kBorderless:
      p.setBrush(kRed);
      p.drawRect(QRectF(21.5, 22.5, 9, 8));
      break;
    case MarkerKind::kRollCutOff:
      p.setBrush(QColor(130, 80, 170));
      p.drawEllipse(QRectF(1.5, 1.5, 8, 8));
      break;
    case MarkerKind::kRollCutOn:
      p.setBrush(QColor(230, 130, 30));
      p.drawEllipse(QRectF(22.5, 1.5, 8, 8));
      break;
  }
  return image;
}

}  // namespace ui
