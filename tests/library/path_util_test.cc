// SPDX-License-Identifier: Apache-2.0
#include "sdk/library/tsl_path_util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/code_page.h"
#include "platform/file_system.h"
#include "sdk/library/tsl_error.h"
#include "tests/support/temp_dir.h"

namespace tsl {
namespace {

// "ソ" in Shift-JIS: its trail byte is a backslash.
constexpr char kSjisSo[] = "\x83\x5C";

// Runs a test body under Shift-JIS and restores the code page afterwards.
class ShiftJis {
 public:
  // The old code page is read in the initializer list, before the body switches to 932, so the
  // destructor has the right value to put back.
  ShiftJis() : saved_(platform::CodePage()) { EXPECT_TRUE(platform::SetCodePage(932)); }
  ~ShiftJis() { platform::SetCodePage(saved_); }

 private:
  int saved_;
};

// One row for ResolvePath: a name, the folder it is resolved against and the full path wanted.
struct ResolveCase {
  const char* name;
  const char* folder;
  const char* expected;  // null: fails with 6100
};

// Covers relative names, names that start at the drive root and names with their own drive.
// Surplus ".." steps stop at the root: three of them from C:\UDL still give C:\x.jpg. Doubled and
// trailing backslashes disappear, while an empty name or a folder without a drive is refused.
TEST(ResolvePath, FoldsDotsAndAnchorsNamesAsWritten) {
  const ResolveCase cases[] = {
      {"pict\\a.jpg", "C:\\UDL\\Spring", "C:\\UDL\\Spring\\pict\\a.jpg"},
      {"..\\common\\b.jpg", "C:\\UDL\\Spring", "C:\\UDL\\common\\b.jpg"},
      {"\\x.jpg", "C:\\UDL\\Spring", "C:\\x.jpg"},
      {"D:\\a\\.\\b.jpg", "C:\\UDL", "D:\\a\\b.jpg"},
      {"..\\..\\..\\x.jpg", "C:\\UDL", "C:\\x.jpg"},
      {"a\\\\b\\", "C:\\UDL\\", "C:\\UDL\\a\\b"},
      {"..", "C:\\UDL", "C:\\"},
      {"thumb.jpg", "C:\\", "C:\\thumb.jpg"},
      {"", "C:\\UDL", nullptr},
      {"\\x.jpg", "UDL\\Spring", nullptr},
  };
  for (const ResolveCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " in " + c.folder);
    TSLPath out;
    // Fills the whole record with non-zero bytes, so an output that is not cleared on failure, or
    // not terminated on success, shows up in the checks below.
    std::memset(out.text, 'x', sizeof(out.text));
    std::int32_t code = ResolvePath(c.name, c.folder, &out);
    if (c.expected == nullptr) {
      EXPECT_EQ(code, kErrArgument);
      EXPECT_TRUE(out.empty());
    } else {
      EXPECT_EQ(code, kOk);
      EXPECT_STREQ(out.c_str(), c.expected);
    }
  }
}

TEST(ResolvePath, RefusesResultsAndInputsThatDoNotFitAPathRecord) {
  // The folder has 253 characters. A backslash and the 18-character name would make 272, which is
  // refused and leaves the output empty.
  std::string folder = "C:\\" + std::string(250, 'f');
  TSLPath out;
  EXPECT_EQ(ResolvePath("name-of-twenty.jpg", folder.c_str(), &out), kErrArgument);
  EXPECT_TRUE(out.empty());
  // The ".." removes the long component, so the length that counts is that of the folded result,
  // not of the folder and name joined.
  EXPECT_EQ(ResolvePath("..\\fits.jpg", folder.c_str(), &out), kOk);
  EXPECT_STREQ(out.c_str(), "C:\\fits.jpg");

  // No NUL anywhere in the 300 bytes: either argument in this state must give an error.
  char unterminated[300];
  std::memset(unterminated, 'a', sizeof(unterminated));
  EXPECT_EQ(ResolvePath(unterminated, "C:\\UDL", &out), kErrArgument);
  EXPECT_EQ(ResolvePath("a.jpg", unterminated, &out), kErrArgument);
}

// The name holds the bytes 83 5C 5C, where the first 5C belongs to the character and the second
// separates. Read byte by byte, both would be separators and fold into one, and the result would
// lose half of the character.
TEST(ResolvePath, KeepsShiftJisTrailBackslashInsideItsComponent) {
  ShiftJis sjis;
  std::string name = std::string(kSjisSo) + "\\..\\" + kSjisSo + "\\a.jpg";
  TSLPath out;
  ASSERT_EQ(ResolvePath(name.c_str(), "C:\\UDL", &out), kOk);
  EXPECT_EQ(out.view(), std::string("C:\\UDL\\") + kSjisSo + "\\a.jpg");
}

TEST(SplitAtLastBackslash, SplitsAtSingleByteBackslashOnly) {
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
  };
  // The separating backslash goes to neither part. A path in the root such as "\a.jpg" therefore
  // gives the same empty folder as a bare name, and a trailing backslash gives an empty name.
  const Case cases[] = {
      {"a.jpg", "", "a.jpg"},
      {".\\SPRING\\thumb.jpg", ".\\SPRING", "thumb.jpg"},
      {"\\a.jpg", "", "a.jpg"},
      {"C:\\UDL\\", "C:\\UDL", ""},
  };
  for (const Case& c : cases) {
    char folder[256];
    char name[256];
    ASSERT_TRUE(SplitAtLastBackslash(c.path, folder, name));
    EXPECT_STREQ(folder, c.folder) << c.path;
    EXPECT_STREQ(name, c.name) << c.path;
  }

  ShiftJis sjis;
  // The last 0x5C byte here is the trail byte of the character, so the split must fall at the
  // earlier one, after "dir".
  std::string path = std::string("dir\\") + kSjisSo + ".jpg";
  char folder[256];
  char name[256];
  ASSERT_TRUE(SplitAtLastBackslash(path.c_str(), folder, name));
  EXPECT_STREQ(folder, "dir");
  EXPECT_EQ(std::string(name), std::string(kSjisSo) + ".jpg");
}

TEST(SplitAtLastBackslash, LooksForTheBackslashInTheFirst256BytesAndCutsTheName) {
  // The backslash sits at index 257, past the 256 bytes searched. The path counts as a bare name,
  // cut to 255 characters so that its NUL fits the buffer.
  std::string path = std::string(257, 'a') + "\\b";
  char folder[256];
  char name[256];
  ASSERT_TRUE(SplitAtLastBackslash(path.c_str(), folder, name));
  EXPECT_STREQ(folder, "");
  EXPECT_EQ(std::string(name), std::string(255, 'a'));

  // Without a NUL in reach the split fails even though backslashes abound, and both outputs are
  // set to empty strings.
  char unterminated[270];
  std::memset(unterminated, '\\', sizeof(unterminated));
  EXPECT_FALSE(SplitAtLastBackslash(unterminated, folder, name));
  EXPECT_STREQ(folder, "");
  EXPECT_STREQ(name, "");
}

// FolderOf shortens the path in place. "C:\a.usd" becomes "C:\" because "C:" alone would not name
// the root folder.
TEST(FolderOf, KeepsTheBackslashOfADriveRootOnly) {
  const char* cases[][2] = {
      {"C:\\UDL\\Spring\\a.usd", "C:\\UDL\\Spring"},
      {"C:\\a.usd", "C:\\"},
      {"a.usd", ""},
  };
  for (auto& c : cases) {
    TSLPath path;
    path.Assign(c[0]);
    ASSERT_EQ(FolderOf(&path), kOk);
    EXPECT_STREQ(path.c_str(), c[1]) << c[0];
  }
  TSLPath full;
  // Fills the record to its last byte, leaving no terminator to find.
  std::memset(full.text, 'a', sizeof(full.text));
  EXPECT_EQ(FolderOf(&full), kErrArgument);
}

TEST(ReplaceFileName, ReplacesTheLastComponentAndNeverCutsThePath) {
  // An empty new name leaves the path as it was. For "\a.usd" the folder part is empty, so the
  // leading backslash is lost and only the new name remains.
  const char* cases[][3] = {
      {"C:\\UDL\\a.usd", "b.usd", "C:\\UDL\\b.usd"},
      {"", "b.usd", "b.usd"},
      {"\\a.usd", "b.usd", "b.usd"},
      {"C:\\UDL\\a.usd", "", "C:\\UDL\\a.usd"},
  };
  for (auto& c : cases) {
    TSLPath path;
    path.Assign(c[0]);
    ASSERT_EQ(ReplaceFileName(&path, c[1]), kOk);
    EXPECT_STREQ(path.c_str(), c[2]) << c[0] << " + " << c[1];
  }
  TSLPath path;
  // This path has 3 + 250 + 2 = 255 characters. Swapping "a" for the 20-character name would need
  // 274, so the call fails and must leave the path untouched.
  path.Assign("C:\\" + std::string(250, 'f') + "\\a");
  std::string before(path.view());
  EXPECT_EQ(ReplaceFileName(&path, "much-longer-name.jpg"), kErrArgument);
  EXPECT_EQ(path.view(), before);
}

TEST(NameTests, ExtensionsAndNamesCompareWithoutCaseOfSingleByteLettersOnly) {
  EXPECT_TRUE(HasExtension(".usd", "C:\\UDL\\SPRING.USD"));
  // Only the end of the whole path counts; an extension on a folder does not.
  EXPECT_FALSE(HasExtension(".usd", "C:\\UDL.usd\\spring"));
  EXPECT_FALSE(HasExtension(".usd", "C:\\UDL\\spring.usdx"));

  EXPECT_TRUE(EndsWithUsmExtension("set.usm"));
  EXPECT_TRUE(EndsWithUsmExtension("SET.Usm"));
  EXPECT_FALSE(EndsWithUsmExtension("a.usm.bak"));
  // An earlier ".usm" in the name makes the test fail, even when the name also ends with one.
  EXPECT_FALSE(EndsWithUsmExtension("x.usm.usm"));

  EXPECT_TRUE(SamePath("c:\\udl\\A.usd", "C:\\UDL\\a.USD"));
  EXPECT_FALSE(SamePath("C:\\UDL\\a.usd", "C:\\UDL\\b.usd"));
  bool same = false;
  // SameFileName ignores the folders and compares the last components; its third argument makes
  // the comparison case-sensitive.
  EXPECT_EQ(SameFileName("C:\\x\\A.JPG", "D:\\y\\a.jpg", false, &same), kOk);
  EXPECT_TRUE(same);
  EXPECT_EQ(SameFileName("C:\\x\\A.JPG", "D:\\y\\a.jpg", true, &same), kOk);
  EXPECT_FALSE(same);
  char unterminated[262];
  std::memset(unterminated, 'a', sizeof(unterminated));
  EXPECT_EQ(SameFileName(unterminated, "a", false, &same), kErrArgument);

  ShiftJis sjis;
  // 0x83 0x61 and 0x83 0x41 are different characters: trail bytes keep case.
  EXPECT_FALSE(SamePath("\x83\x61", "\x83\x41"));
  // The "x" after the two-byte character is a single-byte letter again, so its case is ignored.
  EXPECT_TRUE(SamePath("\x83\x61x", "\x83\x61X"));
}

TEST(Backslashes, OnlySingleByteBackslashesCount) {
  EXPECT_TRUE(EndsWithBackslash("C:\\UDL\\"));
  EXPECT_FALSE(EndsWithBackslash("C:\\UDL"));
  std::string so_path = std::string("C:\\") + kSjisSo;
  EXPECT_TRUE(EndsWithBackslash(so_path.c_str()));  // UTF-8: 0x5C is a backslash

  ShiftJis sjis;
  // The same bytes as above, but 0x5C is now a trail byte, so RemoveTrailingBackslash must leave
  // it alone too.
  EXPECT_FALSE(EndsWithBackslash(so_path.c_str()));
  TSLPath path;
  path.Assign(so_path);
  RemoveTrailingBackslash(&path);
  EXPECT_EQ(path.view(), so_path);
  EXPECT_TRUE(IsTerminated("\x83", 2));  // a lead byte before NUL stands alone
  // The second argument bounds the search: the NUL of "abc" is at index 3, just outside the three
  // bytes allowed.
  EXPECT_FALSE(IsTerminated("abc", 3));
}

TEST(ResolveFolder, CreatesEveryMissingFolderFromTheTopAndListsThem) {
  testing_support::TempDir dir;
  std::string base = dir.system() + "\\out";
  ASSERT_EQ(CreateFolder(base.c_str()), kOk);
  // A folder that already exists is an error for CreateFolder, unlike for ResolveFolder, which
  // accepts its existing base below.
  EXPECT_EQ(CreateFolder(base.c_str()), kErrFile);

  TSLPath out;
  std::vector<TSLPath> created;
  ASSERT_EQ(ResolveFolder("sub\\deeper", base.c_str(), &out, &created), kOk);
  EXPECT_EQ(out.view(), base + "\\sub\\deeper");
  // The list runs from parent to child, so a caller undoing the work has to remove the folders
  // from the back.
  ASSERT_EQ(created.size(), 2u);
  EXPECT_EQ(created[0].view(), base + "\\sub");
  EXPECT_EQ(created[1].view(), base + "\\sub\\deeper");
  EXPECT_TRUE(IsDirectory(out.c_str()));

  // Emptied so that the check below sees only what this call adds; "sub" exists by now, so nothing
  // should be.
  created.clear();
  ASSERT_EQ(BuildFilePath("sub", base.c_str(), "a.jpg", &out, &created), kOk);
  EXPECT_EQ(out.view(), base + "\\sub\\a.jpg");
  EXPECT_TRUE(created.empty());
  // An empty relative folder means the base itself, and the list of created folders may be null.
  ASSERT_EQ(BuildFilePath("", base.c_str(), "a.jpg", &out, nullptr), kOk);
  EXPECT_EQ(out.view(), base + "\\a.jpg");
  // A base folder without a drive gives kErrFile here, where ResolvePath reports kErrArgument.
  EXPECT_EQ(BuildFilePath("", "out", "a.jpg", &out, nullptr), kErrFile);

  // A plain file in the place of the base folder cannot hold subfolders, so creation fails.
  dir.Write("file", "x");
  EXPECT_EQ(ResolveFolder("inside", (dir.system() + "\\file").c_str(), &out, &created),
            kErrFile);
}

TEST(FileQueries, ExistenceDeletionAndFileDates) {
  testing_support::TempDir dir;
  dir.Write("a.txt", "abc");
  std::string file = dir.system() + "\\a.txt";
  EXPECT_TRUE(FileExists(file.c_str()));
  // Names match without regard to case, but the wildcard below is not expanded and finds nothing.
  EXPECT_TRUE(FileExists((dir.system() + "\\A.TXT").c_str()));
  EXPECT_FALSE(IsDirectory(file.c_str()));
  EXPECT_FALSE(FileExists((dir.system() + "\\*.txt").c_str()));

  // 2001-02-03 04:05:06 UTC, a Saturday.
  ASSERT_TRUE(platform::SetLastWriteTime(file, 981173106).ok());
  TSLFileDate date;
  ASSERT_TRUE(GetFileDate(file.c_str(), &date, kFileDateLastWrite));
  EXPECT_EQ(date.year, 2001);
  EXPECT_EQ(date.month, 2);
  EXPECT_EQ(date.day, 3);
  EXPECT_EQ(date.hour, 4);
  EXPECT_EQ(date.minute, 5);
  EXPECT_EQ(date.second, 6);
  // Days count from 1 for Sunday, so Saturday is 7.
  EXPECT_EQ(date.day_of_week, 7);
  EXPECT_TRUE(GetFileDate(file.c_str(), &date, 0));
  EXPECT_FALSE(GetFileDate("", &date, 1));

  EXPECT_TRUE(DeleteFile(file.c_str()));
  // Deleting a file that is already gone reports failure; RemoveFolder behaves the same way below.
  EXPECT_FALSE(DeleteFile(file.c_str()));
  EXPECT_FALSE(GetFileDate(file.c_str(), &date, 1));
  std::string folder = dir.system() + "\\empty";
  ASSERT_EQ(CreateFolder(folder.c_str()), kOk);
  EXPECT_TRUE(RemoveFolder(folder.c_str()));
  EXPECT_FALSE(RemoveFolder(folder.c_str()));
}

}  // namespace
}  // namespace tsl
