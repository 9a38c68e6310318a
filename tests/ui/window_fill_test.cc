// SPDX-License-Identifier: Apache-2.0
// The program's opening: the window is painted first and its lists fill
// after, with input dropped, on the real main window run modally.
#include <gtest/gtest.h>

#include <QEvent>
#include <QTimer>
#include <filesystem>

#include "tests/support/temp_dir.h"
#include "tests/ui/ui_test_support.h"
#include "ui/windows/main_window.h"

namespace {

namespace fs = std::filesystem;

// Counts the paint events of a widget.
class PaintCounter : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

TEST(WindowFillTest, TheWindowIsPaintedBeforeItsListFillsAndClicksMidFillReachNothing) {
  ui_testing::AppFixture fixture;
  testing_support::TempDir dir;
  constexpr int kRows = 40;
  fs::create_directories(dir.host() / "A");
  fs::create_directories(dir.host() / "B");
  for (int i = 1; i <= kRows; ++i) {
    fs::copy(LAYOUTDESK_SOURCE_DIR "/resources/samples/SPRING.usd",
             dir.host() / ("A/L" + std::to_string(i) + ".usd"));
  }
  const std::string a = dir.system() + "\\A";
  const std::string b = dir.system() + "\\B";
  fixture.app.WriteCurrentFolder(a);
  ui_testing::HookedPump pump;
  ui::CLayoutDeskDlg window(&fixture.app);
  ASSERT_TRUE(window.Open(ui::CLayoutDeskDlg::ListFill::kAfterFirstPaint));
  EXPECT_TRUE(window.lists_pending());
  EXPECT_EQ(window.local_list()->model()->rowCount(), 0);
  PaintCounter counter;
  window.ClientArea()->installEventFilter(&counter);

  int paints_mid_fill = -1;
  pump.set_hook([&] {
    const int filled = window.local_list()->list()->row_count();
    if (paints_mid_fill >= 0 || window.local_folder() != a || filled == 0 || filled >= kRows)
      return;
    paints_mid_fill = counter.paints;
    // The user clicks folder B and the list's first row meanwhile.
    QTreeWidgetItem* item = window.tree()->FindItem(b);
    ASSERT_NE(item, nullptr);
    const QRect rect = window.tree()->visualItemRect(item);
    ui_testing::PostClick(window.tree()->viewport(), QPoint(rect.left() + 4, rect.center().y()));
    ui_testing::PostClick(window.local_list()->viewport(), QPoint(100, ui::kRowHeight / 2));
  });
  bool filled = false;
  window.WhenListsFilled([&] {
    filled = true;
    EXPECT_FALSE(window.lists_pending());
    EXPECT_EQ(window.local_list()->model()->rowCount(), kRows);
    // Whatever the clicks left in the queue arrives now, after the fill.
    QTimer::singleShot(0, &window, [&] { window.done(1); });
  });
  window.exec();
  ASSERT_TRUE(filled);
  EXPECT_GT(paints_mid_fill, 0);
  EXPECT_EQ(window.selected_folder(), a);
  EXPECT_EQ(window.local_folder(), a);
  EXPECT_TRUE(window.local_list()->list()->SelectedRows().empty());
}

}  // namespace
