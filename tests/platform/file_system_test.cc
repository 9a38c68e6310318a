// SPDX-License-Identifier: Apache-2.0
#include "platform/file_system.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/code_page.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::ScopedCodePage;
using testing_support::ScopedEnv;
using testing_support::TempDir;
namespace fs = std::filesystem;

// Drives the platform file calls with Windows-style paths and checks the outcome from both sides
// of the mapping. A test fills a fresh temporary folder under host names, calls platform functions
// with paths built on dir.system(), then looks at the returned codes and at what lies on disk.
// Names goes through FindFiles and keeps its order, so expected lists pin the sorting as well as
// the matching; a failed search is recorded as a test failure. HostEntries bypasses the platform
// layer and shows the true spelling of names, which a lookup without regard to case would hide.
std::vector<std::string> Names(const std::string& pattern_path) {
  std::vector<platform::FileInfo> entries;
  std::error_code error = platform::FindFiles(pattern_path, &entries).code();
  EXPECT_FALSE(error) << pattern_path << ": " << error.message();
  std::vector<std::string> names;
  for (const platform::FileInfo& entry : entries) names.push_back(entry.name);
  return names;
}

// The directory iterator gives entries in no set order, so they are sorted by byte value to
// compare with a fixed list; capitals come before small letters.
std::vector<std::string> HostEntries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FileSystemTest, PatternsMatchWithoutRegardToCase) {
  TempDir dir;
  // The names differ in case, extension and dots on purpose. Sub is listed by its own name, while
  // x.jpg inside it must not turn up, since a search covers one folder.
  for (const char* name : {"a.usd", "B.USD", "c.usm", "noext", "a.usd.bak", "ab.usd"}) dir.Write(name, "x");
  dir.Write("Sub/x.jpg", "x");
  struct Case {
    std::string pattern;
    std::vector<std::string> names;
  };
  // "*.*" takes noext too, although it has no dot, and "*.usd" leaves a.usd.bak out because the
  // pattern must cover the name to its end. "nothing*" expects an empty list without an error.
  const Case cases[] = {
      {"*.usd", {"B.USD", "a.usd", "ab.usd"}},
      {"?.UsD", {"B.USD", "a.usd"}},
      {"*.*", {"B.USD", "Sub", "a.usd", "a.usd.bak", "ab.usd", "c.usm", "noext"}},
      {"a*", {"a.usd", "a.usd.bak", "ab.usd"}},
      {"*usd*", {"B.USD", "a.usd", "a.usd.bak", "ab.usd"}},
      {"SUB", {"Sub"}},
      {"nothing*", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Names(dir.system() + "\\" + c.pattern), c.names) << c.pattern;
  std::vector<platform::FileInfo> entries;
  // A folder that is not there is an error, unlike a pattern that matches nothing in a folder that
  // is.
  EXPECT_EQ(platform::FindFiles(dir.system() + "\\missing\\*", &entries).code(),
            std::errc::no_such_file_or_directory);
  ASSERT_TRUE(platform::FindFiles(dir.system() + "\\SUB\\*", &entries).ok());
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "x.jpg");
  EXPECT_FALSE(entries[0].is_directory);
}

TEST(FileSystemTest, QuestionMarkTakesAWholeDoubleByteCharacter) {
  ScopedCodePage sjis(platform::kCodePageShiftJis);
  TempDir dir;
  dir.Write("\xE8\xA1\xA8.txt", "x");  // "\x95\x5C.txt" in Shift-JIS
  dir.Write("ab.txt", "x");
  // The two bytes 0x95 0x5C count as one character for "?", and the name comes back in the active
  // code page. Its second byte equals a backslash, so a matcher going byte by byte would miss it
  // or split the path there.
  EXPECT_EQ(Names(dir.system() + "\\?.TXT"), std::vector<std::string>{"\x95\\.txt"});
  // Two marks need two characters: "ab" has them, while the kanji is one character in two bytes
  // and must stay out.
  EXPECT_EQ(Names(dir.system() + "\\??.txt"), std::vector<std::string>{"ab.txt"});
}

TEST(FileSystemTest, InfoReportsAttributesAndTimes) {
  TempDir dir;
  dir.Write("Doc.usd", "12345");
  dir.Write(".hidden", "");
  // Spelled unlike the file on disk, so the later check of info.name shows that the stored
  // spelling "Doc.usd" is reported, not the one asked for.
  const std::string doc = dir.system() + "\\doc.USD";
  ASSERT_TRUE(platform::SetLastWriteTime(doc, 1000000000).ok());
  ASSERT_TRUE(platform::SetReadOnly(doc, true).ok());
  platform::FileInfo info;
  ASSERT_TRUE(platform::GetFileInfo(doc, &info).ok());
  EXPECT_EQ(info.name, "Doc.usd");
  EXPECT_EQ(info.size, 5u);
  EXPECT_EQ(info.last_write_time, 1000000000);
  EXPECT_TRUE(info.read_only);
  EXPECT_FALSE(info.is_directory);
  // The test sets no creation time, so it can ask for no more than that one is given.
  EXPECT_NE(info.creation_time, 0);
  ASSERT_TRUE(platform::SetReadOnly(doc, false).ok());
  ASSERT_TRUE(platform::GetFileInfo(doc, &info).ok());
  EXPECT_FALSE(info.read_only);
  // The leading dot is what makes a file count as hidden here; nothing else was set on it.
  ASSERT_TRUE(platform::GetFileInfo(dir.system() + "\\.HIDDEN", &info).ok());
  EXPECT_TRUE(info.hidden);
  EXPECT_TRUE(platform::IsFolder(dir.system()));
  EXPECT_FALSE(platform::IsFolder(doc));
  EXPECT_TRUE(platform::PathExists(doc));
  EXPECT_FALSE(platform::PathExists(dir.system() + "\\none"));
  EXPECT_EQ(platform::GetFileInfo(dir.system() + "\\none", &info).code(),
            std::errc::no_such_file_or_directory);
  std::uint64_t free_bytes = 0;
  ASSERT_TRUE(platform::FreeBytes(dir.system(), &free_bytes).ok());
  EXPECT_GT(free_bytes, 0u);
}

TEST(FileSystemTest, FoldersAndDeletionFollowWindowsRules) {
  TempDir dir;
  const std::string folder = dir.system() + "\\KDUDL";
  ASSERT_TRUE(platform::CreateFolder(folder).ok());
  EXPECT_EQ(platform::CreateFolder(dir.system() + "\\kdudl").code(), std::errc::file_exists);
  // One level is made at a time: the missing parent "none" is reported and not created.
  EXPECT_EQ(platform::CreateFolder(dir.system() + "\\none\\sub").code(),
            std::errc::no_such_file_or_directory);
  dir.Write("KDUDL/a.usd", "x");
  EXPECT_EQ(platform::RemoveFolder(folder).code(), std::errc::directory_not_empty);
  EXPECT_EQ(platform::DeleteFile(folder).code(), std::errc::is_a_directory);
  ASSERT_TRUE(platform::SetReadOnly(folder + "\\A.USD", true).ok());
  // POSIX lets a file be unlinked whatever its own mode, as long as its folder is writable. The
  // refusal therefore has to come from the platform layer, and it lifts once the flag is cleared
  // below.
  EXPECT_EQ(platform::DeleteFile(folder + "\\A.USD").code(), std::errc::permission_denied);
  ASSERT_TRUE(platform::SetReadOnly(folder + "\\A.USD", false).ok());
  ASSERT_TRUE(platform::DeleteFile(folder + "\\A.USD").ok());
  // This works now because the folder has been emptied; the same call failed above while a.usd was
  // inside.
  ASSERT_TRUE(platform::RemoveFolder(dir.system() + "\\kdudl").ok());
  EXPECT_TRUE(HostEntries(dir.host()).empty());
}

TEST(FileSystemTest, MoveNeverReplacesButMayChangeCase) {
  TempDir dir;
  dir.Write("a.usd", "a");
  dir.Write("b.usd", "b");
  dir.Write("sub/keep.txt", "k");
  // B.USD resolves to the existing b.usd, a different file, so the move is refused and both
  // contents must survive.
  EXPECT_EQ(platform::MoveFile(dir.system() + "\\a.usd", dir.system() + "\\B.USD").code(),
            std::errc::file_exists);
  EXPECT_EQ(dir.Read("b.usd"), "b");
  EXPECT_EQ(dir.Read("a.usd"), "a");
  // The target name resolves to the source itself. That is a change of spelling and not a clash,
  // so it must not end in file_exists.
  ASSERT_TRUE(platform::MoveFile(dir.system() + "\\a.usd", dir.system() + "\\A.usd").ok());
  ASSERT_TRUE(platform::MoveFile(dir.system() + "\\A.USD", dir.system() + "\\SUB\\moved.usd").ok());
  // The folder moves with what it holds, including the file put there one step earlier.
  ASSERT_TRUE(platform::MoveFile(dir.system() + "\\Sub", dir.system() + "\\renamed").ok());
  EXPECT_EQ(HostEntries(dir.host()), (std::vector<std::string>{"b.usd", "renamed"}));
  EXPECT_EQ(HostEntries(dir.host() / "renamed"), (std::vector<std::string>{"keep.txt", "moved.usd"}));
  EXPECT_EQ(platform::MoveFile(dir.system() + "\\gone", dir.system() + "\\x").code(),
            std::errc::no_such_file_or_directory);
}

TEST(FileSystemTest, CopyKeepsTimeAndLeavesNothingBehindOnFailure) {
  TempDir dir;
  dir.Write("src.jpg", std::string(200000, 'j'));
  dir.Write("Dest.jpg", "old");
  dir.Write("ro.jpg", "read-only");
  const std::string src = dir.system() + "\\src.jpg";
  ASSERT_TRUE(platform::SetLastWriteTime(src, 1200000000).ok());
  ASSERT_TRUE(platform::SetReadOnly(dir.system() + "\\ro.jpg", true).ok());

  // With true as the last argument an existing target is an error; with false it may be replaced.
  // The target is found without regard to case, so dest.JPG means Dest.jpg.
  EXPECT_EQ(platform::CopyFile(src, dir.system() + "\\dest.JPG", true).code(),
            std::errc::file_exists);
  EXPECT_EQ(dir.Read("Dest.jpg"), "old");
  // Leave to replace does not reach a read-only target.
  EXPECT_EQ(platform::CopyFile(src, dir.system() + "\\RO.jpg", false).code(),
            std::errc::permission_denied);
  EXPECT_EQ(platform::CopyFile(dir.system() + "\\missing", dir.system() + "\\x.jpg", false).code(),
            std::errc::no_such_file_or_directory);
  EXPECT_EQ(platform::CopyFile(dir.system(), dir.system() + "\\x.jpg", false).code(),
            std::errc::is_a_directory);
  EXPECT_EQ(platform::CopyFile(src, dir.system() + "\\nofolder\\x.jpg", false).code(),
            std::errc::no_such_file_or_directory);

  ASSERT_TRUE(platform::CopyFile(src, dir.system() + "\\dest.JPG", false).ok());
  ASSERT_TRUE(platform::CopyFile(src, dir.system() + "\\New.jpg", true).ok());
  // The full listing also covers the failed copies above: no x.jpg and no half-written or
  // temporary file may remain. Dest.jpg keeps its spelling though the copy named it dest.JPG.
  EXPECT_EQ(HostEntries(dir.host()), (std::vector<std::string>{"Dest.jpg", "New.jpg", "ro.jpg", "src.jpg"}));
  EXPECT_EQ(dir.Read("Dest.jpg"), std::string(200000, 'j'));
  platform::FileInfo info;
  ASSERT_TRUE(platform::GetFileInfo(dir.system() + "\\New.jpg", &info).ok());
  EXPECT_EQ(info.last_write_time, 1200000000);
  EXPECT_FALSE(info.read_only);
  // The read-only flag is carried over, yet the content must still arrive, so the flag may not get
  // in the way of writing the copy.
  ASSERT_TRUE(
      platform::CopyFile(dir.system() + "\\ro.jpg", dir.system() + "\\ro-copy.jpg", true).ok());
  ASSERT_TRUE(platform::GetFileInfo(dir.system() + "\\ro-copy.jpg", &info).ok());
  EXPECT_TRUE(info.read_only);
  EXPECT_EQ(dir.Read("ro-copy.jpg"), "read-only");

  // A private file's copy stays private, as cp keeps it.
  chmod(dir.Write("private.jpg", "p").c_str(), 0600);
  ASSERT_TRUE(
      platform::CopyFile(dir.system() + "\\private.jpg", dir.system() + "\\private-copy.jpg", true)
          .ok());
  struct stat copied;
  ASSERT_EQ(stat((dir.host() / "private-copy.jpg").c_str(), &copied), 0);
  // 0077 picks the group and other bits. Mode 0600 leaves 0, whereas a copy created as 0644 would
  // leave 044 and fail.
  EXPECT_EQ(copied.st_mode & 0077, 0u);
}

TEST(FileSystemTest, TempFolderFollowsTmpdirWhenItExists) {
  TempDir dir;
  {
    // TMPDIR holds a host path with a slash at its end; the answer is the system path without one.
    // The braces end this setting before the next one is made.
    ScopedEnv tmpdir("TMPDIR", dir.host().string() + "/");
    EXPECT_EQ(platform::TempFolder(), dir.system());
  }
  // A TMPDIR that names no existing folder is passed over in favour of the fixed default.
  ScopedEnv tmpdir("TMPDIR", (dir.host() / "missing").string());
  EXPECT_EQ(platform::TempFolder(), "C:\\tmp");
}

}  // namespace
