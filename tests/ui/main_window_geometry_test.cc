// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include "ui/windows/main_window_geometry.h"

namespace {

using ui::ComputeMainWindowLayout;
using ui::PlaceMainWindow;

// Checks the arithmetic that places the main window and its controls, using plain rectangles and
// no real window. One group computes the control layout from a window size and a label height,
// with and without dragged dividers. The others place a window on the screen from stored values,
// or move one back inside the available area, allowing for the frame around it. Expected values
// are written out as numbers, so a changed margin or gap means changing the tables. QRect's
// right() and bottom() are the last pixels inside, one less than left plus width or top plus
// height.
struct LayoutCase {
  int width, height, h;
  QRect make_folder, tree, local_list, local_label, target_list, target_label, caption, move, rename;
};

TEST(MainWindowLayoutTest, ControlsSitWhereTheTableSaysAtEverySize) {
  // For 780 x 540 the tree gets a fifth of the width, 156, and each list (780 - 156 - 80) / 2 =
  // 272. With a label height of 16, labels are 18 high and the lists start at 2 * 16 + 19 = 51. In
  // the 150-pixel case the lists are still worked out from the fifth, 30: (150 - 30 - 80) / 2 =
  // 20, starting at 50, directly beside the widened tree.
  const LayoutCase cases[] = {
      {660,
       540,
       16,
       {10, 494, 40, 36},
       {10, 51, 132, 438},
       {152, 51, 224, 479},
       {152, 28, 224, 18},
       {426, 51, 224, 457},
       {426, 5, 224, 18},
       {426, 28, 224, 18},
       {381, 51, 40, 36},
       {381, 215, 40, 36}},
      {780,
       540,
       16,
       {10, 494, 40, 36},
       {10, 51, 156, 438},
       {176, 51, 272, 479},
       {176, 28, 272, 18},
       {498, 51, 272, 457},
       {498, 5, 272, 18},
       {498, 28, 272, 18},
       {453, 51, 40, 36},
       {453, 215, 40, 36}},
      {1001,
       777,
       13,
       {10, 731, 40, 36},
       {10, 45, 200, 681},
       {220, 45, 360, 722},
       {220, 25, 360, 15},
       {631, 45, 360, 703},
       {631, 5, 360, 15},
       {631, 25, 360, 15},
       {585, 45, 40, 36},
       {585, 209, 40, 36}},
      // A window so narrow that a fifth of it is under 40 pixels keeps a 40-pixel tree.
      {150,
       300,
       10,
       {10, 254, 40, 36},
       {10, 39, 40, 210},
       {50, 39, 20, 251},
       {50, 22, 20, 12},
       {120, 39, 20, 235},
       {120, 5, 20, 12},
       {120, 22, 20, 12},
       {75, 39, 40, 36},
       {75, 203, 40, 36}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    const ui::MainWindowLayout layout = ComputeMainWindowLayout(c.width, c.height, c.h);
    EXPECT_EQ(layout.make_folder, c.make_folder);
    EXPECT_EQ(layout.tree, c.tree);
    EXPECT_EQ(layout.local_list, c.local_list);
    EXPECT_EQ(layout.local_label, c.local_label);
    EXPECT_EQ(layout.target_list, c.target_list);
    EXPECT_EQ(layout.target_label, c.target_label);
    // The status line: one label line high, 4 pixels below the target list.
    EXPECT_EQ(layout.target_status, QRect(c.target_list.left(), c.target_list.bottom() + 5,
                                          c.target_list.width(), c.target_label.height()));
    // Leaves a margin of 10 pixels: at a height of 540 the status line starts at 512, is 18 high
    // and ends at 529.
    EXPECT_EQ(layout.target_status.bottom(), c.height - 11);
    EXPECT_EQ(layout.target_caption, c.caption);
    EXPECT_EQ(layout.move, c.move);
    // Buttons are 36 pixels high with 5 between them, a step of 41. Rename is the fifth, 164 below
    // the first, as the table has it.
    EXPECT_EQ(layout.add, c.move.translated(0, 41));
    EXPECT_EQ(layout.copy, c.move.translated(0, 82));
    EXPECT_EQ(layout.remove, c.move.translated(0, 123));
    EXPECT_EQ(layout.rename, c.rename);
  }
}

TEST(MainWindowLayoutTest, DraggedSizesShareTheWidthAndLeaveEveryPaneFortyPixels) {
  struct Case {
    // A tree_width of -1 means none was dragged and gives a fifth of the window. The local_share
    // is in thousandths of the width the two lists have together.
    int tree_width, local_share;
    int tree, local_left, local, buttons_left, target_left, target;
  } cases[] = {
      // 620 pixels for the lists: a quarter on the left.
      {300, 250, 300, 320, 155, 480, 525, 465},
      {-1, 750, 200, 220, 540, 765, 810, 180},  // only the lists' divider was dragged
      {5, 500, 40, 60, 440, 505, 550, 440},     // the tree is never under 40 pixels
      {2000, 500, 840, 860, 40, 905, 950, 40},  // nor is a list
      {300, 0, 300, 320, 40, 365, 410, 580},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tree_width << " " << c.local_share);
    // With a tree of 300 the lists share 1000 - 300 - 80 = 620, of which 250 thousandths are 155.
    // The buttons then start at 320 + 155 + 5 = 480 and the target list at 480 + 40 + 5 = 525,
    // keeping the other 465.
    const ui::MainWindowLayout layout =
        ComputeMainWindowLayout(1000, 700, 16, c.tree_width, c.local_share);
    EXPECT_EQ(layout.tree.width(), c.tree);
    EXPECT_EQ(layout.local_list.left(), c.local_left);
    EXPECT_EQ(layout.local_list.width(), c.local);
    EXPECT_EQ(layout.move.left(), c.buttons_left);
    EXPECT_EQ(layout.target_list.left(), c.target_left);
    EXPECT_EQ(layout.target_list.width(), c.target);
    EXPECT_EQ(layout.target_list.right(), 989);
    // The divider fills the gap exactly: a tree of 300 ends at 309, the divider covers 310 to 319
    // and the local list starts at 320.
    EXPECT_EQ(layout.tree_divider.left(), layout.tree.right() + 1);
    EXPECT_EQ(layout.tree_divider.right(), layout.local_list.left() - 1);
    EXPECT_EQ(layout.list_divider.right(), layout.target_list.left() - 1);
  }
}

TEST(MainWindowPlacementTest, StoredRectangleIsUsedOnlyWhenItLiesOnTheScreen) {
  const QRect screen(0, 0, 1280, 800);
  struct Case {
    int left, top, width, height;
    QRect expected;
  } cases[] = {
      {-1, -1, -1, -1, {250, 130, 780, 540}},    // first start
      {-1, 10, 700, 600, {310, 130, 660, 540}},  // left alone says nothing usable is stored
      {1000, 100, 700, 600, {310, 130, 660, 540}},  // half off the right edge
      {100, -5, 700, 600, {310, 130, 660, 540}},    // above the top
      {100, 300, 700, 600, {310, 130, 660, 540}},   // below the bottom
      {100, 50, 700, 600, {100, 50, 700, 600}},
      {0, 0, 1280, 800, {0, 0, 1280, 800}},
  };
  // A first start gets 780 x 540, while a stored rectangle that cannot be used gives way to 660 x
  // 540, not to its own size. Both are centred: (1280 - 660) / 2 = 310. A rectangle that touches
  // the screen's edges still counts as on it.
  for (const Case& c : cases) {
    EXPECT_EQ(PlaceMainWindow(c.left, c.top, c.width, c.height, screen), c.expected)
        << c.left << "," << c.top << " " << c.width << "x" << c.height;
  }
}

TEST(MainWindowPlacementTest,
     OnASmallScreenTheWindowAndItsFrameFitTheAvailableAreaAndTheMinimumGivesWay) {
  // 1366 x 768 at a scale of 1.5, less a 27-pixel panel at the top; a frame
  // with a 30-pixel title bar.
  const QRect available(0, 18, 910, 494);
  const QMargins frame(4, 30, 4, 4);
  // What remains for the window without its frame is 902 x 460 at (4, 48). Centring happens within
  // it: 4 + (902 - 780) / 2 = 65.
  const QRect inner = available.marginsRemoved(frame);
  struct Case {
    const char* what;
    int left, top, width, height;
    QRect expected;
  } cases[] = {
      {"first start, as wide as asked, only as tall as fits", -1, -1, -1, -1, {65, 48, 780, 460}},
      {"stored, too tall now", 10, 40, 700, 600, {125, 48, 660, 460}},
      {"stored, fits", 10, 60, 600, 400, {10, 60, 600, 400}},
  };
  // The stored 600 x 400 is kept although it is below the minimum size, because fitting is all
  // that is asked of a stored rectangle here.
  for (const Case& c : cases) {
    const QRect placed = PlaceMainWindow(c.left, c.top, c.width, c.height, available, frame);
    EXPECT_EQ(placed, c.expected) << c.what;
    EXPECT_TRUE(inner.contains(placed)) << c.what;
  }
  // Only the height gives way, from 540 to 460; the 902 pixels available leave the minimum width
  // of 660 as it is.
  EXPECT_EQ(ui::MinimumMainWindowSize(available, frame), QSize(660, 460));
  EXPECT_EQ(ui::MinimumMainWindowSize(QRect(0, 0, 1280, 800)), QSize(660, 540));
}

// A dialog sized in dialog units that would open past an edge of a small
// screen, its buttons out of reach.
TEST(KeepOnScreenTest, AWindowPastAnEdgeMovesInAndOneTooLargeGetsWhatTheAreaLeaves) {
  const QRect available(0, 18, 910, 494);
  const QMargins frame(4, 30, 4, 4);
  struct Case {
    const char* what;
    QRect client, expected;
  } cases[] = {
      {"inside: stays", {100, 100, 400, 300}, {100, 100, 400, 300}},
      {"past the right and bottom edges", {700, 400, 400, 300}, {506, 208, 400, 300}},
      {"above the top, title bar off the screen", {100, 0, 400, 300}, {100, 48, 400, 300}},
      {"taller than the area", {100, 100, 400, 600}, {100, 48, 400, 460}},
      {"larger both ways, far away", {5000, -900, 1200, 900}, {4, 48, 902, 460}},
  };
  // The size is kept where it fits and only the position changes: the inner area ends before x 906
  // and y 508, so a 400 x 300 window moves to 906 - 400 = 506 and 508 - 300 = 208.
  for (const Case& c : cases) {
    const QRect placed = ui::KeepOnScreen(c.client, available, frame);
    EXPECT_EQ(placed, c.expected) << c.what;
    EXPECT_TRUE(available.marginsRemoved(frame).contains(placed)) << c.what;
  }
}

}  // namespace
