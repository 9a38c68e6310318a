// SPDX-License-Identifier: Apache-2.0
#include "ui/windows/main_window_geometry.h"

#include <algorithm>

namespace ui {

int ListWidthFor(int width) { return (width - width / 5 - 80) / 2; }

int ListTextColumnWidthFor(int width) { return (ListWidthFor(width) - 80) / 2; }

MainWindowLayout ComputeMainWindowLayout(int width, int height, int label_text_height,
                                         int tree_width, int local_share) {
  constexpr int kSmallest = 40;
  const int W = width;
  const int H = height;
  const int h = label_text_height;
  const int L = h + 2;
  const int T = 2 * h + 19;
  // The tree, the two lists and the gaps and button column (80 pixels).
  const int tree = tree_width < 0 ? std::max(W / 5, kSmallest)
                                  : std::clamp(tree_width, kSmallest,
                                               std::max(kSmallest, W - 80 - 2 * kSmallest));
  const int lists = W - (tree_width < 0 ? W / 5 : tree) - 80;
  int local = lists / 2;
  int target = lists / 2;
  if (local_share >= 0) {
    local = std::clamp(lists * std::min(local_share, 1000) / 1000, kSmallest,
                       std::max(kSmallest, lists - kSmallest));
    target = lists - local;
  }
  const int local_left = (tree_width < 0 ? W / 5 : tree) + 20;
  const int buttons_left = local_left + local + 5;
  MainWindowLayout layout;
  layout.make_folder = QRect(10, H - 46, 40, 36);
  layout.tree = QRect(10, T, tree, H - T - 51);
  layout.local_list = QRect(local_left, T, local, H - T - 10);
  layout.local_label = QRect(layout.local_list.left(), T - L - 5, local, L);
  // The status line takes a label line and a gap off the target list.
  layout.target_list = QRect(W - target - 10, T, target, H - T - 10 - L - 4);
  layout.target_status = QRect(layout.target_list.left(), H - 10 - L, target, L);
  layout.target_label = QRect(layout.target_list.left(), 5, target, L);
  layout.target_caption = QRect(layout.target_list.left(), T - L - 5, target, L);
  layout.move = QRect(buttons_left, T, 40, 36);
  layout.add = QRect(buttons_left, T + 41, 40, 36);
  layout.copy = QRect(buttons_left, T + 82, 40, 36);
  layout.remove = QRect(buttons_left, T + 123, 40, 36);
  layout.rename = QRect(buttons_left, T + 164, 40, 36);
  layout.tree_divider =
      QRect(QPoint(layout.tree.right() + 1, T), QPoint(layout.local_list.left() - 1, H - 11));
  layout.list_divider = QRect(QPoint(layout.local_list.right() + 1, T),
                              QPoint(layout.target_list.left() - 1, H - 11));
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

QRect KeepOnScreen(QRect client, QRect available, QMargins frame) {
  const QSize size = client.size().boundedTo(Room(available, frame));
  const QRect inner = available.marginsRemoved(frame);
  // The top left corner wins where the two cannot both be kept: the title
  // bar stays within reach.
  const int left =
      std::max(inner.left(), std::min(client.left(), inner.left() + inner.width() - size.width()));
  const int top =
      std::max(inner.top(), std::min(client.top(), inner.top() + inner.height() - size.height()));
  return QRect(QPoint(left, top), size);
}

}  // namespace ui
