// SPDX-License-Identifier: Apache-2.0
#include "ui/windows/dialog_units.h"

#include <QFontMetrics>

namespace ui {

DialogUnits::DialogUnits(const QFont& font) {
  QFontMetrics metrics(font);
  const int letters_width =
      metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // The average over 52 letters, rounded to the nearest pixel.
  char_width_ = (letters_width / 26 + 1) / 2;
  char_height_ = metrics.height();
}

QRect DialogUnits::Rect(int x, int y, int width, int height) const {
  return QRect(X(x), Y(y), X(width), Y(height));
}

}  // namespace ui
