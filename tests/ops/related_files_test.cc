// SPDX-License-Identifier: Apache-2.0
#include "ops/related_files.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "tests/support/as_user.h"
#include "tests/support/capability.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace ops;
using testing_support::TempDir;

// An empty argument leaves its line out altogether. Layout("", ".\\ABCDEF_1\\two.jpg") thus has no
// thumbnail line and one picture, which lets a test tie a related file to one kind of reference.
std::string Layout(const std::string& thumbnail, const std::string& picture = "") {
  std::string text =
      "[HEADER]\r\nHdRevision=2.00\r\nHdTitle=T\r\nHdPhysicalPaperSize=A4\r\n"
      "HdDirection=Vertical\r\nHdMargines=42,42,42,42\r\n";
  if (!thumbnail.empty()) text += "HdThumbnail=" + thumbnail + "\r\n";
  text += "[PAGE]\r\n";
  if (!picture.empty()) text += "DrawPicture(\"" + picture + "\",0,0,0,100,100,0,0,0)\r\n";
  return text;
}

// A layout SPRING with thumbnail and one fixed picture, and a camera set
// ABCDEF_1 of two members, each with what its relation folder should hold.
class RelatedFilesTest : public ::testing::Test {
 protected:
  // References and file names differ in case on purpose, such as thumb.JPG against THUMB.jpg. The
  // first member refers to its file by thumbnail and the second by picture, so a search that
  // misses either kind shows up. The set's pictures are one byte each, which the size test counts
  // on.
  void SetUp() override {
    temp_.Write("SPRING.usd", Layout(".\\SPRING\\thumb.JPG", ".\\SPRING\\a.jpg"));
    temp_.Write("SPRING/THUMB.jpg", "t");
    temp_.Write("SPRING/A.JPG", "a");
    temp_.Write("ABCDEF_1.usm",
                "[HEADER]\r\nHdClassification=00.01\r\nHdFilename=ABCDEF01.usd\r\n"
                "HdFilename=\"ABCDEF02.usd\"\r\nHdDSCThumbnail=.\\ABCDEF_1\\ABCDEF_1.JPG\r\n");
    temp_.Write("ABCDEF01.usd", Layout(".\\ABCDEF_1\\one.jpg"));
    temp_.Write("ABCDEF02.usd", Layout("", ".\\ABCDEF_1\\two.jpg"));
    temp_.Write("ABCDEF_1/ABCDEF_1.JPG", "c");
    temp_.Write("ABCDEF_1/ONE.JPG", "1");
    temp_.Write("ABCDEF_1/TWO.JPG", "2");
  }
  std::string Sys(const std::string& name) const { return temp_.system() + "\\" + name; }
  TempDir temp_;
};

TEST_F(RelatedFilesTest, CheckRelationFolderFindsUnknownEntries) {
  EXPECT_EQ(CheckRelationFolder(Sys("SPRING.usd")),
            RelationCheck::kClean);  // names differ only in case
  EXPECT_EQ(CheckRelationFolder(Sys("ABCDEF_1.usm")), RelationCheck::kClean);
  EXPECT_EQ(CheckRelationFolder(Sys("ANY.fdp")), RelationCheck::kClean);
  EXPECT_EQ(CheckRelationFolder(Sys("SPRING.txt")), RelationCheck::kUnreadable);

  temp_.Write("SPRING/notes.txt", "x");
  EXPECT_EQ(CheckRelationFolder(Sys("SPRING.usd")), RelationCheck::kUnknownEntry);
  fs::remove(temp_.host() / "SPRING/notes.txt");
  fs::create_directory(temp_.host() / "SPRING/empty");
  EXPECT_EQ(CheckRelationFolder(Sys("SPRING.usd")), RelationCheck::kUnknownEntry);
  // A folder is unknown even under the name of a picture the layout uses.
  fs::remove(temp_.host() / "SPRING/empty");
  fs::remove(temp_.host() / "SPRING/A.JPG");
  fs::create_directory(temp_.host() / "SPRING/A.JPG");
  EXPECT_EQ(CheckRelationFolder(Sys("SPRING.usd")), RelationCheck::kUnknownEntry);

  temp_.Write("ABCDEF_1/stray.jpg", "x");
  EXPECT_EQ(CheckRelationFolder(Sys("ABCDEF_1.usm")), RelationCheck::kUnknownEntry);
}

TEST_F(RelatedFilesTest, CheckRelationFolderWithoutFolderOrUnreadable) {
  // A layout whose thumbnail lies elsewhere and that has no relation folder.
  temp_.Write("LONE.usd", Layout(".\\ELSE\\thumb.jpg"));
  EXPECT_EQ(CheckRelationFolder(Sys("LONE.usd")), RelationCheck::kClean);
  temp_.Write("LONESET.usm", "[HEADER]\r\nHdClassification=00.01\r\n");
  EXPECT_EQ(CheckRelationFolder(Sys("LONESET.usm")), RelationCheck::kUnreadable);
  temp_.Write("BROKEN.usd", "[HEADER]\r\nHdRevision=9.00\r\n");
  EXPECT_EQ(CheckRelationFolder(Sys("BROKEN.usd")), RelationCheck::kUnreadable);
  // A set whose member cannot be read.
  temp_.Write("ABCDEF02.usd", "[HEADER]\r\nHdRevision=9.00\r\n");
  EXPECT_EQ(CheckRelationFolder(Sys("ABCDEF_1.usm")), RelationCheck::kUnreadable);
}

TEST_F(RelatedFilesTest, CollectedPathsAreUpperCasedAndComplete) {
  std::vector<std::string> files;
  ASSERT_TRUE(CollectSetReferencedFiles(Sys("ABCDEF_1.usm"), &files));
  std::string folder = temp_.system();
  // The folder part is expected in upper case too. The cast matters because toupper is undefined
  // for negative char values, which bytes above 0x7F can be.
  for (char& c : folder) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::vector<std::string> expected = {folder + "\\ABCDEF_1\\ABCDEF_1.JPG", folder + "\\ABCDEF_1\\ONE.JPG",
                                       folder + "\\ABCDEF_1\\TWO.JPG"};
  // Comparing vectors fixes the order as well: the set's own thumbnail comes first, then the
  // members' files in the order of the member lines.
  EXPECT_EQ(files, expected);
}

TEST_F(RelatedFilesTest, EstimateCountsEveryFileWithAndWithoutAllowance) {
  TempDir small;
  small.Write("TEN.usd", "[HEADER]\r\n");  // 10 bytes
  small.Write("TEN/a.jpg", "0123456789");
  small.Write("TEN/b.jpg", "0123456789");
  // Three files of 10 bytes make 30, and the remaining 98304 is 3 * 32768, an allowance of 32768
  // for each file. Without the allowance the plain 30 is left.
  EXPECT_EQ(EstimateLayoutSize(small.system() + "\\TEN.usd", true), 98334u);
  EXPECT_EQ(EstimateLayoutSize(small.system() + "\\TEN.usd", false), 30u);
  // A missing layout counts as 0, while a name with an extension that is no layout gives the
  // largest 32-bit value, so callers can tell the two apart.
  EXPECT_EQ(EstimateLayoutSize(small.system() + "\\MISSING.usd", true), 0u);
  EXPECT_EQ(EstimateLayoutSize(small.system() + "\\TEN.txt", true), 0xFFFFFFFFu);
  // A set counts its members and its relation folder.
  std::uint32_t set = EstimateLayoutSize(Sys("ABCDEF_1.usm"), false);
  // The 3 stands for the one-byte pictures ABCDEF_1.JPG, ONE.JPG and TWO.JPG.
  EXPECT_EQ(set, fs::file_size(temp_.host() / "ABCDEF_1.usm") + fs::file_size(temp_.host() / "ABCDEF01.usd") +
                     fs::file_size(temp_.host() / "ABCDEF02.usd") + 3);
}

TEST_F(RelatedFilesTest, DeleteLayoutRemovesMembersEvenReadOnlyButNothingOutside) {
  fs::permissions(temp_.host() / "ABCDEF01.usd", fs::perms::owner_read);
  // A set member named outside the set's folder is no part of it.
  TempDir outside;
  outside.Write("KEEP.usd", "keep");
  temp_.Write("ABCDEF_1.usm", "[HEADER]\r\nHdFilename=ABCDEF01.usd\r\nHdFilename=ABCDEF02.usd\r\n"
                              "HdFilename=" + outside.system() + "\\KEEP.usd\r\n");
  EXPECT_TRUE(DeleteLayout(Sys("ABCDEF_1.usm")).ok());
  EXPECT_FALSE(fs::exists(temp_.host() / "ABCDEF_1.usm"));
  EXPECT_FALSE(fs::exists(temp_.host() / "ABCDEF01.usd"));
  EXPECT_FALSE(fs::exists(temp_.host() / "ABCDEF02.usd"));
  EXPECT_FALSE(fs::exists(temp_.host() / "ABCDEF_1"));
  EXPECT_TRUE(fs::exists(outside.host() / "KEEP.usd"));
}

TEST_F(RelatedFilesTest, DeleteLayoutNeverFollowsALinkOutOfTheRelationFolder) {
  TempDir outside;
  outside.Write("precious/photo.jpg", "p");
  fs::create_directory_symlink(outside.host() / "precious", temp_.host() / "SPRING/linked");
  fs::create_symlink(outside.host() / "precious/photo.jpg", temp_.host() / "SPRING/file_link.jpg");
  EXPECT_TRUE(DeleteLayout(Sys("SPRING.usd")).ok());
  EXPECT_FALSE(fs::exists(temp_.host() / "SPRING"));
  EXPECT_TRUE(fs::exists(outside.host() / "precious/photo.jpg"));

  // The relation folder itself a link: the link goes, its target stays.
  temp_.Write("LINKED.usd", Layout(""));
  fs::create_directory_symlink(outside.host() / "precious", temp_.host() / "LINKED");
  EXPECT_TRUE(DeleteLayout(Sys("LINKED.usd")).ok());
  EXPECT_FALSE(fs::is_symlink(temp_.host() / "LINKED"));
  EXPECT_TRUE(fs::exists(outside.host() / "precious/photo.jpg"));
}

TEST_F(RelatedFilesTest, LayoutAccessCoversEveryFile) {
  // Judged as an unprivileged owner of the files, with one file at a time
  // given to another user: root passes every check, and only root hands a
  // file to someone else.
  struct passwd* nobody = getpwnam("nobody");
  if (geteuid() != 0 || nobody == nullptr) {
    LAYOUTDESK_SKIP_WITHOUT_CAPABILITY("judging another user's file needs root and user nobody");
  }
  // The recursive walk below does not yield the starting folder, so it is handed over separately.
  chown(temp_.host().c_str(), nobody->pw_uid, nobody->pw_gid);
  for (const auto& entry : fs::recursive_directory_iterator(temp_.host())) {
    // lchown changes the entry itself, where chown would change what a link points to.
    lchown(entry.path().c_str(), nobody->pw_uid, nobody->pw_gid);
  }
  // The check runs without root's rights and yields 1 or 0. A negative result means it could not
  // be run, which is reported separately; otherwise such a failure would pass for a refusal in the
  // EXPECT_FALSE lines.
  auto access = [&](const char* name) {
    std::string why_not;
    auto check = [&] { return CheckLayoutAccess(Sys(name), kLayoutAccessMask) ? 1 : 0; };
    int result = testing_support::RunUnprivileged(check, &why_not);
    EXPECT_GE(result, 0) << why_not;
    return result == 1;
  };
  auto give_to_root = [&](const char* name, bool to_root) {
    fs::path path = temp_.host() / name;
    lchown(path.c_str(), to_root ? 0 : nobody->pw_uid, to_root ? 0 : nobody->pw_gid);
  };
  EXPECT_TRUE(access("ABCDEF_1.usm"));
  // The read-only attribute of the user's own file is no part of its rights.
  chmod((temp_.host() / "ABCDEF_1/ONE.JPG").c_str(), 0444);
  EXPECT_TRUE(access("ABCDEF_1.usm"));
  give_to_root("ABCDEF_1/ONE.JPG", true);
  EXPECT_FALSE(access("ABCDEF_1.usm"));  // a file of the relation folder
  // Handed back first, so that the next refusal can come only from the member document.
  give_to_root("ABCDEF_1/ONE.JPG", false);
  give_to_root("ABCDEF02.usd", true);
  // Mode 0644 leaves the file readable to others, so the refusal is not about reading: the asked
  // rights go beyond that.
  chmod((temp_.host() / "ABCDEF02.usd").c_str(), 0644);
  EXPECT_FALSE(access("ABCDEF_1.usm"));  // a member
  // SPRING is still granted while a file of the set belongs to root, so a foreign file counts only
  // against the layout it is part of.
  EXPECT_TRUE(access("SPRING.usd"));
}

}  // namespace
