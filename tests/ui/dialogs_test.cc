// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QImage>
#include <QPushButton>
#include <QTest>

#include "tests/ui/ui_test_support.h"
#include "ui/windows/about_dialog.h"
#include "ui/windows/confirm_change_name_dialog.h"
#include "ui/windows/dialog_units.h"
#include "ui/windows/memory_card_wizard.h"
#include "ui/windows/name_dialog.h"
#include "ui/windows/overwrite_dialog.h"
#include "ui/windows/screen_fit.h"

namespace {

using ui::CNameDlg;

// Checks the conversion from dialog units to pixels for a font 7 wide and 15 high: horizontal
// values are multiplied by 7 and divided by 4, vertical ones multiplied by 15 and divided by 8,
// each rounded down.
TEST(DialogUnitsTest, QuarterOfTheAverageWidthAndEighthOfTheHeight) {
  const ui::DialogUnits units(7, 15);
  // 158 * 7 / 4 = 276.5 gives 276, 172 * 15 / 8 = 322.5 gives 322, 60 * 7 / 4 is exactly 105, and
  // 14 * 15 / 8 = 26.25 gives 26.
  EXPECT_EQ(units.Rect(158, 172, 60, 14), QRect(276, 322, 105, 26));
  EXPECT_EQ(units.X(3), 5);  // 21 / 4, rounded down
}

// The limit of 8 counts bytes, not characters, and an edit that breaks it is undone as a whole
// instead of being shortened. Each step below therefore depends on the text the previous one left
// in the field.
TEST(NameDialogTest, TextPastTheMaximumIsPutBackAndAnEmptyFieldDisablesOk) {
  ui_testing::AppFixture fixture;
  std::string text = "ABC";
  CNameDlg dialog(&text, 8, CNameDlg::kRename, nullptr);
  EXPECT_TRUE(dialog.ok_button()->isEnabled());
  EXPECT_FALSE(dialog.edit()->testAttribute(Qt::WA_InputMethodEnabled));
  // A paste of more than the maximum goes back to what was there, uncut.
  QApplication::clipboard()->setText("ABCDEFGHIJ");
  // With everything selected the paste replaces "ABC", so the field would hold ten characters, two
  // too many.
  dialog.edit()->selectAll();
  dialog.edit()->paste();
  EXPECT_EQ(dialog.edit()->text(), "ABC");
  // Eight bytes fit; a letter outside ASCII takes two in UTF-8 and is too many.
  dialog.edit()->setText("ABCDEFGH");
  EXPECT_EQ(dialog.edit()->text(), "ABCDEFGH");
  // Seven ASCII letters and one two-byte letter make nine bytes but only eight characters, so a
  // limit that counted characters would let this through.
  dialog.edit()->setText(QString::fromUtf8("ABCDEFG\xc3\xa9"));
  EXPECT_EQ(dialog.edit()->text(), "ABCDEFGH");
  dialog.edit()->clear();
  EXPECT_FALSE(dialog.ok_button()->isEnabled());
  dialog.edit()->setText("NEW");
  // The dialog keeps the pointer it was given and writes the field back through it on accept.
  dialog.accept();
  EXPECT_EQ(text, "NEW");
}

// The name is split two characters from its end: "SPRING_1" gives "SPRING" and "_1". A name of two
// characters or fewer goes entirely to the label and leaves the field empty.
TEST(NameDialogTest, ModeThreeKeepsTheLastTwoCharactersOutOfTheField) {
  ui_testing::AppFixture fixture;
  struct Case {
    const char* given;
    const char* field;
    const char* suffix;
  } cases[] = {{"SPRING_1", "SPRING", "_1"}, {"AB", "", "AB"}, {"X", "", "X"}};
  for (const Case& c : cases) {
    std::string text = c.given;
    CNameDlg dialog(&text, 8, CNameDlg::kRenameWithSuffix, nullptr);
    EXPECT_EQ(dialog.edit()->text().toStdString(), c.field) << c.given;
    EXPECT_EQ(dialog.suffix_label()->text().toStdString(), c.suffix) << c.given;
    EXPECT_FALSE(dialog.suffix_label()->isHidden());
  }
  std::string text = "SPRING_1";
  CNameDlg dialog(&text, 8, CNameDlg::kRenameWithSuffix, nullptr);
  dialog.edit()->setText("AUTUMN");
  // Only the field is written back, so a caller that wants the ending kept has to add it again.
  dialog.accept();
  EXPECT_EQ(text, "AUTUMN");  // without the fixed ending

  std::string folder = "New";
  // Folder names may have other scripts typed through an input method, which renaming a layout
  // switches off.
  CNameDlg make(&folder, 100, CNameDlg::kMakeFolder, nullptr);
  EXPECT_TRUE(make.suffix_label()->isHidden());
  EXPECT_TRUE(make.edit()->testAttribute(Qt::WA_InputMethodEnabled));
  EXPECT_EQ(make.windowTitle().toStdString(), fixture.Text("TITLE_FOLDER_MAKE"));
}

TEST(NameDialogTest, OpensWithTheWholeNameSelectedSoTypingReplacesIt) {
  ui_testing::AppFixture fixture;
  std::string text = "SPRING";
  CNameDlg dialog(&text, 8, CNameDlg::kRename, nullptr);
  dialog.show();
  // A widget has the focus only while its window is active, so the check below has to wait for
  // that.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  EXPECT_TRUE(dialog.edit()->hasFocus());
  // Had the old name not been selected, the keys would add to "SPRING" and run into the limit of
  // 8.
  QTest::keyClicks(dialog.edit(), "AUTUMN");
  EXPECT_EQ(dialog.edit()->text(), "AUTUMN");
}

// The results are 1 for OK, 2 for cancel and 0 when the message is switched off. Ticking the box
// and then cancelling leaves the setting alone.
TEST(ConfirmChangeNameDialogTest, OnlyOkWithTheBoxTickedSwitchesTheMessageOff) {
  ui_testing::AppFixture fixture;
  struct Case {
    bool tick;
    bool press_ok;
    int result;
    bool shown_after;
  } cases[] = {{true, false, 2, true}, {false, true, 1, true}, {true, true, 1, false}};
  for (const Case& c : cases) {
    // Set again for each case, so that no case depends on what the one before it left behind.
    fixture.app.SetShowConfirmChangeName(true);
    ui::CConfirmChangeNameDlg dialog(&fixture.app);
    // Has to be arranged before Run(), which does not return until the dialog is closed.
    ui_testing::WhenModalShown([&](QWidget*) {
      dialog.check_box()->setChecked(c.tick);
      if (c.press_ok) {
        dialog.accept();
      } else {
        dialog.reject();
      }
    });
    EXPECT_EQ(dialog.Run(), c.result);
    EXPECT_EQ(fixture.app.GetShowConfirmChangeName(), c.shown_after) << c.tick << c.press_ok;
  }
  // Switched off, it is not shown at all.
  ui::CConfirmChangeNameDlg dialog(&fixture.app);
  // The last case left the setting off. No answer is arranged here, as no dialog is expected to
  // wait for one.
  EXPECT_EQ(dialog.Run(), 0);
}

TEST(OverwriteDialogTest, FramesGetTwoColourOutlinesAndAPackageShowsNoPicture) {
  ui_testing::AppFixture fixture;
  QImage red(64, 64, QImage::Format_ARGB32);
  red.fill(Qt::red);
  // The incoming file is a package: no picture, but its outline.
  ui::COverwriteDlg dialog("C:\\in\\TRIP.fdp", QImage(), red, QImage(), false, true, nullptr);
  EXPECT_EQ(dialog.file_name_line()->text().toStdString(),
            app::FormatText(fixture.Text("EXPLAIN_FILENAME"), "TRIP"));
  // grab() renders the dialog into a pixmap without showing it. The points below are widget
  // coordinates used as image pixels, which agree at a device pixel ratio of 1.
  const QImage shot = dialog.grab().toImage();
  const QRgb light = dialog.palette().color(QPalette::Light).rgb();
  const QRgb dark = dialog.palette().color(QPalette::Dark).rgb();
  const QRgb window = dialog.palette().color(QPalette::Window).rgb();
  auto at = [&](QPoint point) { return shot.pixel(point); };
  const QPoint first = dialog.first_frame().topLeft();
  const QPoint incoming = dialog.incoming_frame().topLeft();
  // The picture covers columns 0 to 63 of its frame, so column 30 is inside it, while -1 and 64
  // are the outline columns on either side.
  EXPECT_EQ(at(first + QPoint(30, 30)), qRgb(255, 0, 0));
  EXPECT_EQ(at(first + QPoint(-1, 30)), dark);   // shadow, one pixel up and left
  EXPECT_EQ(at(first + QPoint(64, 30)), light);  // highlight on the right edge
  // The plain window colour inside the frame shows that no picture was drawn; the next check shows
  // that the outline still was.
  EXPECT_EQ(at(incoming + QPoint(30, 30)), window);
  EXPECT_EQ(at(incoming + QPoint(64, 30)), light);
  // The second existing frame is not drawn when not asked for.
  EXPECT_EQ(at(dialog.second_frame().topLeft() + QPoint(64, 30)), window);
}

// Every dialog opens on the screen, wherever it was put before.
TEST(DialogPlacementTest, EveryDialogOpensWithinTheAvailableArea) {
  ui_testing::AppFixture fixture;
  std::string name = "ABC";
  ui::CAboutDlg about;
  CNameDlg name_dialog(&name, 8, CNameDlg::kRename, nullptr);
  ui::COverwriteDlg overwrite("C:\\in\\TRIP.fdp", QImage(), QImage(), QImage(), false, true,
                              nullptr);
  ui::CMemoryCardWizard wizard;
  ui::CConfirmChangeNameDlg confirm(&fixture.app);
  const QRect available = ui::AvailableScreenArea();
  for (QDialog* dialog :
       std::initializer_list<QDialog*>{&about, &name_dialog, &overwrite, &wizard, &confirm}) {
    // Puts the top left corner 500 pixels past the bottom right of the available area, so a dialog
    // that opened where it was left would be entirely off the screen.
    dialog->move(available.right() + 500, available.bottom() + 500);
    dialog->show();
    // frameGeometry() includes the title bar and borders, so these have to fit as well as the
    // contents.
    EXPECT_TRUE(available.contains(dialog->frameGeometry()))
        << dialog->metaObject()->className() << " at " << dialog->frameGeometry().x() << ","
        << dialog->frameGeometry().y();
    dialog->hide();
  }
}

}  // namespace
