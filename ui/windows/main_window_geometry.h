// Where the main window and its controls go: the layout table and the
// placement rules, as plain functions of sizes so they can be checked alone.
#ifndef LAYOUTDESK_UI_WINDOWS_MAIN_WINDOW_GEOMETRY_H_
#define LAYOUTDESK_UI_WINDOWS_MAIN_WINDOW_GEOMETRY_H_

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
  QRect move;          // 1007
  QRect add;           // 1002
  QRect copy;          // 1010
  QRect remove;        // 1003
  QRect rename;        // 1008
};

// The layout of a client area `width` x `height` pixels, where
// `label_text_height` is the height of the label text in the bold font.
MainWindowLayout ComputeMainWindowLayout(int width, int height, int label_text_height);

// The width of the two lists in a client area `width` pixels wide, and of
// each of their text columns.
int ListWidthFor(int width);
int ListTextColumnWidthFor(int width);

// Where the window goes from the stored state (left, top, width, height;
// all -1 when nothing is stored) on a screen of `screen` pixels: the
// stored rectangle when it lies on the screen, else 780 x 540 (nothing
// stored) or 660 x 540 centred.
QRect PlaceMainWindow(int left, int top, int width, int height, QSize screen);

}  // namespace ui

#endif  // LAYOUTDESK_UI_WINDOWS_MAIN_WINDOW_GEOMETRY_H_
