// SPDX-License-Identifier: Apache-2.0
#include "platform/host_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/code_page.h"
#include "platform/file_system.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::ScopedCodePage;
using testing_support::ScopedDrive;
using testing_support::TempDir;

// Checks the translation between system paths, with drive letters, backslashes and code-page
// bytes, and host paths. Host turns a refused translation into "<unmapped>", so one comparison
// covers both the result and the failure. Going to the host, names are matched against the disk
// without regard to case; coming back, a drive is chosen and names with no faithful system form
// are refused. Mapped drives and the code page are set by scoped objects, which have to be alive
// while a path is translated.
std::string Host(const std::string& system) {
  std::string host;
  return platform::ToHostPath(system, &host) ? host : "<unmapped>";
}

TEST(HostPathTest, ComponentsResolveWithoutRegardToCase) {
  TempDir dir;
  dir.Write("spring/THUMB.jpg", "x");
  dir.Write("spring/pict/A.JPG", "x");
  dir.Write("\xC3\xA9t\xC3\xA9/x", "x");  // "été"
  const std::string root = dir.host().string();
  struct Case {
    std::string system;
    std::string host;
  };
  // In the second row "." drops out and ".." cancels PICT, leaving spring/pict/A.JPG in the
  // spelling found on disk.
  const Case cases[] = {
      {dir.system() + "\\SPRING\\thumb.jpg", root + "/spring/THUMB.jpg"},
      {dir.system() + "\\Spring\\.\\PICT\\..\\pict\\a.jpg", root + "/spring/pict/A.JPG"},
      {dir.system() + "/spring//Thumb.JPG", root + "/spring/THUMB.jpg"},
      // What does not exist yet is kept as written, below what does.
      {dir.system() + "\\SPRING\\New\\Deeper.usd", root + "/spring/New/Deeper.usd"},
      {dir.system() + "\\spring\\", root + "/spring"},
      {dir.system() + "\\\xC3\x89T\xC3\x89\\X", root + "/\xC3\xA9t\xC3\xA9/x"},  // "ÉTÉ" beyond ASCII
  };
  for (const Case& c : cases) EXPECT_EQ(Host(c.system), c.host) << c.system;
}

TEST(HostPathTest, SeveralCaseMatchesTakeTheFirstInByteOrder) {
  TempDir dir;
  dir.Write("a/Data.txt", "upper");
  dir.Write("a/data.TXT", "lower");
  // Neither name matches exactly, so byte order decides: "D" is 0x44 and "d" 0x64, which puts
  // Data.txt first.
  EXPECT_EQ(Host(dir.system() + "\\A\\DATA.TXT"), (dir.host() / "a/Data.txt").string());
  EXPECT_EQ(Host(dir.system() + "\\A\\data.TXT"), (dir.host() / "a/data.TXT").string());  // exact wins
}

TEST(HostPathTest, PathsWithoutAMappedDriveHaveNoHostPath) {
  TempDir dir;
  ScopedDrive card('R', dir.host());
  // In order: a network share, a path without a drive, a relative path, one relative to a drive's
  // current folder, a drive that is no letter, an empty path, and two letters with no mapping.
  const char* unmapped[] = {"\\\\server\\share\\a.usd", "\\UDL\\a.usd", "UDL\\a.usd",
                            "C:UDL", "1:\\x", "", "A:\\", "B:\\x"};
  for (const char* path : unmapped) EXPECT_EQ(Host(path), "<unmapped>") << path;
  // The explicit length 8 keeps the NUL and the x after it. Host calls stop at a NUL and would act
  // on C:\tmp instead, so such a path is refused.
  EXPECT_EQ(Host(std::string("C:\\tmp\0x", 8)), "<unmapped>");
  // ".." never climbs above the drive's root.
  EXPECT_EQ(Host("R:\\..\\..\\etc\\passwd"), dir.host().string() + "/etc/passwd");
  // The drive letter is taken in either case, and a bare drive means its root folder.
  EXPECT_EQ(Host("r:"), dir.host().string());
  EXPECT_EQ(Host("C:\\..\\"), "/");
}

TEST(HostPathTest, SystemPathGoesThroughTheDriveWithTheLongestRoot) {
  TempDir dir;
  dir.Write("card/KDUDL/a.usd", "x");
  ScopedDrive card('R', dir.host() / "card");
  std::string system;
  // The file lies under both R: and C:, whose root is "/"; the longer root wins.
  ASSERT_TRUE(platform::ToSystemPath((dir.host() / "card/KDUDL/a.usd").string(), &system));
  EXPECT_EQ(system, "R:\\KDUDL\\a.usd");
  ASSERT_TRUE(platform::ToSystemPath((dir.host() / "card").string() + "/", &system));
  EXPECT_EQ(system, "R:\\");
  // "cardx" begins with R:'s root as text but is another name, and ".." removes it, so the result
  // falls outside R:.
  ASSERT_TRUE(platform::ToSystemPath((dir.host() / "cardx/../b").string(), &system));
  EXPECT_EQ(system, dir.system() + "\\b");
  ASSERT_TRUE(platform::ToSystemPath("/", &system));
  EXPECT_EQ(system, "C:\\");
}

TEST(HostPathTest, UnrepresentableHostNamesHaveNoSystemPath) {
  TempDir dir;
  dir.Write("a\\b.txt", "x");
  dir.Write("\xC2\xA5yen.txt", "x");  // has a Shift-JIS form, but not one that maps back
  dir.Write("\xFFraw.txt", "x");      // not UTF-8
  dir.Write("plain.txt", "x");
  std::string system;
  // Its backslash would read as a separator, turning one name into two components.
  EXPECT_FALSE(platform::ToSystemPath((dir.host() / "a\\b.txt").string(), &system));
  EXPECT_FALSE(platform::ToSystemPath((dir.host() / "\xFFraw.txt").string(), &system));

  std::vector<platform::FileInfo> entries;
  ASSERT_TRUE(platform::FindFiles(dir.system() + "\\*", &entries).ok());
  // Four files exist and two are listed: names without a system form are left out, and the search
  // still succeeds.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "plain.txt");
  EXPECT_EQ(entries[1].name, "\xC2\xA5yen.txt");

  ScopedCodePage sjis(platform::kCodePageShiftJis);
  ASSERT_TRUE(platform::FindFiles(dir.system() + "\\*", &entries).ok());
  // The vector held two entries before this search; a size of 1 shows that they were replaced, not
  // added to.
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "plain.txt");
}

TEST(HostPathTest, ShiftJisTrailByte5CIsNotASeparator) {
  ScopedCodePage sjis(platform::kCodePageShiftJis);
  TempDir dir;
  // "\x95\x5C" is the kanji U+8868, "\x83\x5C" the katakana U+30BD.
  dir.Write("\xE8\xA1\xA8/\xE3\x82\xBD.txt", "x");
  // After the root the bytes are 5C, 95 5C, 5C, 83 5C and ".TXT". The first and third groups are
  // separators; the second and fourth are characters ending in the same byte.
  const std::string system = dir.system() + "\\\x95\\\\\x83\\.TXT";
  EXPECT_EQ(Host(system), (dir.host() / "\xE8\xA1\xA8/\xE3\x82\xBD.txt").string());
  std::string back;
  ASSERT_TRUE(platform::ToSystemPath((dir.host() / "\xE8\xA1\xA8/\xE3\x82\xBD.txt").string(), &back));
  EXPECT_EQ(back, dir.system() + "\\\x95\\\\\x83\\.txt");
  EXPECT_TRUE(platform::PathExists(system));
}

}  // namespace
