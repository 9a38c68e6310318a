// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <filesystem>

#include "app/text_table.h"
#include "platform/host_path.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/ui_test_support.h"
#include "ui/windows/about_dialog.h"
#include "ui/windows/main_window.h"
#include "ui/windows/manual_window.h"
#include "ui/windows/name_dialog.h"

namespace {

using ui::CLayoutDeskDlg;

// The windows are made in the tests and not held here, so a test can change settings before
// Open(), or open a second window on the state the first one left in the app.
class MainWindowTest : public testing::Test {
 protected:
  app::CLayoutDeskApp& app() { return fixture_.app; }
  // The texts of the messages shown so far, in order, as a copy. Call it again after a step to see
  // what that step added.
  std::vector<std::string> messages() const { return fixture_.presenter.texts(); }

  ui_testing::AppFixture fixture_;
  testing_support::TempDir dir_;
};

TEST_F(MainWindowTest, OpeningMakesTheLibraryAndLaysOutEveryControlByTheTable) {
  CLayoutDeskDlg window(&app());
  ASSERT_TRUE(window.Open());
  EXPECT_TRUE(std::filesystem::is_directory(fixture_.settings.data_home() / "layoutdesk/UDL"));
  window.show();
  window.resize(1000, 700);
  // Worked out by hand for a client area 1000 pixels wide: a fifth (200)
  // for the tree, two lists of (1000 - 200 - 80) / 2 = 360, the buttons
  // between them. Only the menu bar and the label font are the platform's.
  const QWidget* client = window.ClientArea();
  // The widths below hold for exactly this client width, so the test stops here if it differs.
  ASSERT_EQ(client->width(), 1000);
  const int bottom = client->height();
  const int h = window.LabelTextHeight();
  // From the top: a margin of 5, a label, 5, a label, 5, which makes 5 + (h + 2) + 5 + (h + 2) + 5
  // = 2h + 19. With h = 16 a label is 18 high and the lists start at 51.
  const int top = 2 * h + 19;  // the lists, below two label lines
  const int label = h + 2;
  // Across: margin 10, tree to 210, gap 10, local list 220 to 580, 50 for the buttons, target list
  // 630 to 990, margin 10. The gaps add up to the 80 taken off above. The tree ends 51 above the
  // bottom, 5 above the button under it.
  EXPECT_EQ(window.tree()->geometry(), QRect(10, top, 200, bottom - top - 51));
  EXPECT_EQ(window.local_list()->geometry(), QRect(220, top, 360, bottom - top - 10));
  // Shorter than the local list by the status line and a gap of 4, so that both columns end 10
  // above the bottom.
  EXPECT_EQ(window.target_list()->geometry(), QRect(630, top, 360, bottom - top - 10 - label - 4));
  EXPECT_EQ(window.target_status()->geometry(), QRect(630, bottom - 10 - label, 360, label));
  EXPECT_EQ(window.local_label()->geometry(), QRect(220, top - label - 5, 360, label));
  EXPECT_EQ(window.target_label()->geometry(), QRect(630, 5, 360, label));
  EXPECT_EQ(window.button(1005)->geometry(), QRect(10, bottom - 46, 40, 36));
  // A button 40 wide in the 50 between the lists, 580 to 630, has 5 on either side, hence x = 585.
  EXPECT_EQ(window.button(1008)->geometry(), QRect(585, top + 164, 40, 36));
  EXPECT_EQ(window.button(1002)->toolTip(), QString::fromStdString(fixture_.Text("BTN_ADD")));
  EXPECT_EQ(window.target_caption(), QString::fromStdString(fixture_.Text("TITLE_UDLLIT2_PV")));

  // Smaller than the window allows in both directions: the minimum size must hold it at 660 by 540
  // or more.
  window.resize(400, 300);
  EXPECT_GE(window.width(), 660);
  EXPECT_GE(window.height(), 540);
}

TEST_F(MainWindowTest, TheLibraryInTheHomeGetsTheUsersOwnModeAndOnlyAMachineWideOneIsShared) {
  namespace fs = std::filesystem;
  {
    // Open() creates the library folder, and its mode is read from disk afterwards. The scope ends
    // this window before the machine-wide setting is written.
    CLayoutDeskDlg window(&app());
    ASSERT_TRUE(window.Open());
  }
  const fs::perms own = fs::status(fixture_.settings.data_home() / "layoutdesk/UDL").permissions();
  EXPECT_EQ(own & (fs::perms::sticky_bit | fs::perms::others_write), fs::perms::none);
  EXPECT_NE(own & fs::perms::owner_write, fs::perms::none);

  // Just the parent folder is made here. UDL inside it is left to Open(), so the mode checked
  // below is the one the program gave it.
  fs::create_directories(dir_.host() / "machine");
  // Written before the second window opens. The app object is the same as before, so Open() must
  // look the library's place up again.
  fixture_.settings.WriteMachineStore(
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\LayoutDesk\\Folders]\n\"CommonAppData\"=\"" +
      (dir_.host() / "machine").string() + "\"\n");
  CLayoutDeskDlg window(&app());
  ASSERT_TRUE(window.Open());
  const fs::perms shared = fs::status(dir_.host() / "machine/UDL").permissions();
  // The sticky bit belongs with write access for others: users can add files to the folder, but
  // not delete or rename those of someone else.
  EXPECT_NE(shared & fs::perms::sticky_bit, fs::perms::none);
  EXPECT_NE(shared & fs::perms::others_write, fs::perms::none);
}

TEST_F(MainWindowTest, ClosingHandsBackThePlaceAndFirstStartIsCentred780By540) {
  {
    CLayoutDeskDlg window(&app());
    ASSERT_TRUE(window.Open());
    window.show();
    EXPECT_EQ(window.size(), QSize(780, 540));
    window.setGeometry(40, 30, 700, 600);
    // Closing through done() stores the window's place in the app, where GetWindowState() reads it
    // below.
    window.done(1);
  }
  std::int32_t left, top, right, bottom;
  // Starts as true so that the expected false must have been written by the call.
  bool zoomed = true;
  app().GetWindowState(&left, &top, &right, &bottom, &zoomed);
  // The stored right and bottom lie one past the window, while QRect's corner points are inside
  // it. For x = 40 and width 700 the stored right is 740, and 739 gives back a width of 700.
  EXPECT_EQ(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), QRect(40, 30, 700, 600));
  EXPECT_FALSE(zoomed);

  // A maximised window comes back maximised over its stored place.
  app().StoreWindowState(50, 60, 750, 660, true);
  CLayoutDeskDlg window(&app());
  ASSERT_TRUE(window.Open());
  window.show();
  EXPECT_TRUE(window.isMaximized());
  // The stored corners 50, 60 and 750, 660 give 700 by 600. normalGeometry() is the place the
  // window returns to when it is no longer maximised.
  EXPECT_EQ(window.normalGeometry(), QRect(50, 60, 700, 600));
}

TEST_F(MainWindowTest, MenuMarksFollowTargetAndSortAndTheCardItemNeedsTheFeatureFlag) {
  CLayoutDeskDlg window(&app());
  ASSERT_TRUE(window.Open());
  // Three target kinds and three sort modes, each used once, with the two menu items that should
  // carry the marks.
  struct Case {
    std::int32_t kind, sort;
    int checked_target, checked_sort;
  } cases[] = {
      {app::kTargetPv, app::kSortByPaper, ui::kCommandTargetPv, ui::kCommandSortPaper},
      {app::kTargetMemoryCard, app::kSortByTitle, ui::kCommandTargetMemoryCard, ui::kCommandSortTitle},
      {app::kTargetDsc, app::kSortByClassification, ui::kCommandTargetDsc, ui::kCommandSortClassification},
  };
  for (const Case& c : cases) {
    app().SetTargetKind(c.kind);
    app().SetSortMode(c.sort);
    // The kind and the mode were set on the app directly, past the window's commands, so the menus
    // have to be brought up to date by hand.
    window.UpdateMenus();
    for (int command : {ui::kCommandTargetPv, ui::kCommandTargetMemoryCard, ui::kCommandTargetDsc,
                        ui::kCommandSortClassification, ui::kCommandSortTitle, ui::kCommandSortPaper}) {
      // Exactly two of the six items are checked. For kTargetPv with kSortByPaper these are the PV
      // target and the paper sort, and the other four must be clear.
      EXPECT_EQ(window.CommandAction(command)->isChecked(), command == c.checked_target || command == c.checked_sort)
          << "command " << command << " kind " << c.kind;
    }
    EXPECT_TRUE(window.CommandAction(ui::kCommandTargetMemoryCard)->isEnabled());
  }
  // Without the feature flag the memory-card item is disabled.
  dir_.Write("table.INI", "[STRING]\nTITLE_APP=T\n");
  // This table holds TITLE_APP and nothing else, so the flag is absent, which counts as off.
  app().SetTextTable(app::CTextTable::AtPath((dir_.system() + "\\table.INI")));
  window.UpdateMenus();
  EXPECT_FALSE(window.CommandAction(ui::kCommandTargetMemoryCard)->isEnabled());
}

TEST_F(MainWindowTest, EnterAndEscapeDoNothingAndF5RefreshesKeepingTheFolder) {
  std::filesystem::create_directories(dir_.host() / "layouts");
  CLayoutDeskDlg window(&app());
  ASSERT_TRUE(window.Open());
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  ASSERT_TRUE(window.tree()->SelectFolder(dir_.system() + "\\layouts"));
  // Escape would close a QDialog by default and Return would press its default button. Both are
  // sent to the window itself.
  QTest::keyClick(&window, Qt::Key_Escape);
  QTest::keyClick(&window, Qt::Key_Return);
  EXPECT_TRUE(window.isVisible());
  // Selecting a folder does not store it. Being still empty here, the value checked after F5 must
  // come from the refresh.
  EXPECT_EQ(app().ReadCurrentFolder(), "");
  QTest::keyClick(&window, Qt::Key_F5);
  // Refresh stored the folder, rebuilt the tree and found the folder again.
  EXPECT_EQ(app().ReadCurrentFolder(), dir_.system() + "\\layouts");
  EXPECT_EQ(window.tree()->GetSelectedFolder(), dir_.system() + "\\layouts");
  EXPECT_EQ(window.local_folder(), dir_.system() + "\\layouts");
}

TEST_F(MainWindowTest,
       ARefusedFolderLeavesTheHighlightOnTheListedFolderWhichCommandsUseAndExitSaves) {
  std::filesystem::create_directories(dir_.host() / "layouts");
  CLayoutDeskDlg window(&app());
  ASSERT_TRUE(window.Open());
  window.show();
  const std::string layouts = dir_.system() + "\\layouts";
  ASSERT_TRUE(window.tree()->SelectFolder(layouts));
  // The library is reserved (and here the target folder as well).
  ASSERT_TRUE(window.tree()->SelectFolder(app().GetLayoutLibraryFolder()));
  // SelectFolder() returned true for the library although the folder was refused, so its result
  // does not mean that the folder was accepted. The refusal shows as a message and in the
  // highlight going back.
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0], fixture_.Text("ERR_NOT_USE_FOLDER"));
  // The tree's highlight, the folder commands use and the folder listed must agree. Otherwise a
  // command would act on a folder other than the one the user sees.
  EXPECT_EQ(window.tree()->currentItem(), window.tree()->FindItem(layouts));
  EXPECT_EQ(window.selected_folder(), layouts);
  EXPECT_EQ(window.local_folder(), layouts);
  // click() does nothing on a disabled button, so the dialog set up below would not appear.
  ASSERT_TRUE(window.button(1005)->isEnabled());

  // A new folder lands in the folder shown.
  ui_testing::WhenModalShown([](QWidget* modal) {
    auto* dialog = qobject_cast<ui::CNameDlg*>(modal);
    ASSERT_NE(dialog, nullptr);
    dialog->edit()->setText("Fresh");
    dialog->accept();
  });
  // Returns after the name dialog has been accepted, so the new folder can be looked for at once.
  window.button(1005)->click();
  EXPECT_TRUE(std::filesystem::is_directory(dir_.host() / "layouts/Fresh"));
  // Closing stores the current folder, which must be the listed one and not the refused library.
  window.done(1);
  EXPECT_EQ(app().ReadCurrentFolder(), layouts);
}

TEST_F(MainWindowTest, CardTargetRunsTheWizardEveryTimeAndCancelKeepsTheCardChosenBefore) {
  CLayoutDeskDlg window(&app());
  ASSERT_TRUE(window.Open());
  // What the wizard returns, run by run: 1 accepts, 2 cancels. There is one entry for each
  // expected run, so a further command that starts the wizard needs a further answer.
  std::vector<int> answers = {1, 2};
  int runs = 0;
  // Takes the wizard's place: it fills in the drive, counts the run and returns the next answer
  // without showing a window.
  window.SetWizardRunner([&](const std::string&, std::string* drive) {
    *drive = "R:\\";
    return answers[runs++];
  });
  window.RunCommand(ui::kCommandTargetPv);  // already the target: nothing at all
  EXPECT_EQ(runs, 0);
  EXPECT_TRUE(messages().empty());
  window.RunCommand(ui::kCommandTargetMemoryCard);
  // Choosing the card again runs the wizard although the card is already the target, unlike the PV
  // command above, which then does nothing. This run is cancelled, and the checks below still
  // expect the card on R:.
  window.RunCommand(ui::kCommandTargetMemoryCard);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(app().GetTargetKind(), app::kTargetMemoryCard);
  EXPECT_EQ(app().GetCardDrive(), "R:\\");
  // On a card the target is the folder KDUDL in the root of the chosen drive.
  EXPECT_EQ(window.target_folder(), "R:\\KDUDL");
  EXPECT_EQ(window.target_label()->text(), QString::fromStdString(fixture_.Text("TITLE_UDLLIT2") + " : R:\\"));
  EXPECT_EQ(window.target_caption(), QString::fromStdString(fixture_.Text("TITLE_UDLLIT2_MEMCART")));
  window.RunCommand(ui::kCommandTargetPv);
  EXPECT_EQ(app().GetTargetKind(), app::kTargetPv);
  // Leaving the card takes the target back to the library, with no trace of the drive in the path.
  EXPECT_EQ(window.target_folder(), app().GetLayoutLibraryFolder());
}

TEST_F(MainWindowTest, TitleBarAndAboutShowTheOneNameAndTheProjectsVersion) {
  CLayoutDeskDlg window(&app());
  ASSERT_TRUE(window.Open());
  EXPECT_EQ(window.windowTitle(), "LayoutDesk");
  EXPECT_EQ(window.CommandAction(ui::kCommandAbout)->text(), "&About LayoutDesk");
  ui::CAboutDlg about(&window);
  EXPECT_EQ(about.windowTitle(), "About LayoutDesk");
  QStringList texts;
  for (const QLabel* label : about.findChildren<QLabel*>()) texts << label->text();
  // The version macro is joined to the text before it at compile time, so it must be defined as a
  // string literal.
  EXPECT_TRUE(texts.contains("LayoutDesk version " LAYOUTDESK_TEST_VERSION))
      << texts.join('|').toStdString();
}

TEST_F(MainWindowTest, TheManualOpensInAWindowOfTheProgramsOwnAndAMissingOneIsReported) {
  CLayoutDeskDlg window(&app());
  ASSERT_TRUE(window.Open());
  window.RunCommand(ui::kCommandManual);  // the test program has no Manual folder beside it
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0], fixture_.Text("ERR_MANUAL_NOT_FOUND"));
  // A missing manual must not leave an empty window behind.
  EXPECT_EQ(window.manual_window(), nullptr);

  // No web browser needed: the page shows in the program's own window.
  std::string manual;
  // ShowManual() is given a path in the program's form, so the host path of the source tree is
  // converted first.
  ASSERT_TRUE(platform::ToSystemPath(LAYOUTDESK_SOURCE_DIR "/resources/manual/index.htm", &manual));
  window.ShowManual(manual);
  auto* shown = qobject_cast<ui::ManualWindow*>(window.manual_window());
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->isVisible());
  EXPECT_TRUE(shown->browser()->toPlainText().contains("LayoutDesk"));
  EXPECT_EQ(shown->windowTitle(), "LayoutDesk manual");
  // Its pictures come along from beside the page.
  const QVariant picture =
      shown->browser()->loadResource(QTextDocument::ImageResource, QUrl("main-window.png"));
  // loadResource() may hand over an image, a pixmap or raw bytes, depending on who loads it. Any
  // one of them with content will do; the check fails when all three are empty.
  EXPECT_FALSE(picture.value<QImage>().isNull() && picture.value<QPixmap>().isNull() &&
               picture.toByteArray().isEmpty());
  window.ShowManual(manual);  // once open, it comes forward
  EXPECT_EQ(window.manual_window(), shown);
  // Still the one message about the missing manual: neither call of ShowManual() added another.
  EXPECT_EQ(messages().size(), 1u);
}

}  // namespace
