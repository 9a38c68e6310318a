// SPDX-License-Identifier: Apache-2.0
// Dialog units: the coordinates dialog templates are written in.
//
// A dialog unit is a quarter of the dialog font's average character width
// horizontally and an eighth of its height vertically, so templates scale
// with the font. The average width is taken over the 52 Latin letters, as
// the dialog managers that defined these units measure it.
#ifndef LAYOUTDESK_UI_WINDOWS_DIALOG_UNITS_H_
#define LAYOUTDESK_UI_WINDOWS_DIALOG_UNITS_H_

#include <QFont>
#include <QRect>

namespace ui {

class DialogUnits {
 public:
  // The units of `font`.
  explicit DialogUnits(const QFont& font);
  // Units with a given base width and height in pixels (for tests).
  DialogUnits(int char_width, int char_height) : char_width_(char_width), char_height_(char_height) {}

  int char_width() const { return char_width_; }
  int char_height() const { return char_height_; }

  // Horizontal and vertical dialog units in pixels: x * width / 4 and
  // y * height / 8 (integer division).
  int X(int x) const { return x * char_width_ / 4; }
  int Y(int y) const { return y * char_height_ / 8; }

  // A template rectangle (left, top, width, height in dialog units) in pixels.
  QRect Rect(int x, int y, int width, int height) const;

 private:
  int char_width_;
  int char_height_;
};

}  // namespace ui

#endif  // LAYOUTDESK_UI_WINDOWS_DIALOG_UNITS_H_
