// SPDX-License-Identifier: Apache-2.0
#include "ops/staging.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "tests/support/capability.h"
#include "tests/support/scoped_mount.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace ops;
using testing_support::TempDir;

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class StagingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    temp_.Write("SPRING.usd", "old doc");
    temp_.Write("SPRING/a.jpg", "old a");
    temp_.Write("SPRING.fdp", "old package");
    temp_.Write("OTHER.usd", "other");
  }
  std::string Sys(const std::string& name = "") const {
    return name.empty() ? temp_.system() : temp_.system() + "\\" + name;
  }
  fs::path Staged() const {
    for (const auto& entry : fs::directory_iterator(temp_.host())) {
      if (entry.path().filename().string().rfind(".ldstage-", 0) == 0) return entry.path();
    }
    return {};
  }
  TempDir temp_;
};

TEST_F(StagingTest, CommitReplacesTheOldLayoutOnlyOnceTheNewOneIsInPlace) {
  Staging staging;
  ASSERT_TRUE(staging.Open(Sys()).ok());
  ASSERT_FALSE(staging.NewFolder().empty());
  fs::path host_new = Staged() / "new";
  staging.NewEntry("SPRING.fdp");
  temp_.Write(fs::relative(host_new / "SPRING.fdp", temp_.host()).string(), "new package");
  // Until the commit, the folder shows the old layout only.
  EXPECT_EQ(temp_.Read("SPRING.usd"), "old doc");
  ASSERT_TRUE(staging.Commit(LayoutEntryNames(Sys("SPRING.usd"))));
  EXPECT_EQ(Names(temp_.host()), (std::vector<std::string>{"OTHER.usd", "SPRING.fdp"}));
  EXPECT_EQ(temp_.Read("SPRING.fdp"), "new package");
}

// A commit that cannot finish leaves the folder as it was: one whose journal
// cannot be written moves nothing, and when a new entry cannot go in (a
// mount point cannot be renamed), the old entries already moved aside come
// back. Without a fault the same commit goes through.
TEST_F(StagingTest, AFailedCommitLeavesTheOldLayoutInPlace) {
  enum class Fault { kNone, kJournal, kStuckEntry };
  for (Fault fault : {Fault::kNone, Fault::kJournal, Fault::kStuckEntry}) {
    SCOPED_TRACE(static_cast<int>(fault));
    TempDir temp;
    temp.Write("SPRING.usd", "old doc");
    temp.Write("SPRING/a.jpg", "old a");
    Staging staging;
    ASSERT_TRUE(staging.Open(temp.system()).ok());
    fs::path staged;
    for (const auto& entry : fs::directory_iterator(temp.host())) {
      if (entry.path().filename().string().rfind(".ldstage-", 0) == 0) staged = entry.path();
    }
    ASSERT_FALSE(staging.NewEntry("SPRING.usd").empty());
    ASSERT_FALSE(staging.NewEntry("SPRING").empty());
    std::unique_ptr<testing_support::ScopedMount> stuck;
    if (fault == Fault::kJournal) {
      fs::create_directories(staged / "journal-new" / "in the way");
    } else if (fault == Fault::kStuckEntry) {
      stuck = std::make_unique<testing_support::ScopedMount>(
          testing_support::ScopedMount::Kind::kTmpfs, staged / "new" / "SPRING", 1 << 20);
      if (!stuck->ok()) LAYOUTDESK_SKIP_WITHOUT_CAPABILITY(stuck->why_not());
    }
    temp.Write(fs::relative(staged / "new" / "SPRING.usd", temp.host()).string(), "new doc");
    temp.Write(fs::relative(staged / "new" / "SPRING" / "a.jpg", temp.host()).string(), "new a");
    bool fails = fault != Fault::kNone;
    EXPECT_EQ(staging.Commit(LayoutEntryNames(temp.system() + "\\SPRING.usd")), !fails);
    EXPECT_EQ(temp.Read("SPRING.usd"), fails ? "old doc" : "new doc");
    EXPECT_EQ(temp.Read("SPRING/a.jpg"), fails ? "old a" : "new a");
  }
}

TEST_F(StagingTest, AReusedStagingFolderHoldsNothingToRecoverBetweenCommits) {
  Staging staging;
  ASSERT_TRUE(staging.Open(Sys()).ok());
  fs::path staged = Staged();
  auto build = [&](const std::string& name, const std::string& text) {
    staging.NewEntry(name);
    temp_.Write(fs::relative(staged / "new" / name, temp_.host()).string(), text);
  };
  build("SPRING.fdp", "new package");
  ASSERT_TRUE(staging.CommitAndReuse(LayoutEntryNames(Sys("SPRING.usd"))));
  ASSERT_TRUE(staging.is_open());
  // A run killed now leaves no journal and nothing to put in place.
  EXPECT_FALSE(fs::exists(staged / "journal"));
  EXPECT_TRUE(fs::is_empty(staged / "new"));
  EXPECT_TRUE(fs::is_empty(staged / "old"));
  build("OTHER.usd", "new other");
  ASSERT_TRUE(staging.CommitAndReuse({"OTHER.usd"}));
  staging.Discard();
  EXPECT_EQ(Names(temp_.host()), (std::vector<std::string>{"OTHER.usd", "SPRING.fdp"}));
  EXPECT_EQ(temp_.Read("OTHER.usd"), "new other");
  EXPECT_EQ(temp_.Read("SPRING.fdp"), "new package");
}

// The states a killed run can leave, and what the next command finds.
TEST_F(StagingTest, RecoveryFinishesAJournalledCommitAndDropsAnUnfinishedBuild) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;  // below the staging folder
    std::vector<std::string> moved_out;                      // old entries already in "old"
    std::vector<std::string> expected;
    std::string spring;  // contents of SPRING.usd afterwards
  };
  const Case cases[] = {
      {"build not finished", {{"new/SPRING.usd", "half"}}, {},
       {"OTHER.usd", "SPRING", "SPRING.fdp", "SPRING.usd"}, "old doc"},
      {"journal written, nothing moved",
       {{"journal", "commit\nreplaced SPRING\nreplaced SPRING.usd\nnew SPRING.usd\n"},
        {"new/SPRING.usd", "new doc"}},
       {}, {"OTHER.usd", "SPRING.fdp", "SPRING.usd"}, "new doc"},
      {"old moved aside, new not yet in",
       {{"journal", "commit\nreplaced SPRING\nreplaced SPRING.usd\nnew SPRING.usd\n"},
        {"new/SPRING.usd", "new doc"}},
       {"SPRING", "SPRING.usd"}, {"OTHER.usd", "SPRING.fdp", "SPRING.usd"}, "new doc"},
      // After a power cut: the journal's name made it to the disk, its text
      // did not; the old layout waits in "old", the new one in "new".
      {"journal without its text, old moved aside", {{"journal", ""}, {"new/SPRING.usd", "new doc"}},
       {"SPRING", "SPRING.usd"}, {".ldstage-Ab12Cd", "OTHER.usd", "SPRING.fdp"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir temp;
    temp.Write("SPRING.usd", "old doc");
    temp.Write("SPRING/a.jpg", "old a");
    temp.Write("SPRING.fdp", "old package");
    temp.Write("OTHER.usd", "other");
    fs::path staging = temp.host() / ".ldstage-Ab12Cd";
    temp.Write(".ldstage-Ab12Cd/.owner", "");
    fs::create_directories(staging / "old");
    fs::create_directories(staging / "new");
    for (const auto& [name, text] : c.files) temp.Write(".ldstage-Ab12Cd/" + name, text);
    for (const std::string& name : c.moved_out) fs::rename(temp.host() / name, staging / "old" / name);
    RecoverStagings(temp.system());
    EXPECT_EQ(Names(temp.host()), c.expected);
    if (!c.spring.empty()) {
      EXPECT_EQ(temp.Read("SPRING.usd"), c.spring);
    }
  }
}

// Where the volume's driver cannot rename a folder whole it moves as a copy
// and a deletion; a run stopped between the two, or killed in either, left
// the folder in two places, the one in the folder shown with part of its
// files. The record of the move tells which one is whole.
TEST_F(StagingTest, AFolderMovedAsACopyIsInOnePlaceAfterRecovery) {
  const std::string journal = "commit\nreplaced SPRING\nreplaced SPRING.usd\nnew SPRING.usd\n";
  struct Case {
    const char* what;
    const char* kind;   // of the record
    bool copy_whole;    // "old" holds the whole copy
    bool source_whole;  // the folder still holds the whole source
  };
  const Case cases[] = {
      {"killed while it copied", "copying", false, true},
      {"stopped while it deleted the source", "copied", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir temp;
    temp.Write("SPRING.usd", "old doc");
    temp.Write("SPRING/a.jpg", "old a");
    temp.Write("SPRING/b.jpg", "old b");
    const std::string staging = ".ldstage-Ab12Cd";
    temp.Write(staging + "/.owner", "");
    temp.Write(staging + "/journal", journal);
    temp.Write(staging + "/new/SPRING.usd", "new doc");
    temp.Write(staging + "/" + c.kind, std::string(c.kind) + "\nfrom " + temp.system() +
                                           "\\SPRING\nto " + temp.system() + "\\" + staging +
                                           "\\old\\SPRING\n");
    temp.Write(staging + "/old/SPRING/a.jpg", "old a");
    if (c.copy_whole) temp.Write(staging + "/old/SPRING/b.jpg", "old b");
    if (!c.source_whole) fs::remove(temp.host() / "SPRING/a.jpg");
    RecoverStagings(temp.system());
    EXPECT_EQ(Names(temp.host()), (std::vector<std::string>{"SPRING.usd"}));
    EXPECT_EQ(temp.Read("SPRING.usd"), "new doc");
  }
}

// A camera set replaced by one that spells a member's name in another case,
// found again with every entry in place and "old" emptied: the member in the
// folder is the new one, not a replaced one still to go out.
TEST_F(StagingTest, ARecoveredCommitKeepsANewEntrySpelledOtherwiseThanTheOneItReplaced) {
  temp_.Write("CAM_A.usd", "new member");
  temp_.Write(".ldstage-Ab12Cd/.owner", "");
  temp_.Write(".ldstage-Ab12Cd/journal", "commit\nreplaced cam_a.usd\nnew CAM_A.usd\n");
  fs::create_directories(temp_.host() / ".ldstage-Ab12Cd/old");
  fs::create_directories(temp_.host() / ".ldstage-Ab12Cd/new");
  RecoverStagings(Sys());
  EXPECT_TRUE(Staged().empty());
  EXPECT_EQ(temp_.Read("CAM_A.usd"), "new member");
}

// A layout moved in by renaming is the only copy there is: whatever state a
// killed run left, the next command on either folder puts it whole in its
// old place, or completes a journalled commit, and never drops it.
TEST(StagingMoveInTest, RecoveryFromEitherFolderPutsAMovedInLayoutBackOrCompletesItsCommit) {
  struct Case {
    const char* what;
    std::vector<std::string> moved;                          // entries already in "new"
    std::vector<std::pair<std::string, std::string>> files;  // more below the staging folder
    std::vector<std::string> local, card;                    // entries afterwards
    std::string picture;  // where the layout's picture is then, below the local or card folder
  };
  const std::vector<std::string> layout{"SPRING", "SPRING.usd"};
  const std::string commit = "commit\nnew SPRING\nnew SPRING.usd\n";
  const Case cases[] = {
      {"journal written, nothing moved", {}, {}, layout, {"OTHER.usd"}, "local/SPRING/a.jpg"},
      {"the document moved, not its folder", {"SPRING.usd"}, {}, layout, {"OTHER.usd"}, "local/SPRING/a.jpg"},
      {"both moved, no commit yet", layout, {}, layout, {"OTHER.usd"}, "local/SPRING/a.jpg"},
      {"commit journal written", layout, {{"journal", commit}}, {}, {"OTHER.usd", "SPRING", "SPRING.usd"},
       "card/SPRING/a.jpg"},
      {"killed part way through the commit", layout, {{"journal", commit}}, {},
       {"OTHER.usd", "SPRING", "SPRING.usd"}, "card/SPRING/a.jpg"},
      {"the journal cut short", layout, {{"moved-in", "moved-in\nfrom "}}, {".ldstage-Ab12Cd"},
       {".ldstage-Ab12Cd", "OTHER.usd"}, "card/.ldstage-Ab12Cd/new/SPRING/a.jpg"},
  };
  for (bool from_local : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (from_local ? ", recovered from the local folder" : ""));
      TempDir local, card;
      local.Write("SPRING.usd", "doc");
      local.Write("SPRING/a.jpg", "a");
      card.Write("OTHER.usd", "other");
      const std::string staging = ".ldstage-Ab12Cd";
      const std::string staging_system = card.system() + "\\" + staging;
      card.Write(staging + "/.owner", "");
      fs::create_directories(card.host() / staging / "old");
      fs::create_directories(card.host() / staging / "new");
      card.Write(staging + "/moved-in", "moved-in\nfrom " + local.system() + "\\SPRING.usd\nfrom " +
                                            local.system() + "\\SPRING\n");
      card.Write(staging + "/note", "note\nnote " + local.system() + "\\" + staging + "\n");
      local.Write(staging + "/elsewhere", "elsewhere\nstaging " + staging_system + "\n");
      for (const auto& [name, text] : c.files) card.Write(staging + "/" + name, text);
      for (const std::string& name : c.moved) fs::rename(local.host() / name, card.host() / staging / "new" / name);
      if (std::string(c.what) == "killed part way through the commit") {
        fs::rename(card.host() / staging / "new/SPRING", card.host() / "SPRING");
      }
      RecoverStagings(from_local ? local.system() : card.system());
      EXPECT_EQ(Names(local.host()), c.local);
      EXPECT_EQ(Names(card.host()), c.card);
      bool in_local = c.picture.rfind("local/", 0) == 0;
      EXPECT_EQ((in_local ? local : card).Read(c.picture.substr(c.picture.find('/') + 1)), "a");
    }
  }
}

// MoveIn either brings every entry in or none: one that cannot come puts
// back those before it. Its owner's staging folder and the note are left
// alone by another command's recovery, and discarding it puts the layout
// back.
TEST(StagingMoveInTest, AMoveInThatCannotFinishPutsBackAndAnOwnedOneIsLeftAlone) {
  TempDir local, card;
  local.Write("SPRING.usd", "doc");
  local.Write("SPRING/a.jpg", "a");
  Staging staging;
  ASSERT_TRUE(staging.Open(card.system()).ok());
  EXPECT_EQ(staging.MoveIn({local.system() + "\\SPRING.usd", local.system() + "\\SPRING",
                            local.system() + "\\MISSING"}),
            Staging::MoveInResult::kNotMoved);
  EXPECT_EQ(Names(local.host()).size(), 3u);  // SPRING, SPRING.usd and the note
  ASSERT_EQ(staging.MoveIn({local.system() + "\\SPRING.usd", local.system() + "\\SPRING"}),
            Staging::MoveInResult::kMoved);
  RecoverStagings(local.system());
  RecoverStagings(card.system());
  EXPECT_EQ(Names(local.host()).size(), 1u);  // the note only
  staging.Discard();
  EXPECT_EQ(Names(local.host()), (std::vector<std::string>{"SPRING", "SPRING.usd"}));
  EXPECT_EQ(local.Read("SPRING/a.jpg"), "a");
  EXPECT_TRUE(fs::is_empty(card.host()));
}

TEST_F(StagingTest, RecoveryLeavesAStagingFolderItsOwnerStillUses) {
  Staging staging;
  ASSERT_TRUE(staging.Open(Sys()).ok());
  RecoverStagings(Sys());
  EXPECT_FALSE(Staged().empty());
}

}  // namespace
