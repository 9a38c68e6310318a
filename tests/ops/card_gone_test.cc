// SPDX-License-Identifier: Apache-2.0
// Commands on a card that is pulled, before or while they run.
#include <gtest/gtest.h>

#include <optional>

#include "platform/drive_table.h"
#include "tests/ops/maintenance_fixture.h"
#include "tests/support/capability.h"
#include "tests/support/scoped_mount.h"

namespace maintenance_test {
namespace {

using testing_support::ScopedMount;

// The target is card S:, a removable drive of the configuration, mounted
// for real: only then does pulling it leave a bare folder behind.
class CardGoneTest : public MaintenanceTest {
 protected:
  void SetUp() override {
    MaintenanceTest::SetUp();
    mount_.emplace(ScopedMount::Kind::kTmpfs, Volume(), 8 << 20);
    if (!mount_->ok()) return;
    settings_.dir().Write("config/layoutdesk/drives.conf",
                          "S: removable " + Volume().string() + "\n");
    platform::DriveTable::Instance().Refresh();
    app_.SetCardDrive("S:\\");
    SetTargetKind(app::kTargetMemoryCard);
  }

  void TearDown() override {
    mount_.reset();
    settings_.dir().Write("config/layoutdesk/drives.conf", "");
    platform::DriveTable::Instance().Refresh();
  }

  fs::path Volume() const { return card_dir_.host() / "volume"; }

  std::optional<ScopedMount> mount_;
};

TEST_F(CardGoneTest, CommandsOnAPulledCardSayItIsMissingAndWriteNothing) {
  if (!mount_->ok()) LAYOUTDESK_SKIP_WITHOUT_CAPABILITY(mount_->why_not());
  WriteLayout(Local(), "SPRING");
  const auto local = Tree(Local());
  auto OnCard = [&] {
    ops_->SetFocus(ops::FocusedList::kTarget);
    target_.SetSelected(0, true);
  };
  struct Case {
    const char* what;
    std::function<void()> run;
  } cases[] = {
      {"add", [&] { Select(local_, {"SPRING.usd"}), ops_->Add(); }},
      {"copy", [&] { Select(local_, {"SPRING.usd"}), ops_->Copy(); }},
      // On the card's list as it was before the card went.
      {"move back", [&] { OnCard(), ops_->Move(); }},
      {"copy back", [&] { OnCard(), ops_->Copy(); }},
      {"delete", [&] { OnCard(), ops_->Delete(); }},
      {"change name", [&] { OnCard(), ops_->ChangeName(); }},
  };
  for (const Case& c : cases) {
    mount_.emplace(ScopedMount::Kind::kTmpfs, Volume(), 8 << 20);
    ASSERT_TRUE(mount_->ok());
    WriteLayout(Volume() / "KDUDL", "AUTUMN");
    Select(target_, {"AUTUMN.usd"});
    target_.SetSelected(0, false);
    ops_->SetFocus(ops::FocusedList::kLocal);
    mount_->Unmount();
    port_.keys.clear();
    port_.names = {"WINTER"};
    c.run();
    ASSERT_FALSE(port_.keys.empty()) << c.what;
    EXPECT_EQ(port_.keys.back(), "ERR_SELETED_DRIVE") << c.what;
    EXPECT_EQ(Tree(Local()), local) << c.what;
    EXPECT_TRUE(fs::is_empty(Volume())) << c.what << ": written to the bare mount point";
    EXPECT_EQ(target_.row_count(), 0) << c.what;
  }
}

// Pulled in the middle of a copy: the command stops with the card's message
// and every layout is whole where it was.
TEST_F(CardGoneTest, AddStopsWithTheCardGoneMessageAndLosesNothing) {
  if (!mount_->ok()) LAYOUTDESK_SKIP_WITHOUT_CAPABILITY(mount_->why_not());
  WriteLayout(Local(), "AAA", 200000);
  WriteLayout(Local(), "BBB", 200000);
  const auto local = Tree(Local());
  Select(local_, {"AAA.usd", "BBB.usd"});
  port_.on_progress = [&](const ops::Progress&) { mount_->Unmount(); };
  ops_->Add();
  ASSERT_FALSE(port_.keys.empty());
  EXPECT_EQ(port_.keys.back(), "ERR_SELETED_DRIVE");
  EXPECT_EQ(Tree(Local()), local);
  EXPECT_TRUE(fs::is_empty(Volume()));
}

}  // namespace
}  // namespace maintenance_test
