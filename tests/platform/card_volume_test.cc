// The file services on memory-card file systems, which lack hard links,
// owners and (often) RENAME_NOREPLACE, mounted for real as a card drive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/file_system.h"
#include "tests/support/capability.h"
#include "tests/support/scoped_mount.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::ScopedDrive;
using testing_support::ScopedMount;
using testing_support::TempDir;

// Runs one sequence of file operations on a small volume mounted as drive R:, once for each file
// system kind given as the parameter. The fixture holds no state of its own; the test mounts the
// volume, maps the drive, and then copies, moves, protects and deletes files. The steps build on
// each other, since each listing expects just what the earlier steps left in KDUDL. A kind that
// cannot be mounted here is skipped.
class CardVolumeTest : public ::testing::TestWithParam<ScopedMount::Kind> {};

std::vector<std::string> Listing(const std::string& pattern_path) {
  std::vector<platform::FileInfo> entries;
  EXPECT_FALSE(platform::FindFiles(pattern_path, &entries));
  std::vector<std::string> names;
  for (const platform::FileInfo& entry : entries) names.push_back(entry.name);
  return names;
}

TEST_P(CardVolumeTest, CopyMoveAndAttributesWorkOnTheCard) {
  TempDir dir;
  ScopedMount mount(GetParam(), dir.host() / "card", 16 << 20);
  if (!mount.ok()) LAYOUTDESK_SKIP_WITHOUT_CAPABILITY(mount.why_not());
  dir.Write("src/Layout.usd", std::string(100000, 'L'));
  // Declared after the mount, and so destroyed before it: the drive letter goes first, then the
  // mount, then the folder holding both.
  ScopedDrive card('R', dir.host() / "card");
  const std::string src = dir.system() + "\\src\\Layout.usd";
  ASSERT_FALSE(platform::SetLastWriteTime(src, 1300000000));

  ASSERT_FALSE(platform::CreateFolder("R:\\KDUDL"));
  // The folder was created as KDUDL and is found as kdudl, so paths have to ignore case whatever
  // the mounted file system does. With true as the last argument an existing target is an error,
  // also when only its case differs.
  ASSERT_FALSE(platform::CopyFile(src, "R:\\kdudl\\A.usd", true));
  EXPECT_EQ(platform::CopyFile(src, "R:\\KDUDL\\a.USD", true), std::errc::file_exists);
  ASSERT_FALSE(platform::CopyFile(src, "R:\\KDUDL\\b.usd", false));
  ASSERT_FALSE(platform::CopyFile(src, "R:\\KDUDL\\B.usd", false));  // replaces b.usd
  EXPECT_EQ(Listing("R:\\KDUDL\\*"), (std::vector<std::string>{"A.usd", "b.usd"}));
  platform::FileInfo info;
  ASSERT_FALSE(platform::GetFileInfo("R:\\KDUDL\\a.usd", &info));
  EXPECT_EQ(info.size, 100000u);
  EXPECT_NEAR(static_cast<double>(info.last_write_time), 1300000000.0, 2.0);  // FAT keeps 2 s steps

  EXPECT_EQ(platform::MoveFile("R:\\KDUDL\\A.usd", "R:\\KDUDL\\B.USD"), std::errc::file_exists);
  ASSERT_FALSE(platform::MoveFile("R:\\KDUDL\\A.usd", "R:\\KDUDL\\c.usd"));
  // The new name differs only in case, so a lookup of the target finds the source itself; that
  // must not count as an existing file.
  ASSERT_FALSE(platform::MoveFile("R:\\KDUDL\\c.usd", "R:\\KDUDL\\C.USD"));
  EXPECT_EQ(Listing("R:\\KDUDL\\*.usd"), (std::vector<std::string>{"C.USD", "b.usd"}));

  // Clearing an attribute a file does not have works on every driver; FUSE
  // drivers that keep no permissions say so when asked to set it.
  ASSERT_FALSE(platform::SetReadOnly("R:\\KDUDL\\b.usd", false));
  std::error_code set = platform::SetReadOnly("R:\\KDUDL\\b.usd", true);
  if (set) {
    EXPECT_TRUE(set == std::errc::not_supported || set == std::errc::function_not_supported) << set.message();
  } else {
    // Where the attribute can be set, it has to block both overwriting and deleting, and it is
    // cleared again because the delete below would fail otherwise.
    platform::File file;
    EXPECT_EQ(file.Open("R:\\KDUDL\\b.usd", platform::File::Mode::kCreateAlways), std::errc::permission_denied);
    EXPECT_EQ(platform::DeleteFile("R:\\KDUDL\\b.usd"), std::errc::permission_denied);
    ASSERT_FALSE(platform::SetReadOnly("R:\\KDUDL\\b.usd", false));
  }
  ASSERT_FALSE(platform::DeleteFile("R:\\KDUDL\\b.usd"));

  // Between host volumes of one drive a file moves as a copy.
  ASSERT_FALSE(platform::MoveFile(src, dir.system() + "\\card\\KDUDL\\moved.usd"));
  EXPECT_FALSE(platform::PathExists(src));
  EXPECT_EQ(Listing("R:\\KDUDL\\*"), (std::vector<std::string>{"C.USD", "moved.usd"}));
  std::uint64_t free_bytes = 0;
  ASSERT_FALSE(platform::FreeBytes("R:\\", &free_bytes));
  EXPECT_GT(free_bytes, 0u);
  // The volume was mounted with 16 << 20 bytes and still holds two files of 100,000 bytes each, so
  // the free space must be below its full size. A figure taken from the host's own disk would
  // normally be far larger.
  EXPECT_LT(free_bytes, 16u << 20);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CardVolumeTest,
                         ::testing::Values(ScopedMount::Kind::kTmpfs, ScopedMount::Kind::kFatFuse,
                                           ScopedMount::Kind::kExfatFuse),
                         [](const auto& info) {
                           std::string name = ScopedMount::KindName(info.param);
                           // Test names in GoogleTest may hold only letters, digits and
                           // underscores, so a hyphen in a kind's name has to be replaced.
                           for (char& c : name) if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
