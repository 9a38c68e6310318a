// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <QStandardItemModel>
#include <QTest>
#include <filesystem>

#include "tests/support/capability.h"
#include "tests/support/scoped_mount.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/ui_test_support.h"
#include "ui/windows/memory_card_wizard.h"

namespace {

using ui::CMemoryCardWizard;

// Keeps the box's row order, so an index found in the returned list is also a row of the box, as
// the HostFolder() check further down needs.
QStringList Drives(const ui::CDriveComboBox* box) {
  QStringList drives;
  for (int i = 0; i < box->count(); ++i) drives << box->itemText(i);
  return drives;
}

TEST(MemoryCardWizardTest, RunWithoutAFolderIsRefused) {
  CMemoryCardWizard wizard;
  EXPECT_EQ(wizard.Run(nullptr), 3);
  EXPECT_FALSE(wizard.isVisible());
}

// Run() does not return until the wizard ends, so the steps sit in a callback registered
// beforehand and the result codes are checked after it: 1 when finished, 2 when cancelled, 3 when
// given no folder.
TEST(MemoryCardWizardTest, SecondPageRefusesTheShownFolderAndRescanFindsANewCardKeepingTheDrive) {
  ui_testing::AppFixture fixture;
  testing_support::TempDir card_p, card_q;
  testing_support::ScopedDrive p('P', card_p.host());
  // Lower case, while the box lists "P:\\": the refusal below holds only if letter case is ignored
  // when the folders are compared.
  const std::string compare = "p:\\kdudl";
  CMemoryCardWizard wizard;
  int result = -1;
  ui_testing::WhenModalShown([&](QWidget*) {
    EXPECT_EQ(wizard.page(), 0);
    EXPECT_TRUE(wizard.page_widget(0)->isVisible());
    EXPECT_EQ(wizard.ok_button()->text().toStdString(), fixture.Text("BTN_NEXT"));
    wizard.PressOk();
    EXPECT_EQ(wizard.page(), 1);
    EXPECT_FALSE(wizard.page_widget(0)->isVisible());
    EXPECT_EQ(wizard.ok_button()->text().toStdString(), fixture.Text("BTN_GO"));
    ASSERT_TRUE(wizard.drive_selector()->isEnabled());
    EXPECT_FALSE(Drives(wizard.drive_selector()).contains("Q:\\"));
    wizard.drive_selector()->setCurrentIndex(wizard.drive_selector()->findText("P:\\"));
    // A card put in meanwhile appears on rescan; the chosen drive stays chosen.
    testing_support::ScopedDrive q('Q', card_q.host());
    wizard.Rescan();
    EXPECT_TRUE(Drives(wizard.drive_selector()).contains("Q:\\"));
    EXPECT_EQ(wizard.ChosenDrive(), "P:\\");
    // P:\KDUDL is the folder shown in the tree: refused, the wizard stays.
    wizard.PressOk();
    // Comparing with a one-element vector also proves that no other message was shown up to here.
    EXPECT_EQ(fixture.presenter.texts(), std::vector<std::string>{fixture.Text("ERR_SELECT_SAME_TARGET")});
    EXPECT_TRUE(wizard.isVisible());
    // C: leads to a folder other than the one in `compare`, so the same button now ends the wizard
    // with 1.
    wizard.drive_selector()->setCurrentIndex(wizard.drive_selector()->findText("C:\\"));
    wizard.PressOk();
  });
  result = wizard.Run(&compare);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(wizard.ChosenDrive(), "C:\\");
}

TEST(MemoryCardWizardTest, CancelOnTheFirstPageEndsIt) {
  ui_testing::AppFixture fixture;
  CMemoryCardWizard wizard;
  ui_testing::WhenModalShown([&](QWidget*) { wizard.cancel_button()->click(); });
  const std::string empty;
  // An empty folder is not a null one: it gets past the check that returns 3, so the wizard opens
  // and the click can cancel it.
  EXPECT_EQ(wizard.Run(&empty), 2);
}

TEST(DriveComboBoxTest, ListsEveryDriveOfTheTableFromCToZWithItsHostFolder) {
  testing_support::TempDir fixed_root, card_root;
  testing_support::ScopedDrive fixed('M', fixed_root.host(), platform::DriveKind::kFixed, "DATA");
  testing_support::ScopedDrive card('Z', card_root.host());
  ui::CDriveComboBox box;
  // Both drives must be mapped before this call, which fills the list from the table.
  box.FillAndSelect("M:\\");
  const QStringList drives = Drives(&box);
  EXPECT_EQ(drives.front(), "C:\\");
  ASSERT_TRUE(drives.contains("M:\\"));
  EXPECT_EQ(drives.back(), "Z:\\");
  EXPECT_EQ(box.CurrentDrive(), "M:\\");
  EXPECT_EQ(box.HostFolder(drives.indexOf("M:\\")).toStdString(), fixed_root.host().string());
}

// The wizard used to offer C:\ (the whole root file system) first: it offers
// the card in use, else the first removable drive that holds a card.
TEST(MemoryCardWizardTest, OffersTheCardInUseElseTheFirstRemovableDriveWithACard) {
  // Locals are destroyed in reverse order, so declaring this before the fixture makes Refresh()
  // run last, when the drives.conf written below no longer applies.
  struct ForgetConfiguredDrives {
    ~ForgetConfiguredDrives() { platform::DriveTable::Instance().Refresh(); }
  } after_settings_are_gone;
  ui_testing::AppFixture fixture;
  testing_support::TempDir plain, card_p, card_r;
  // E: is a card reader whose card is not mounted: listed, never chosen.
  fixture.settings.dir().Write("config/layoutdesk/drives.conf",
                               "E: removable " + plain.host().string() + "\n");
  // F: comes before P: and shares its host folder, so only its fixed kind keeps it from being
  // offered by default.
  testing_support::ScopedDrive fixed('F', card_p.host(), platform::DriveKind::kFixed, "DATA");
  testing_support::ScopedDrive p('P', card_p.host());
  testing_support::ScopedDrive r('R', card_r.host());
  // With no card in use, E: has no card and F: is fixed, so P: wins over the later R:. E: in use
  // falls back to P: too, as does W:, which is not mapped here. F: in use is kept although it is
  // fixed.
  struct Case {
    const char* card_in_use;
    const char* offered;
  } cases[] = {
      {"R:\\", "R:\\"}, {"", "P:\\"}, {"E:\\", "P:\\"}, {"F:\\", "F:\\"}, {"W:\\", "P:\\"}};
  for (const Case& c : cases) {
    // Set before the wizard is built, and each case builds a new one, so no choice carries over
    // from the case before.
    fixture.app.SetCardDrive(c.card_in_use);
    CMemoryCardWizard wizard;
    wizard.PressOk();
    ui::CDriveComboBox* box = wizard.drive_selector();
    EXPECT_EQ(wizard.ChosenDrive(), c.offered) << "card in use " << c.card_in_use;
    const int e = box->findText("E:\\");
    // findText() gives -1 for a missing entry, and item(-1) would be a null pointer in the next
    // check.
    ASSERT_GE(e, 0);
    EXPECT_FALSE(qobject_cast<QStandardItemModel*>(box->model())->item(e)->isEnabled());
  }
}

// A card put in while the wizard shows its list: no Rescan needed.
TEST(MemoryCardWizardTest, TheDriveListFollowsACardPutIn) {
  struct ForgetConfiguredDrives {
    ~ForgetConfiguredDrives() { platform::DriveTable::Instance().Refresh(); }
  } after_settings_are_gone;
  ui_testing::AppFixture fixture;
  testing_support::TempDir dir;
  const std::filesystem::path reader = dir.host() / "reader";
  std::filesystem::create_directories(reader);
  fixture.settings.dir().Write("config/layoutdesk/drives.conf",
                               "E: removable " + reader.string() + "\n");
  CMemoryCardWizard wizard;
  wizard.PressOk();
  ui::CDriveComboBox* box = wizard.drive_selector();
  auto* items = qobject_cast<QStandardItemModel*>(box->model());
  ASSERT_FALSE(items->item(box->findText("E:\\"))->isEnabled());
  // Declared after `dir`, so the mount is destroyed before the folder it lies on. Mounting can
  // need rights the test run lacks, hence the skip.
  testing_support::ScopedMount card(testing_support::ScopedMount::Kind::kTmpfs, reader, 1 << 20);
  if (!card.ok()) LAYOUTDESK_SKIP_WITHOUT_CAPABILITY(card.why_not());
  // The macro runs the event loop while it polls, which lets the list update itself. The row is
  // looked up anew on each try, since a refill may move it.
  QTRY_VERIFY_WITH_TIMEOUT(items->item(box->findText("E:\\"))->isEnabled(), 10000);
  EXPECT_EQ(wizard.ChosenDrive(), "C:\\");  // what the user chose stays chosen
}

}  // namespace
