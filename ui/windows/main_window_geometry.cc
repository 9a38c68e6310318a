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
  const int w = ListWidthFor(W);
  const int buttons_left = W / 5 + w + 25;
  MainWindowLayout layout;
  layout.make_folder = QRect(10, H - 46, 40, 36);
  layout.tree = QRect(10, T, std::max(W / 5, 40), H - T - 51);
  layout.local_list = QRect(W / 5 + 20, T, w, H - T - 10);
  layout.local_label = QRect(layout.local_list.left(), T - L - 5, w, L);
  // The status line takes a label line and a gap off the target list.
  layout.target_list = QRect(W - w - 10, T, w, H - T - 10 - L - 4);
  layout.target_status = QRect(layout.target_list.left(), H - 10 - L, w, L);
  layout.target_label = QRect(layout.target_list.left(), 5, w, L);
  layout.target_caption = QRect(layout.target_list.left(), T - L - 5, w, L);
  layout.move = QRect(buttons_left, T, 40, 36);
  layout.add = QRect(buttons_left, T + 41, 40, 36);
  layout.copy = QRect(buttons_left, T + 82, 40, 36);
  layout.remove = QRect(buttons_left, T + 123, 40, 36);
  layout.rename = QRect(buttons_left, T + 164, 40, 36);
  return layout;
}

namespace {

// The most a client area can take of `available` inside its frame.
QSize Room(QRect available, QMargins frame) {
  return QSize(std::max(1, available.width() - frame.left() - frame.right()),
               std::max(1, available.height() - frame.top() - frame.bottom()));
}

}  // namespace

QSize MinimumMainWindowSize(QRect available, QMargins frame) {
  return QSize(kMinimumWidth, kMinimumHeight).boundedTo(Room(available, frame));
}

QRect PlaceMainWindow(int left, int top, int width, int height, QRect available, QMargins frame) {
  const QSize room = Room(available, frame);
  auto centred = [&](int w) {
    const QSize size = QSize(w, kMinimumHeight).boundedTo(room);
    return QRect(available.left() + frame.left() + (room.width() - size.width()) / 2,
                 available.top() + frame.top() + (room.height() - size.height()) / 2, size.width(),
                 size.height());
  };
  if (left == -1) {
    const bool nothing_stored = top == -1 && width == -1 && height == -1;
    return centred(nothing_stored ? kFirstStartWidth : kMinimumWidth);
  }
  const QRect stored(left, top, width, height);
  if (width <= 0 || height <= 0 || !available.marginsRemoved(frame).contains(stored))
    return centred(kMinimumWidth);
  return stored;
}

}  // namespace ui
