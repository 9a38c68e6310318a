// SPDX-License-Identifier: Apache-2.0
// The main window's space: dividers the user drags, columns that fill the
// lists, and both kept for the next start.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QMouseEvent>
#include <QTest>

#include "tests/ui/ui_test_support.h"
#include "ui/windows/main_window.h"

namespace {

using ui::CLayoutDeskDlg;

// Drags sideways by `dx` pixels with the left button from `from` in
// `widget`, which may move under the mouse meanwhile.
void Drag(QWidget* widget, int dx, QPoint from) {
  const QPointF origin = widget->mapToGlobal(QPointF(from));
  auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), origin + QPointF(at - from), Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
  };
  send(QEvent::MouseButtonPress, from, Qt::LeftButton);
  send(QEvent::MouseMove, from + QPoint(dx / 2, 0), Qt::LeftButton);
  send(QEvent::MouseMove, from + QPoint(dx, 0), Qt::LeftButton);
  send(QEvent::MouseButtonRelease, from + QPoint(dx, 0), Qt::NoButton);
}

TEST(MainWindowSpaceTest,
     DraggedDividersAndASizedTitleColumnHoldAsTheWindowGrowsAndComeBackNextTime) {
  ui_testing::AppFixture fixture;
  QRect tree, local, target;
  {
    CLayoutDeskDlg window(&fixture.app);
    ASSERT_TRUE(window.Open());
    window.show();
    window.resize(1000, 700);
    const QRect tree_before = window.tree()->geometry();
    const QRect target_before = window.target_list()->geometry();
    Drag(window.tree_divider(), 60, window.tree_divider()->rect().center());
    EXPECT_EQ(window.tree()->width(), tree_before.width() + 60);
    EXPECT_EQ(window.local_list()->x(), tree_before.right() + 1 + 60 + 10);
    EXPECT_EQ(window.target_list()->geometry().right(), target_before.right());
    Drag(window.list_divider(), -100, window.list_divider()->rect().center());
    EXPECT_LT(window.local_list()->width() + 90, window.target_list()->width());
    // The buttons stay in the column between the lists.
    EXPECT_EQ(window.button(1002)->x(), window.local_list()->geometry().right() + 6);

    // The user sizes the local title column; the target's fills its half.
    QHeaderView* header = window.local_list()->header();
    const int edge = header->sectionViewportPosition(1) + header->sectionSize(1) - 1;
    Drag(header->viewport(), 150 - header->sectionSize(1), QPoint(edge, header->height() / 2));
    ASSERT_EQ(window.local_list()->columnWidth(1), 150);
    window.resize(1200, 700);
    for (ui::CListCtrlUDL* list : {window.local_list(), window.target_list()}) {
      const int text = list->viewport()->width() - 68;
      EXPECT_EQ(list->columnWidth(1), list == window.local_list() ? 150 : text / 2);
      EXPECT_EQ(list->columnWidth(1) + list->columnWidth(2), text);
    }
    tree = window.tree()->geometry();
    local = window.local_list()->geometry();
    target = window.target_list()->geometry();
    window.done(1);
  }
  CLayoutDeskDlg window(&fixture.app);
  ASSERT_TRUE(window.Open());
  window.show();
  window.resize(1200, 700);
  EXPECT_EQ(window.tree()->geometry(), tree);
  EXPECT_EQ(window.local_list()->geometry(), local);
  EXPECT_EQ(window.target_list()->geometry(), target);
  EXPECT_EQ(window.local_list()->columnWidth(1), 150);
  EXPECT_EQ(window.target_list()->title_width(), -1);
}

}  // namespace
