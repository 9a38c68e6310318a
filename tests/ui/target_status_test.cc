// SPDX-License-Identifier: Apache-2.0
#include "ui/windows/target_status.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QTest>
#include <filesystem>

#include "tests/support/temp_dir.h"
#include "tests/ui/ui_test_support.h"
#include "ui/windows/main_window.h"

namespace {

namespace fs = std::filesystem;

// Only the two card kinds are measured against the limit of 100. The library has none, so its 250
// places appear as a bare number, and when the free space is unknown that part is left out
// altogether.
TEST(TargetStatusTest, TheLineGivesPlacesAgainstTheCardLimitAndTheRoomLeftWhenKnown) {
  ui_testing::AppFixture fixture;
  // 1468006 bytes divided by 1048576 is 1.4, shown with one decimal. Going through `QLocale` keeps
  // the decimal sign and unit in step with the machine's locale.
  const QString mb = QLocale().formattedDataSize(1468006, 1, QLocale::DataSizeTraditionalFormat);
  struct Case {
    std::int32_t kind;
    std::size_t places;
    std::optional<std::uint64_t> free;
    QString expected;
  } cases[] = {
      {app::kTargetMemoryCard, 16, 1468006, "16 of 100 layouts, " + mb + " free"},
      {app::kTargetDsc, 3, 1468006, "3 of 100 layout sets, " + mb + " free"},
      {app::kTargetPv, 250, 1468006, "250 layouts, " + mb + " free"},
      {app::kTargetMemoryCard, 0, std::nullopt, "0 of 100 layouts"},  // the card is not in
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ui::TargetStatusText(c.kind, c.places, c.free), c.expected)
        << c.kind << " " << c.places;
  }
}

TEST(TargetStatusTest, TheWindowsLineFollowsACommand) {
  ui_testing::AppFixture fixture;
  testing_support::TempDir dir;
  fs::create_directories(dir.host() / "L");
  fs::copy(LAYOUTDESK_SOURCE_DIR "/resources/samples/SPRING.usd", dir.host() / "L/SPRING.usd");
  fs::copy(LAYOUTDESK_SOURCE_DIR "/resources/samples/SPRING", dir.host() / "L/SPRING");
  ui::CLayoutDeskDlg window(&fixture.app);
  ASSERT_TRUE(window.Open());
  window.show();
  // The free space depends on the disk under test, so only the start of the line, and later its
  // end, are checked.
  EXPECT_TRUE(window.target_status()->text().startsWith("0 layouts, "))
      << window.target_status()->text().toStdString();
  ASSERT_TRUE(window.tree()->SelectFolder(dir.system() + "\\L"));
  // Item views receive the mouse on their viewport, and row geometry is given in its coordinates,
  // so the click goes there and not to the list widget.
  QTest::mouseClick(window.local_list()->viewport(), Qt::LeftButton, Qt::NoModifier,
                    window.local_list()->GeometryOfRow(0).row.center());
  window.RunCommand(ui::kCommandAdd);
  // Stops here if the layout never reached the library; the count below would then fail for a
  // different reason.
  ASSERT_TRUE(fs::exists(fixture.settings.data_home() / "layoutdesk/UDL/SPRING.usd"));
  EXPECT_TRUE(window.target_status()->text().startsWith("1 layouts, "))
      << window.target_status()->text().toStdString();
  EXPECT_TRUE(window.target_status()->text().endsWith(" free"));
}

}  // namespace
