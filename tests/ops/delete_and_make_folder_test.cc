// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <cstdlib>

#include "sdk/library/tsl_error.h"
#include "sdk/package/package_tsl.h"
#include "tests/ops/maintenance_fixture.h"

namespace maintenance_test {
namespace {

using Keys = std::vector<std::string>;

TEST_F(MaintenanceTest, DeleteIsAllOrNothingAndGoesToTheTrash) {
  for (const char* name : {"A1", "A2", "A3"}) WriteLayout(Local(), name);
  std::ofstream(Local() / "A2/stray.txt") << "x";
  Select(local_, {"A1.usd", "A2.usd", "A3.usd"});
  ops_->Delete();
  EXPECT_EQ(port_.keys, (Keys{"MSG_DELETE", "ERR_UNKNOWN_FILE_IN_RELATION_FOLDER"}));
  for (const char* name : {"A1.usd", "A2.usd", "A3.usd"}) EXPECT_TRUE(fs::exists(Local() / name)) << name;

  fs::remove(Local() / "A2/stray.txt");
  port_.keys.clear();
  Select(local_, {"A1.usd", "A2.usd", "A3.usd"});
  ASSERT_NE(catalog_->FindEntry(local_dir_.system() + "\\A2.usd"), nullptr);
  ops_->Delete();
  EXPECT_EQ(port_.keys, Keys{"MSG_DELETE"});
  EXPECT_EQ(Tree(Local()), (std::map<std::string, std::string>{}));
  // A layout made again under a deleted one's name is read afresh.
  for (const char* name : {"A1.usd", "A2.usd", "A3.usd"}) {
    EXPECT_EQ(catalog_->FindEntry(local_dir_.system() + "\\" + name), nullptr) << name;
  }
  EXPECT_EQ(port_.done, (Keys{"A1.usd", "A2.usd", "A3.usd"}));
  EXPECT_EQ(port_.tree.size(), 3u);  // the three relation folders leave the tree
  EXPECT_EQ(local_.row_count(), 0);
  // The trash keeps them where the user's trash tool finds and restores them.
  fs::path trash = settings_.data_home() / "Trash";
  EXPECT_TRUE(fs::exists(trash / "files/A2.usd"));
  EXPECT_TRUE(fs::exists(trash / "files/A2/PIC.JPG"));
  std::string restore = "cd / && echo 0 | XDG_DATA_HOME='" + settings_.data_home().string() +
                        "' trash-restore '" + (Local() / "A2.usd").string() + "' >/dev/null 2>&1";
  if (std::system("command -v trash-restore >/dev/null") == 0) {
    EXPECT_EQ(std::system(restore.c_str()), 0);
    EXPECT_TRUE(fs::exists(Local() / "A2.usd"));
  }
}

TEST_F(MaintenanceTest, DeleteAnswersNoAndRefusals) {
  // Nine characters, one more than the eight a layout's rename dialog allows.
  WriteLayout(Local(), "ABCDEFGHI");
  presenter_.yes = false;
  Select(local_, {"ABCDEFGHI.usd"});
  ops_->Delete();
  EXPECT_EQ(port_.keys, Keys{"MSG_DELETE"});
  presenter_.yes = true;
  port_.keys.clear();
  // There is no new Select: answering No left the row selected, so the same layout is tried again.
  ops_->Delete();
  EXPECT_EQ(port_.keys, (Keys{"MSG_DELETE", "ERR_INVALID_TSL_FILE"}));
  EXPECT_TRUE(fs::exists(Local() / "ABCDEFGHI.usd"));
  // A package of a non-camera set stays; one that cannot be read goes.
  testing_support::TempDir source;
  // The set is built in a folder of its own, so that only the package made from it appears in the
  // local folder.
  WriteCameraSet(source.host(), "PLAIN0_1", {"PLAIN001"}, "01.00");
  tsl::TSLPath set, plain;
  ASSERT_TRUE(set.Assign(source.system() + "\\PLAIN0_1.usm"));
  ASSERT_TRUE(plain.Assign(local_dir_.system() + "\\PLAIN.fdp"));
  ASSERT_EQ(tsl::PackageTSL::PackLayoutSet(set, plain), tsl::kOk);
  port_.keys.clear();
  Select(local_, {"PLAIN.fdp"});
  ops_->Delete();
  EXPECT_EQ(port_.keys, (Keys{"MSG_DELETE", "ERR_NOT_SUPPORTED_FORMAT"}));
  EXPECT_TRUE(fs::exists(Local() / "PLAIN.fdp"));
  // This content cannot be opened as a package, so its kind is unknown and the refusal above does
  // not apply.
  std::ofstream(Local() / "BROKEN.fdp") << "not a package";
  port_.keys.clear();
  Select(local_, {"BROKEN.fdp"});
  ops_->Delete();
  EXPECT_EQ(port_.keys, Keys{"MSG_DELETE"});
  EXPECT_FALSE(fs::exists(Local() / "BROKEN.fdp"));
}

// A card has no trash: the set with its members goes for good, after the
// question that says so, and no trash is made for it anywhere.
TEST_F(MaintenanceTest, DeleteOnTheCardRemovesASetWithItsMembersForGoodAndPrunesTheTree) {
  WriteCameraSet(Card(), "ABCDEF_1", {"ABCDEF01", "ABCDEF02"});
  Select(target_, {"ABCDEF_1.usm"});
  ops_->Delete();
  EXPECT_EQ(port_.keys, Keys{"MSG_DELETE_FOR_GOOD"});
  EXPECT_EQ(Tree(card_dir_.host()), (std::map<std::string, std::string>{{"KDUDL/", ""}}));
  EXPECT_FALSE(fs::exists(settings_.data_home() / "Trash" / "files" / "ABCDEF_1.usm"));
  EXPECT_EQ(port_.tree, Keys{"prune R:\\KDUDL\\"});
}

TEST_F(MaintenanceTest, ACameraSetNamedByALinkFileIsNeitherDeletedNorRenamed) {
  SetTargetKind(app::kTargetDsc);
  WriteCameraSet(Card(), "ABCDEF_1", {"ABCDEF01"});
  fs::create_directories(card_dir_.host() / "DCIM/100CAM");
  std::ofstream(card_dir_.host() / "DCIM/100CAM/A.ust") << "[HEADER]\r\nHdusm=ABCDEF_1.usm\r\n";
  auto before = Tree(Card());
  port_.names = {"XYZXYZ"};
  Select(target_, {"ABCDEF_1.usm"});
  ops_->Delete();
  Select(target_, {"ABCDEF_1.usm"});
  ops_->ChangeName();
  EXPECT_EQ(port_.keys,
            (Keys{"MSG_DELETE_FOR_GOOD", "ERR_RELATION_UST_FILE", "ERR_RELATION_UST_FILE"}));
  EXPECT_TRUE(port_.asked.empty());
  EXPECT_EQ(Tree(Card()), before);
}

TEST_F(MaintenanceTest, MakeFolderNameRules) {
  struct Case {
    std::string typed;
    Keys keys;            // messages before the dialog is cancelled or the folder made
    std::string created;  // "" when none
  };
  // A plain file is in the way here, and it blocks the name just as a folder would.
  std::ofstream(Local() / "Taken") << "x";
  // Leading blanks and trailing dots are dropped, but a leading dot or an empty result is refused.
  // Reserved device names count without case and with an extension or dots behind them, so nul.txt
  // and Com1.. fail, while CONFIG merely begins like one and passes.
  const Case cases[] = {
      {"   ", {"ERR_NOT_FOLDER_NAME_DOT"}, ""},
      {"", {"ERR_NOT_FOLDER_NAME_DOT"}, ""},
      {"  New", {}, "New"},
      {"Dots...", {}, "Dots"},
      {".hidden", {"ERR_NOT_FOLDER_NAME_DOT"}, ""},
      {"..", {"ERR_NOT_FOLDER_NAME_DOT"}, ""},
      {"a.b", {}, "a.b"},
      {"a/b", {"ERR_NOT_FOLDER_NAME"}, ""},
      {"a\\b", {"ERR_NOT_FOLDER_NAME"}, ""},
      {"a?b", {"ERR_NOT_FOLDER_NAME"}, ""},
      {"Taken", {"ERR_FOLDER_MAKE"}, ""},
      {"Taken...", {"ERR_FOLDER_MAKE"}, ""},  // made without its dots, it would be Taken
      {"a\tb", {"ERR_NOT_FOLDER_NAME"}, ""},
      {"nul.txt", {"ERR_RESERVED_FOLDER_NAME"}, ""},
      {"Com1..", {"ERR_RESERVED_FOLDER_NAME"}, ""},
      {"CONFIG", {}, "CONFIG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    port_.keys.clear();
    port_.tree.clear();
    port_.asked.clear();
    port_.names = {c.typed};  // then Cancel
    ops_->MakeFolder();
    EXPECT_EQ(port_.keys, c.keys);
    if (c.created.empty()) {
      EXPECT_TRUE(port_.tree.empty());
      // After a refusal the dialog shows the name as typed, leading blanks gone.
      ASSERT_EQ(port_.asked.size(), 2u);
      // For a name of blanks only, find_first_not_of gives npos. The minimum brings that down to
      // the length, so three blanks yield substr(3), an empty string, instead of an exception.
      std::string shown = c.typed.substr(std::min(c.typed.find_first_not_of(' '), c.typed.size()));
      EXPECT_EQ(port_.asked[1].text, shown);
    } else {
      EXPECT_TRUE(fs::is_directory(Local() / c.created));
      EXPECT_EQ(port_.tree, Keys{"child " + c.created});
    }
  }
  // asked is emptied for each case, so this looks at the last one. The name gets what is left of
  // 243 after the folder and its backslash: a folder of 42 characters leaves 200.
  EXPECT_EQ(port_.asked[0].max_length, 243 - (local_dir_.system().size() + 1));
  EXPECT_EQ(port_.asked[0].mode, ops::NameDialogMode::kMakeFolder);
}

TEST_F(MaintenanceTest, MakeFolderNeedsAFileSystemFolderWithRoomForAName) {
  port_.names = {"New"};
  port_.file_system_selection = false;
  ops_->MakeFolder();
  EXPECT_TRUE(port_.asked.empty());
  port_.file_system_selection = true;
  // A folder name needs one byte below the 243 a folder path may take.
  port_.selected_folder = "C:\\" + std::string(239, 'a');  // 243 with its backslash
  ops_->MakeFolder();
  EXPECT_TRUE(port_.asked.empty());
  port_.selected_folder = "C:\\" + std::string(238, 'a');
  ops_->MakeFolder();
  ASSERT_EQ(port_.asked.size(), 1u);
  EXPECT_EQ(port_.asked[0].max_length, 1u);
}

}  // namespace
}  // namespace maintenance_test
