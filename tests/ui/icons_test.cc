// SPDX-License-Identifier: Apache-2.0
#include "ui/windows/icons.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <cmath>

namespace {

// The share of the covered pixels of `image` that hardly stand off `ground`
// (less than 20 levels of grey apart): the parts of the picture that vanish.
double VanishingShare(const QImage& picture, const QColor& ground) {
  const QImage image =
      picture.convertToFormat(QImage::Format_ARGB32);  // colours without their coverage
  int vanishing = 0;
  int covered = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      if (qAlpha(pixel) < 192) continue;
      ++covered;
      if (std::abs(qGray(pixel) - qGray(ground.rgb())) < 20) ++vanishing;
    }
  }
  return covered == 0 ? 1.0 : static_cast<double>(vanishing) / covered;
}

TEST(ButtonIconTest, DisabledPicturesStandOffTheButtonInDarkAndLightThemes) {
  struct Theme {
    const char* name;
    QColor button, disabled_text;
  } themes[] = {
      {"dark", QColor(0x31, 0x36, 0x3b), QColor(0x72, 0x78, 0x7e)},
      {"light", QColor(0xef, 0xef, 0xef), QColor(0x9c, 0x9c, 0x9c)},
  };
  const QPalette before = QApplication::palette();
  for (const Theme& theme : themes) {
    // The theme is the application's: what the style's own disabled form
    // would be drawn from too.
    QPalette palette = before;
    palette.setColor(QPalette::Button, theme.button);
    palette.setColor(QPalette::Window, theme.button);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, theme.disabled_text);
    palette.setColor(QPalette::Disabled, QPalette::Button, theme.button);
    palette.setColor(QPalette::Disabled, QPalette::Window, theme.button);
    QApplication::setPalette(palette);
    for (ui::ButtonIconKind kind : {ui::ButtonIconKind::kMakeFolder, ui::ButtonIconKind::kCopy,
                                    ui::ButtonIconKind::kDelete}) {
      const QImage disabled = ui::ButtonIcon(kind, palette).pixmap(32, QIcon::Disabled).toImage();
      EXPECT_LT(VanishingShare(disabled, theme.button), 0.02)
          << theme.name << " " << static_cast<int>(kind);
    }
  }
  QApplication::setPalette(before);
}

}  // namespace
