// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <filesystem>

#include "tests/support/scoped_platform.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/ui_test_support.h"
#include "ui/windows/confirm_change_name_dialog.h"
#include "ui/windows/main_window.h"
#include "ui/windows/name_dialog.h"
#include "ui/windows/overwrite_dialog.h"

namespace {

namespace fs = std::filesystem;

// Opens a real main window with one sample layout in folder L and that folder selected in the
// tree. The tests press its buttons and then compare the files on disk with what the lists and the
// tree show.
class WindowCommandsTest : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_.host() / "L");
    fs::copy(LAYOUTDESK_SOURCE_DIR "/resources/samples/SPRING.usd", dir_.host() / "L/SPRING.usd");
    fs::copy(LAYOUTDESK_SOURCE_DIR "/resources/samples/SPRING", dir_.host() / "L/SPRING");
    ASSERT_TRUE(window_.Open());
    window_.show();
    window_.activateWindow();
    // Keyboard input and focus depend on the window being active, and activation arrives through
    // the event loop, so it is waited for.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    ASSERT_TRUE(window_.tree()->SelectFolder(dir_.system() + "\\L"));
  }

  fs::path Library() const { return fixture_.settings.data_home() / "layoutdesk/UDL"; }

  ui_testing::AppFixture fixture_;
  testing_support::TempDir dir_;
  // Declared after `fixture_` and `dir_`, so it is destroyed before them: the window holds a
  // pointer to the fixture's application and shows the folder in `dir_`.
  ui::CLayoutDeskDlg window_{&fixture_.app};
};

TEST_F(WindowCommandsTest, AddMovesTheSelectedLayoutIntoTheTargetAndBothListsShowIt) {
  ui::CListCtrlUDL* local = window_.local_list();
  ASSERT_EQ(local->list()->row_count(), 1);
  QTest::mouseClick(local->viewport(), Qt::LeftButton, Qt::NoModifier, local->GeometryOfRow(0).row.center());
  ASSERT_TRUE(window_.button(1002)->isEnabled());
  window_.button(1002)->click();
  EXPECT_TRUE(fixture_.presenter.shown().empty()) << fixture_.presenter.shown().front().text;
  EXPECT_TRUE(fs::exists(Library() / "SPRING.usd"));
  // The folder beside the `.usd` file belongs to the layout and must travel with it.
  EXPECT_TRUE(fs::exists(Library() / "SPRING/THUMB.JPG"));
  EXPECT_FALSE(fs::exists(dir_.host() / "L/SPRING.usd"));
  EXPECT_EQ(local->list()->row_count(), 0);
  // The row list and the model the view reads from are checked separately, as a change in the rows
  // that the model missed would leave a stale row on screen.
  EXPECT_EQ(local->model()->rowCount(), 0);
  ASSERT_EQ(window_.target_list()->model()->rowCount(), 1);
  EXPECT_TRUE(window_.progress_bar()->isHidden());
  EXPECT_FALSE(window_.button(1002)->isEnabled());  // nothing left to add
}

TEST_F(WindowCommandsTest, ALibraryGoneSinceTheStartIsMadeAgainWithTheUsersOwnMode) {
  // Removed after the window opened, so whatever made the folder at the start cannot help; the
  // command itself has to create it again.
  fs::remove_all(Library());
  ui::CListCtrlUDL* local = window_.local_list();
  QTest::mouseClick(local->viewport(), Qt::LeftButton, Qt::NoModifier,
                    local->GeometryOfRow(0).row.center());
  window_.button(1002)->click();
  ASSERT_TRUE(fs::exists(Library() / "SPRING.usd"));
  // A folder made with the mode of a shared directory such as 1777 would have both of these bits
  // set. Neither may be present.
  EXPECT_EQ(fs::status(Library()).permissions() & (fs::perms::sticky_bit | fs::perms::others_write),
            fs::perms::none);
}

TEST_F(WindowCommandsTest, ARefreshLeavesNothingSelectedAndNoButtonThatNeedsASelection) {
  ui::CListCtrlUDL* local = window_.local_list();
  QTest::mouseClick(local->viewport(), Qt::LeftButton, Qt::NoModifier,
                    local->GeometryOfRow(0).row.center());
  ASSERT_TRUE(window_.button(1002)->isEnabled());
  QTest::keyClick(&window_, Qt::Key_F5);
  EXPECT_TRUE(local->list()->SelectedRows().empty());
  // As the tests here use them, 1007 moves back from the target, 1002 adds, 1010 copies, 1003
  // deletes and 1008 renames. All of them act on selected rows, while 1005 makes a folder and
  // needs only the tree's selection.
  for (int id : {1007, 1002, 1010, 1003, 1008}) EXPECT_FALSE(window_.button(id)->isEnabled()) << id;
  EXPECT_TRUE(window_.button(1005)->isEnabled());  // the folder is still selected
  EXPECT_EQ(window_.tree()->GetSelectedFolder(), dir_.system() + "\\L");
}

TEST_F(WindowCommandsTest, MakeFolderAsksForTheNameAndTheTreeShowsTheNewFolder) {
  // Registered before the click because `click()` does not return until the dialog has been
  // closed.
  ui_testing::WhenModalShown([](QWidget* modal) {
    auto* dialog = qobject_cast<ui::CNameDlg*>(modal);
    ASSERT_NE(dialog, nullptr);
    dialog->edit()->setText("Fresh");
    dialog->accept();
  });
  ASSERT_TRUE(window_.button(1005)->isEnabled());
  window_.button(1005)->click();
  EXPECT_TRUE(fs::is_directory(dir_.host() / "L/Fresh"));
  EXPECT_NE(window_.tree()->FindItem(dir_.system() + "\\L\\Fresh"), nullptr);
}

TEST_F(WindowCommandsTest, RenameAsksForTheNewNameAndTheListShowsTheRenamedLayout) {
  ui::CListCtrlUDL* local = window_.local_list();
  QTest::mouseClick(local->viewport(), Qt::LeftButton, Qt::NoModifier, local->GeometryOfRow(0).row.center());
  ASSERT_TRUE(window_.button(1008)->isEnabled());
  ui_testing::WhenModalShown([](QWidget* modal) {
    auto* dialog = qobject_cast<ui::CNameDlg*>(modal);
    ASSERT_NE(dialog, nullptr);
    // Only the stem is offered for editing; the extension is kept out of the user's hands and
    // reappears in the renamed file.
    EXPECT_EQ(dialog->edit()->text(), "SPRING");
    dialog->edit()->setText("AUTUMN");
    // Hides this dialog at once, so the hook installed next cannot take it for the note and waits
    // for the one that follows.
    dialog->accept();
    // Then the note that names are changed for cards, answered OK.
    ui_testing::WhenModalShown([](QWidget* next) {
      auto* note = qobject_cast<ui::CConfirmChangeNameDlg*>(next);
      // An unexpected dialog is reported and then accepted all the same, since one left open would
      // block the rename for good.
      if (note == nullptr) ADD_FAILURE() << "another dialog: " << next->metaObject()->className();
      static_cast<QDialog*>(next)->accept();
    });
  });
  window_.button(1008)->click();
  EXPECT_TRUE(fixture_.presenter.shown().empty()) << fixture_.presenter.shown().front().text;
  EXPECT_TRUE(fs::exists(dir_.host() / "L/AUTUMN.usd"));
  EXPECT_FALSE(fs::exists(dir_.host() / "L/SPRING.usd"));
  ASSERT_EQ(local->list()->row_count(), 1);
  EXPECT_EQ(local->list()->rows()[0].path, dir_.system() + "\\L\\AUTUMN.usd");
}

// The card target on drive R:, a temporary folder; its layout folder is
// made by the first copy.
class CardCommandsTest : public WindowCommandsTest {
 protected:
  void SetUp() override {
    WindowCommandsTest::SetUp();
    // Set before the command, which asks the wizard for a drive. Returning 1 means that a drive
    // was chosen, so the target becomes the layout folder on R:.
    window_.SetWizardRunner([](const std::string&, std::string* drive) {
      *drive = "R:\\";
      return 1;
    });
    window_.RunCommand(ui::kCommandTargetMemoryCard);
    ASSERT_EQ(window_.target_folder(), "R:\\KDUDL");
  }

  // Clicks `row` of `list` once the window is active again after a dialog.
  void ClickRow(ui::CListCtrlUDL* list, int row) {
    // A dialog that has just closed leaves the main window inactive for a moment, so each click
    // first waits for it to be active again.
    window_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->GeometryOfRow(row).row.center());
  }

  // Answers the next overwrite question with OK, noting that it was asked.
  void AcceptOverwrite() {
    ui_testing::WhenModalShown([this](QWidget* modal) {
      // Counts only overwrite questions but accepts whatever dialog appears, so that a wrong one
      // shows as a missing count and not as a hang. The count keeps growing through a test.
      overwrite_asked_ += qobject_cast<ui::COverwriteDlg*>(modal) != nullptr;
      static_cast<QDialog*>(modal)->accept();
    });
  }

  testing_support::TempDir card_;
  // Maps R: to the folder of `card_`, which must exist first; on the way out the mapping is
  // removed before the folder is.
  testing_support::ScopedDrive drive_{'R', card_.host()};
  int overwrite_asked_ = 0;
};

// Takes one layout through a full round on a card: copied over, copied again on top of itself,
// moved back into a folder that still holds the original, and finally deleted. Each step starts
// from the files the previous one left, so their order cannot be changed.
TEST_F(CardCommandsTest, CopyAsksBeforeReplacingAndMoveBackAndDeleteRunThroughTheWindowsAndRefillTheListsAndTheTree) {
  ui::CListCtrlUDL* local = window_.local_list();
  ui::CListCtrlUDL* target = window_.target_list();
  ClickRow(local, 0);
  ASSERT_TRUE(window_.button(1010)->isEnabled());
  // No answer is prepared for this first copy, because the card is still empty and no overwrite
  // question may come up.
  window_.button(1010)->click();
  EXPECT_TRUE(fixture_.presenter.shown().empty()) << fixture_.presenter.shown().front().text;
  EXPECT_TRUE(fs::exists(card_.host() / "KDUDL/SPRING.usd"));
  EXPECT_TRUE(fs::exists(dir_.host() / "L/SPRING.usd"));
  EXPECT_EQ(target->model()->rowCount(), 1);
  EXPECT_EQ(local->model()->rowCount(), 1);
  // The tree shows the card's folders once opened.
  window_.tree()->FindItem("R:\\")->setExpanded(true);
  ASSERT_NE(window_.tree()->FindItem("R:\\KDUDL"), nullptr);
  window_.tree()->FindItem("R:\\KDUDL")->setExpanded(true);
  // The folder that belongs to the layout appears below the card's layout folder. It is looked up
  // again after the move back, when it must be gone from the tree.
  EXPECT_NE(window_.tree()->FindItem("R:\\KDUDL\\SPRING"), nullptr);

  // The same layout again: the overwrite question, answered OK.
  ClickRow(local, 0);
  AcceptOverwrite();
  window_.button(1010)->click();
  EXPECT_EQ(overwrite_asked_, 1);
  EXPECT_EQ(target->model()->rowCount(), 1);

  // Back from the card into the selected folder, as a package replacing the
  // layout there.
  ClickRow(target, 0);
  ASSERT_TRUE(window_.button(1007)->isEnabled());
  AcceptOverwrite();
  window_.button(1007)->click();
  EXPECT_EQ(overwrite_asked_, 2);
  EXPECT_FALSE(fs::exists(card_.host() / "KDUDL/SPRING.usd"));
  // Coming back from a card, the layout becomes a single `.fdp` package. It counts as the same
  // layout as the `.usd` already there, hence the question, and replaces it, so the list still has
  // one row.
  EXPECT_TRUE(fs::exists(dir_.host() / "L/SPRING.fdp"));
  EXPECT_FALSE(fs::exists(dir_.host() / "L/SPRING.usd"));
  EXPECT_EQ(target->model()->rowCount(), 0);
  EXPECT_EQ(local->model()->rowCount(), 1);
  EXPECT_EQ(window_.tree()->FindItem("R:\\KDUDL\\SPRING"), nullptr);  // its folder left the card

  // Delete asks first; Yes removes the package.
  ClickRow(local, 0);
  ASSERT_TRUE(window_.button(1003)->isEnabled());
  fixture_.presenter.ClearShown();
  // The delete question goes through the message presenter and not through a dialog of its own, so
  // the answer is queued there beforehand. Clearing the record first lets the count of 1 stand for
  // this question alone.
  fixture_.presenter.SetAnswers({app::MessageResult::kYes});
  window_.button(1003)->click();
  EXPECT_EQ(fixture_.presenter.shown().size(), 1u);
  EXPECT_FALSE(fs::exists(dir_.host() / "L/SPRING.fdp"));
  EXPECT_EQ(local->model()->rowCount(), 0);
  EXPECT_TRUE(window_.progress_bar()->isHidden());
}

}  // namespace
