// SPDX-License-Identifier: Apache-2.0
// Where the main window and its controls go: the layout table and the
// placement rules, as plain functions of sizes so they can be checked alone.
#ifndef LAYOUTDESK_UI_WINDOWS_MAIN_WINDOW_GEOMETRY_H_
#define LAYOUTDESK_UI_WINDOWS_MAIN_WINDOW_GEOMETRY_H_

#include <QMargins>
#include <QRect>
#include <QSize>

namespace ui {

// The smallest size of the main window, and its size on the first start.
inline constexpr int kMinimumWidth = 660;
inline constexpr int kMinimumHeight = 540;
inline constexpr int kFirstStartWidth = 780;

// The rectangles of the main window's controls in its client area.
struct MainWindowLayout {
  QRect make_folder;   // 1005
  QRect tree;          // 1000
  QRect local_list;    // 1001
  QRect local_label;   // 1006
  QRect target_list;   // 1004
  QRect target_label;  // 1009
  QRect target_caption;  // 1022
  QRect target_status;   // below the target list
  QRect move;          // 1007
  QRect add;           // 1002
  QRect copy;          // 1010
  QRect remove;        // 1003
  QRect rename;        // 1008
  // Where the user drags to share the width: between the tree and the
  // local list, and the button column between the lists.
  QRect tree_divider;
  QRect list_divider;
};

// The layout of a client area `width` x `height` pixels, where
// `label_text_height` is the height of the label text in the bold font.
// `tree_width` (pixels) and `local_share` (the local list's share of both
// lists' width, in thousandths) are what the user dragged the dividers to;
// -1 keeps the table's fifth of the width for the tree and equal lists.
// Both are held to leave every pane at least 40 pixels.
MainWindowLayout ComputeMainWindowLayout(int width, int height, int label_text_height,
                                         int tree_width = -1, int local_share = -1);

// The width of the two lists in a client area `width` pixels wide, and of
// each of their text columns.
int ListWidthFor(int width);
int ListTextColumnWidthFor(int width);

// Where the window goes from the stored state (left, top, width, height of
// the client area; all -1 when nothing is stored) on a screen whose
// available area (without panels and docks) is `available`, when the window
// manager's frame adds `frame` around the client area: the stored rectangle
// when it lies, frame and all, in the available area; else 780 x 540
// (nothing stored) or 660 x 540, centred. Where that size does not fit, the
// window gets what the area leaves.
QRect PlaceMainWindow(int left, int top, int width, int height, QRect available,
                      QMargins frame = QMargins());

// Where a window whose client area is `client` goes on that area, so that
// it opens on the screen, frame and all: moved in as little as it takes
// and, where the area leaves less, given what it leaves (as the main window
// is). A window already inside stays where it is.
QRect KeepOnScreen(QRect client, QRect available, QMargins frame = QMargins());

// The smallest size of the main window on that area: 660 x 540, or less
// where the area leaves less, so the user can always shrink the window onto
// the screen.
QSize MinimumMainWindowSize(QRect available, QMargins frame = QMargins());

}  // namespace ui

#endif  // LAYOUTDESK_UI_WINDOWS_MAIN_WINDOW_GEOMETRY_H_
