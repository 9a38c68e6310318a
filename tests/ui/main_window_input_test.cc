// SPDX-License-Identifier: Apache-2.0
// Input made while a list fills or a command runs, on the real main window
// run modally with exec() as the program runs it.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>
#include <filesystem>

#include "tests/support/temp_dir.h"
#include "tests/ui/ui_test_support.h"
#include "ui/windows/main_window.h"

namespace {

namespace fs = std::filesystem;

class MainWindowInputTest : public testing::Test {
 protected:
  void SetUp() override {
    // A: 20 layouts to fill slowly; B: one layout to add.
    fs::create_directories(dir_.host() / "A");
    for (int i = 1; i <= 20; ++i) {
      fs::copy(LAYOUTDESK_SOURCE_DIR "/resources/samples/SPRING.usd",
               dir_.host() / ("A/L" + std::to_string(i) + ".usd"));
    }
    fs::create_directories(dir_.host() / "B");
    fs::copy(LAYOUTDESK_SOURCE_DIR "/resources/samples/SPRING.usd", dir_.host() / "B/SPRING.usd");
    fs::copy(LAYOUTDESK_SOURCE_DIR "/resources/samples/SPRING", dir_.host() / "B/SPRING");
  }

  std::string A() const { return dir_.system() + "\\A"; }
  std::string B() const { return dir_.system() + "\\B"; }

  // Clicks the tree item of `folder` and the first row of `list`, delivered
  // at the next pump.
  void PostClicks(ui::CLayoutDeskDlg& window, const std::string& folder, ui::CListCtrlUDL* list) {
    ui::CFolderTreeCtrl* tree = window.tree();
    QTreeWidgetItem* item = tree->FindItem(folder);
    ASSERT_NE(item, nullptr);
    const QRect rect = tree->visualItemRect(item);  // may reach past the viewport's right edge
    ui_testing::PostClick(tree->viewport(), QPoint(rect.left() + 4, rect.center().y()));
    ui_testing::PostClick(list->viewport(), QPoint(100, ui::kRowHeight / 2));
  }

  ui_testing::AppFixture fixture_;
  testing_support::TempDir dir_;
  ui_testing::HookedPump pump_;
};

TEST_F(MainWindowInputTest, TreeAndListClicksDuringAFillOrACommandNeverReachTheModalMainWindow) {
  ui::CLayoutDeskDlg window(&fixture_.app);
  ASSERT_TRUE(window.Open());
  ui::CListCtrlUDL* local = window.local_list();
  bool ran = false;
  QTimer::singleShot(0, &window, [&] {
    ran = true;
    ASSERT_EQ(QApplication::activeModalWidget(), &window);
    ASSERT_TRUE(window.tree()->SelectFolder(B()));
    window.tree()->FindItem(A());  // B's parent is read: A has an item to click
    // Mid-fill of A, the user clicks folder B and the first row.
    bool clicked = false;
    pump_.set_hook([&] {
      if (clicked || local->list()->row_count() != 5 || window.local_folder() != A()) return;
      clicked = true;
      PostClicks(window, B(), local);
    });
    ASSERT_TRUE(window.tree()->SelectFolder(A()));
    EXPECT_TRUE(clicked);
    EXPECT_EQ(window.selected_folder(), A());
    EXPECT_EQ(window.tree()->GetSelectedFolder(), A());
    EXPECT_EQ(window.local_folder(), A());
    EXPECT_EQ(local->model()->rowCount(), 20);
    EXPECT_TRUE(local->list()->SelectedRows().empty());

    // During Add from B, the user clicks folder A and the target list.
    ASSERT_TRUE(window.tree()->SelectFolder(B()));
    QTest::mouseClick(local->viewport(), Qt::LeftButton, Qt::NoModifier,
                      local->GeometryOfRow(0).row.center());
    ASSERT_TRUE(window.button(1002)->isEnabled());
    clicked = false;
    pump_.set_hook([&] {
      if (clicked) return;
      clicked = true;
      PostClicks(window, A(), window.target_list());
    });
    window.button(1002)->click();
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(fs::exists(fixture_.settings.data_home() / "layoutdesk/UDL/SPRING.usd"));
    EXPECT_EQ(window.tree()->GetSelectedFolder(), B());
    EXPECT_EQ(window.local_folder(), B());
    EXPECT_EQ(window.target_list()->model()->rowCount(), 1);
    EXPECT_TRUE(window.target_list()->list()->SelectedRows().empty());
    pump_.set_hook(nullptr);
    window.done(1);
  });
  window.exec();
  EXPECT_TRUE(ran);
}

}  // namespace
