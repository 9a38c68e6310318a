// SPDX-License-Identifier: Apache-2.0
#include "ui/windows/card_watch.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <filesystem>

#include "platform/drive_table.h"
#include "tests/support/capability.h"
#include "tests/support/scoped_mount.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/ui_test_support.h"
#include "ui/windows/main_window.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ScopedMount;

// Without a recursive option, the second copy takes the files directly inside SPRING but no
// folders below it.
void PutLayoutOn(const fs::path& card) {
  fs::create_directories(card / "KDUDL");
  fs::copy(LAYOUTDESK_SOURCE_DIR "/resources/samples/SPRING.usd", card / "KDUDL/SPRING.usd");
  fs::copy(LAYOUTDESK_SOURCE_DIR "/resources/samples/SPRING", card / "KDUDL/SPRING");
}

// The card of the target pulled and put back while the window is open: the
// tree, the target list and its caption follow without a refresh.
TEST(CardWatchTest, TheWindowFollowsTheTargetCardPulledAndPutBack) {
  // Locals are destroyed in reverse order, so this one, declared before the fixture, refreshes the
  // process-wide drive table only after the fixture's settings are gone. Otherwise R: could stay
  // known to later tests.
  struct ForgetConfiguredDrives {
    ~ForgetConfiguredDrives() { platform::DriveTable::Instance().Refresh(); }
  } after_settings_are_gone;
  ui_testing::AppFixture fixture;
  testing_support::TempDir dir;
  const fs::path card = dir.host() / "card";
  // Optional, so that a second mount can take the place of the first at the same path later on.
  std::optional<ScopedMount> mount;
  mount.emplace(ScopedMount::Kind::kTmpfs, card, 4 << 20);
  if (!mount->ok()) LAYOUTDESK_SKIP_WITHOUT_CAPABILITY(mount->why_not());
  PutLayoutOn(card);
  // The mapping has to be in the file before the refresh below, and both come before the window
  // opens on R:.
  fixture.settings.dir().Write("config/layoutdesk/drives.conf",
                               "R: removable " + card.string() + "\n");
  platform::DriveTable::Instance().Refresh();
  fixture.app.SetTargetKind(app::kTargetMemoryCard);
  fixture.app.SetCardDrive("R:\\");
  ui::CLayoutDeskDlg window(&fixture.app);
  ASSERT_TRUE(window.Open());
  ASSERT_EQ(window.target_list()->model()->rowCount(), 1);
  ASSERT_NE(window.tree()->FindItem("R:\\"), nullptr);
  window.tree()->FindItem("R:\\")->setExpanded(true);
  ASSERT_NE(window.tree()->FindItem("R:\\KDUDL"), nullptr);
  // Created after the window has opened and before the card is pulled, so the spy counts only
  // later changes and cannot miss the one from the unmount.
  QSignalSpy changes(window.card_watch(), &ui::CCardWatch::drivesChanged);

  mount->Unmount();
  ASSERT_TRUE(changes.wait(10000));
  EXPECT_EQ(window.target_list()->model()->rowCount(), 0);
  ASSERT_NE(window.tree()->FindItem("R:\\"), nullptr);  // a card reader without its card
  EXPECT_EQ(window.tree()->FindItem("R:\\KDUDL"), nullptr);
  // The target stays set to the card's folder while the card is away; only the list is emptied.
  EXPECT_EQ(window.target_folder(), "R:\\KDUDL");

  mount.emplace(ScopedMount::Kind::kTmpfs, card, 4 << 20);
  ASSERT_TRUE(mount->ok());
  // The layout is put on the card before the wait below runs the event loop.
  PutLayoutOn(card);
  ASSERT_TRUE(changes.wait(10000));
  EXPECT_EQ(window.target_list()->model()->rowCount(), 1);
}

}  // namespace
