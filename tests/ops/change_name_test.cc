// SPDX-License-Identifier: Apache-2.0
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "ops/layout_renaming.h"
#include "ops/related_files.h"
#include "ops/work_folder.h"
#include "sdk/package/package_tsl.h"
#include "tests/ops/maintenance_fixture.h"
#include "tests/support/capability.h"
#include "tests/support/scoped_mount.h"

namespace maintenance_test {
namespace {

using Keys = std::vector<std::string>;

TEST(LayoutRenamingTest, RewritesOnlyTheReferenceLinesAtTheirFirstPrefix) {
  testing_support::TempDir temp;
  temp.Write("SPRING.usd",
             "[HEADER]\r\n  HdThumbnail=.\\SPRING\\thumb.jpg\r\nHdComment=.\\SPRING\\ stays\r\n[PAGE]\r\n"
             "DrawPicture(\".\\spring\\a.jpg\",0,0,0,1,1,0,0,0) ; .\\SPRING\\b\r\n"
             "HdSound=.\\Spring\\s.wav");
  ASSERT_TRUE(ops::RewriteLayoutReferences(temp.system() + "\\SPRING.usd",
                                           temp.system() + "\\SUMMER.usd", ".\\SPRING\\",
                                           ".\\SUMMER\\")
                  .ok());
  EXPECT_EQ(temp.Read("SUMMER.usd"),
            "[HEADER]\r\n  HdThumbnail=.\\SUMMER\\thumb.jpg\r\nHdComment=.\\SPRING\\ stays\r\n[PAGE]\r\n"
            "DrawPicture(\".\\SUMMER\\a.jpg\",0,0,0,1,1,0,0,0) ; .\\SPRING\\b\r\n"
            "HdSound=.\\SUMMER\\s.wav\r\n");
  // Never over an existing file.
  EXPECT_FALSE(ops::RewriteLayoutReferences(temp.system() + "\\SPRING.usd",
                                            temp.system() + "\\SUMMER.usd", ".\\SPRING\\", ".\\X\\")
                   .ok());
  EXPECT_NE(temp.Read("SUMMER.usd").find("HdThumbnail=.\\SUMMER\\thumb.jpg"), std::string::npos);
}

TEST_F(MaintenanceTest, CameraSetRenameFollowsTheStemEverywhere) {
  WriteCameraSet(Local(), "ABCDEF_1", {"ABCDEF01"});
  ops::RenameFinding finding;
  ASSERT_TRUE(
      ops::RenameLayoutSet(local_dir_.system() + "\\", "ABCDEF_1", "XYZXYZ_1", nullptr, &finding)
          .ok());
  EXPECT_EQ(finding, ops::RenameFinding::kRenamed);
  auto tree = Tree(Local());
  EXPECT_EQ(tree.count("XYZXYZ01.USD"), 1u);
  EXPECT_EQ(tree.count("XYZXYZ_1/XYZXYZ_1.JPG"), 1u);
  EXPECT_EQ(tree.count("XYZXYZ_1/ABCDEF01.JPG"), 1u);  // other pictures keep their names
  EXPECT_EQ(tree.count("ABCDEF_1.usm"), 0u);
  EXPECT_EQ(tree.count("ABCDEF01.usd"), 0u);
  EXPECT_EQ(tree.count("ABCDEF_1/"), 0u);
  std::string set = tree["XYZXYZ_1.usm"];
  EXPECT_NE(set.find("HdFilename=XYZXYZ01.usd"), std::string::npos) << set;
  EXPECT_NE(set.find("HdDSCThumbnail=.\\XYZXYZ_1\\XYZXYZ_1.JPG"), std::string::npos) << set;
  EXPECT_NE(tree["XYZXYZ01.USD"].find("HdThumbnail=.\\XYZXYZ_1\\ABCDEF01.JPG"), std::string::npos);
  EXPECT_EQ(ops::CheckRelationFolder(local_dir_.system() + "\\XYZXYZ_1.usm"),
            ops::RelationCheck::kClean);
}

// The relation folder is renamed, not copied: a rename needs room for its
// journals and the new document only. With too little room for any of them
// it leaves the old layout as it was (saying the disk is full where the
// document found none); with enough, it completes.
TEST_F(MaintenanceTest, DiskFullWhileRenamingLeavesTheOldLayoutAlone) {
  bool any_full = false, any_done = false;
  for (int free_pages : {0, 1, 2, 3, 4, 8, 32}) {
    SCOPED_TRACE(std::to_string(free_pages) + " pages free");
    testing_support::TempDir mount_parent;
    const fs::path point = mount_parent.host() / "v";
    testing_support::ScopedMount volume(testing_support::ScopedMount::Kind::kTmpfs, point, 1 << 20);
    if (!volume.ok()) LAYOUTDESK_SKIP_WITHOUT_CAPABILITY(volume.why_not());
    std::string folder;
    ASSERT_TRUE(platform::ToSystemPath(point.string(), &folder));
    WriteLayout(point, "SPRING", 400 << 10);
    // Fill the volume to the last byte, then give back the pages asked for.
    const int filler = ::open((point / "FILLER").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(filler, 0);
    const std::string page(4096, 'f');
    off_t filled = 0;
    for (ssize_t written; (written = ::write(filler, page.data(), page.size())) > 0;)
      filled += written;
    ASSERT_EQ(::ftruncate(filler, std::max<off_t>(0, filled - off_t{free_pages} * 4096)), 0);
    ::close(filler);
    auto before = Tree(point);
    ops::RenameFinding finding;
    const platform::Status result =
        ops::RenameLayout(folder + "\\", "SPRING", "SUMMER", nullptr, &finding);
    auto after = Tree(point);
    if (!result.ok()) {
      // A commit journal that found no room fails the commit as any other
      // failure to write it does.
      any_full = any_full || result.IsNoSpace();
      EXPECT_EQ(after, before);
    } else {
      any_done = true;
      EXPECT_EQ(after.count("SPRING.usd"), 0u);
      EXPECT_EQ(after.count("SUMMER/PIC.JPG"), 1u);
      EXPECT_EQ(after["SUMMER/PIC.JPG"], before["SPRING/PIC.JPG"]);
    }
    for (const auto& [name, contents] : after)
      EXPECT_EQ(name.find(".ldstage"), std::string::npos) << name;
  }
  EXPECT_TRUE(any_full);
  EXPECT_TRUE(any_done);
}

TEST_F(MaintenanceTest, ChangeNameOfALayoutRetriesUntilTheNameIsGood) {
  WriteLayout(Local(), "SPRING");
  WriteLayout(Local(), "TAKEN");
  fs::create_directories(Local() / "FOLDER");
  // Each name meets a different rule: a reserved ending, an existing layout, an existing folder,
  // the same layout in another case, and one character too many. SUMMER stays in the queue,
  // because the cut name is already accepted.
  port_.names = {"abcdef_2", "TAKEN", "FOLDER", "taken", "NINECHARS", "SUMMER"};
  Select(local_, {"SPRING.usd"});
  ops_->ChangeName();
  EXPECT_EQ(port_.keys, (Keys{"ERR_RESERVED_USD_FILENAME", "ERR_FILE_NAME", "ERR_FOLDER_NAME", "ERR_FILE_NAME"}));
  // The reserved-name text names the eighth character; the dialog always
  // shows the old name again.
  EXPECT_NE(presenter_.texts[0].find("_2"), std::string::npos) << presenter_.texts[0];
  for (const ops::NameRequest& asked : port_.asked) EXPECT_EQ(asked.text, "SPRING");
  EXPECT_EQ(port_.asked[0].max_length, 8u);
  // "NINECHARS" is cut to "NINECHAR", which is free: renamed to that.
  EXPECT_TRUE(fs::exists(Local() / "NINECHAR.usd"));
  EXPECT_TRUE(fs::exists(Local() / "NINECHAR/THUMB.JPG"));
  EXPECT_FALSE(fs::exists(Local() / "SPRING.usd"));
  EXPECT_EQ(port_.done, Keys{"SPRING.usd"});
  // The tree drops the old relation folder by its full path and then learns of the new one by
  // name, in that order.
  EXPECT_EQ(port_.tree, (Keys{"remove " + local_dir_.system() + "\\SPRING", "existing NINECHAR"}));
}

// A renamed layout is written anew; its files used to get the permissions
// of any new file, so a private layout became readable by everyone.
TEST_F(MaintenanceTest, ChangeNameKeepsAPrivateLayoutPrivate) {
  WriteLayout(Local(), "SPRING");
  for (const char* name : {"SPRING.usd", "SPRING/PIC.JPG", "SPRING/THUMB.JPG"})
    chmod((Local() / name).c_str(), 0600);
  chmod((Local() / "SPRING").c_str(), 0700);
  port_.names = {"SUMMER"};
  Select(local_, {"SPRING.usd"});
  ops_->ChangeName();
  EXPECT_EQ(port_.keys, Keys{});
  for (const char* name : {"SUMMER.usd", "SUMMER/PIC.JPG", "SUMMER/THUMB.JPG", "SUMMER"}) {
    struct stat st {};
    ASSERT_EQ(stat((Local() / name).c_str(), &st), 0) << name;
    EXPECT_EQ(st.st_mode & 0077, 0u) << name;
  }
}

TEST_F(MaintenanceTest, ChangeNameOfALayoutWithoutItsFolderSaysTheLayoutIsUnusable) {
  WriteLayout(Local(), "SPRING");
  // The layout file stays but the folder its pictures live in is gone, so the rename has to be
  // refused with nothing touched.
  fs::remove_all(Local() / "SPRING");
  auto before = Tree(Local());
  port_.names = {"SUMMER"};
  Select(local_, {"SPRING.usd"});
  ops_->ChangeName();
  EXPECT_EQ(port_.keys, Keys{"ERR_INVALID_TSL_FILE"});
  EXPECT_EQ(Tree(Local()), before);
}

TEST_F(MaintenanceTest, ChangeNameOfACameraSetTakesASixCharacterStem) {
  WriteCameraSet(Local(), "ABCDEF_1", {"ABCDEF01"});
  // ABCDE is one character short, and KLDO00 is reserved although its length is right.
  port_.names = {"ABCDE", "KLDO00", "ABCDEF", "XYZXYZ"};
  Select(local_, {"ABCDEF_1.usm"});
  ops_->ChangeName();
  // "ABCDEF" is the name it has: the dialog closes without a change.
  EXPECT_EQ(port_.keys, (Keys{"ERR_SHORT_USM_FILE_NAME", "ERR_RESERVED_USM_FILENAME"}));
  EXPECT_TRUE(fs::exists(Local() / "ABCDEF_1.usm"));
  // Three requests, not four: the unchanged name ended the first run, which leaves XYZXYZ queued
  // for the second.
  ASSERT_EQ(port_.asked.size(), 3u);
  EXPECT_EQ(port_.asked[0].text, "ABCDEF");
  EXPECT_EQ(port_.asked[0].suffix, "_1");
  EXPECT_EQ(port_.asked[0].mode, ops::NameDialogMode::kRenameStem);
  port_.keys.clear();
  Select(local_, {"ABCDEF_1.usm"});
  ops_->ChangeName();
  EXPECT_EQ(port_.keys, Keys{});
  EXPECT_TRUE(fs::exists(Local() / "XYZXYZ_1.usm"));
  EXPECT_TRUE(fs::exists(Local() / "XYZXYZ01.USD"));
}

TEST_F(MaintenanceTest, ChangeNameOfAPackageRenamesInsideAndKeepsItsAttributes) {
  WriteLayout(Local(), "SPRING");
  tsl::TSLPath layout, package;
  layout.Assign(local_dir_.system() + "\\SPRING.usd");
  package.Assign(local_dir_.system() + "\\SPRING.fdp");
  ASSERT_EQ(tsl::PackageTSL::PackLayouts(1, &layout, package), 0);
  fs::remove_all(Local() / "SPRING");
  fs::remove(Local() / "SPRING.usd");
  fs::permissions(Local() / "SPRING.fdp", fs::perms::owner_read | fs::perms::group_read);
  port_.rename_answer = false;  // the confirmation's Cancel stops it
  port_.names = {"SUMMER"};
  Select(local_, {"SPRING.fdp"});
  ops_->ChangeName();
  EXPECT_TRUE(fs::exists(Local() / "SPRING.fdp"));
  app_.SetShowConfirmChangeName(false);  // the question switched off: the rename runs at once
  port_.names = {"SUMMER"};
  Select(local_, {"SPRING.fdp"});
  ops_->ChangeName();
  EXPECT_EQ(port_.keys, Keys{});
  ASSERT_TRUE(fs::exists(Local() / "SUMMER.fdp"));
  EXPECT_FALSE(fs::exists(Local() / "SPRING.fdp"));
  EXPECT_EQ(fs::status(Local() / "SUMMER.fdp").permissions() & fs::perms::owner_write, fs::perms::none);
  // Inside, the layout has the new name and refers to its new folder.
  ops::WorkFolder work;
  ASSERT_TRUE(work.Create());
  std::int32_t warning = 0;
  tsl::TSLPath renamed, into;
  renamed.Assign(local_dir_.system() + "\\SUMMER.fdp");
  into.Assign(work.path());
  ASSERT_EQ(tsl::PackageTSL::Unpack(renamed, into, &warning), 0);
  EXPECT_EQ(ops::CheckRelationFolder(work.path() + "\\SUMMER.usd"), ops::RelationCheck::kClean);
  EXPECT_TRUE(ops::IsFile(work.path() + "\\SUMMER\\THUMB.JPG"));
}

}  // namespace
}  // namespace maintenance_test
