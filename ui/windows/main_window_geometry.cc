/*
 * Works out pixel rectangles from sizes alone and keeps no state. The control layout and the text
 * columns both build on the one list width formula, so they change together. Window placement is a
 * separate calculation with a centred fallback.
 */
#include "ui/windows/main_window_geometry.h"

#include <algorithm>

namespace ui {

int ListWidthFor(int width) { return (width - width / 5 - 80) / 2; }

int ListTextColumnWidthFor(int width) { return (ListWidthFor(width) - 80) / 2; }

MainWindowLayout ComputeMainWindowLayout(int width, int height, int label_text_height) {
  const int W = width;
  const int H = height;
  const int h = label_text_height;
  const int L = h + 2;
  const int T = 2 * h + 19;
  // The 80 pixels ListWidthFor takes off are the fixed parts of a row: 20 + 5 + 40 + 5 + 10. At W
  // = 660, w is 224, the buttons span 381 to 421 and the target list starts at 426.
  const int w = ListWidthFor(W);
  const int buttons_left = W / 5 + w + 25;
  MainWindowLayout layout;
  layout.make_folder = QRect(10, H - 46, 40, 36);
  layout.tree = QRect(10, T, std::max(W / 5, 40), H - T - 51);
  layout.local_list = QRect(W / 5 + 20, T, w, H - T - 10);
  layout.local_label = QRect(layout.local_list.left(), T - L - 5, w, L);
  layout.target_list = QRect(W - w - 10, T, w, H - T - 10);
  layout.target_label = QRect(layout.target_list.left(), 5, w, L);
  layout.target_caption = QRect(layout.target_list.left(), T - L - 5, w, L);
  layout.move = QRect(buttons_left, T, 40, 36);
  layout.add = QRect(buttons_left, T + 41, 40, 36);
  layout.copy = QRect(buttons_left, T + 82, 40, 36);
  layout.remove = QRect(buttons_left, T + 123, 40, 36);
  layout.rename = QRect(buttons_left, T + 164, 40, 36);
  return layout;
}

QRect PlaceMainWindow(int left, int top, int width, int height, QSize screen) {
  auto centred = [&](int w) {
    return QRect((screen.width() - w) / 2, (screen.height() - kMinimumHeight) / 2, w, kMinimumHeight);
  };
  // A left of -1 is enough to discard the stored place; the wider first-start size needs all four
  // values to be -1.
  if (left == -1) {
    const bool nothing_stored = top == -1 && width == -1 && height == -1;
    return centred(nothing_stored ? kFirstStartWidth : kMinimumWidth);
  }
  if (left < 0 || top < 0 || left + width > screen.width() || top + height > screen.height()) {
    return centred(kMinimumWidth);
  }
  return QRect(left, top, width, height);
}

}  // namespace ui
