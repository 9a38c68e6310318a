// SPDX-License-Identifier: Apache-2.0
#include "ui/windows/dialog_font.h"

#include <QApplication>
#include <QFontInfo>

namespace ui {

// Hands out the application's font and the pixel size Qt resolved for it.
QFont DialogFont() { return QApplication::font(); }

int FontCharHeight(const QFont& font) { return QFontInfo(font).pixelSize(); }

}  // namespace ui
