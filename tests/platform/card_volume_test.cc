// SPDX-License-Identifier: Apache-2.0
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

// The fixture holds no state: the parameter picks the kind of file system, and the test body
// mounts a fresh volume of it.
class CardVolumeTest : public ::testing::TestWithParam<ScopedMount::Kind> {};

// Names come back in the order FindFiles gives them, unsorted here, so comparing a listing checks
// the order too. A failed search is recorded but does not stop the test.
std::vector<std::string> Listing(const std::string& pattern_path) {
  std::vector<platform::FileInfo> entries;
  EXPECT_TRUE(platform::FindFiles(pattern_path, &entries).ok());
  std::vector<std::string> names;
  for (const platform::FileInfo& entry : entries) names.push_back(entry.name);
  return names;
}

TEST_P(CardVolumeTest, CopyMoveAndAttributesWorkOnTheCard) {
  TempDir dir;
  ScopedMount mount(GetParam(), dir.host() / "card", 16 << 20);
  if (!mount.ok()) LAYOUTDESK_SKIP_WITHOUT_CAPABILITY(mount.why_not());
  dir.Write("src/Layout.usd", std::string(100000, 'L'));
  // Locals go in reverse order: the drive entry first, then the mount, then the folder that holds
  // the mount point.
  ScopedDrive card('R', dir.host() / "card");
  const std::string src = dir.system() + "\\src\\Layout.usd";
  // Set before the copies, so that the time read back from the card must have come over with the
  // copy.
  ASSERT_TRUE(platform::SetLastWriteTime(src, 1300000000).ok());

  ASSERT_TRUE(platform::CreateFolder("R:\\KDUDL").ok());
  ASSERT_TRUE(platform::CopyFile(src, "R:\\kdudl\\A.usd", true).ok());
  // With true as last argument an existing target is refused. A.usd and a.USD count as one name
  // even on tmpfs, where the host tells them apart.
  EXPECT_EQ(platform::CopyFile(src, "R:\\KDUDL\\a.USD", true).code(), std::errc::file_exists);
  ASSERT_TRUE(platform::CopyFile(src, "R:\\KDUDL\\b.usd", false).ok());
  ASSERT_TRUE(platform::CopyFile(src, "R:\\KDUDL\\B.usd", false).ok());  // replaces b.usd
  // Copying to B.usd replaced the file but kept the spelling b.usd.
  EXPECT_EQ(Listing("R:\\KDUDL\\*"), (std::vector<std::string>{"A.usd", "b.usd"}));
  platform::FileInfo info;
  ASSERT_TRUE(platform::GetFileInfo("R:\\KDUDL\\a.usd", &info).ok());
  EXPECT_EQ(info.size, 100000u);
  EXPECT_NEAR(static_cast<double>(info.last_write_time), 1300000000.0, 2.0);  // FAT keeps 2 s steps

  EXPECT_EQ(platform::MoveFile("R:\\KDUDL\\A.usd", "R:\\KDUDL\\B.USD").code(),
            std::errc::file_exists);
  ASSERT_TRUE(platform::MoveFile("R:\\KDUDL\\A.usd", "R:\\KDUDL\\c.usd").ok());
  // Only the case changes here: the target name matches the source itself, which must not count as
  // an existing file.
  ASSERT_TRUE(platform::MoveFile("R:\\KDUDL\\c.usd", "R:\\KDUDL\\C.USD").ok());
  // Byte order puts C (0x43) before b (0x62); ignoring case, b would come first.
  EXPECT_EQ(Listing("R:\\KDUDL\\*.usd"), (std::vector<std::string>{"C.USD", "b.usd"}));

  // Clearing an attribute a file does not have works on every driver; FUSE
  // drivers that keep no permissions say so when asked to set it.
  ASSERT_TRUE(platform::SetReadOnly("R:\\KDUDL\\b.usd", false).ok());
  std::error_code set = platform::SetReadOnly("R:\\KDUDL\\b.usd", true).code();
  if (set) {
    EXPECT_TRUE(set == std::errc::not_supported || set == std::errc::function_not_supported) << set.message();
  } else {
    // The attribute took hold, so overwriting and deleting are refused until it is cleared; the
    // delete below depends on that.
    platform::File file;
    EXPECT_EQ(file.Open("R:\\KDUDL\\b.usd", platform::File::Mode::kCreateAlways), std::errc::permission_denied);
    EXPECT_EQ(platform::DeleteFile("R:\\KDUDL\\b.usd").code(), std::errc::permission_denied);
    ASSERT_TRUE(platform::SetReadOnly("R:\\KDUDL\\b.usd", false).ok());
  }
  ASSERT_TRUE(platform::DeleteFile("R:\\KDUDL\\b.usd").ok());

  // Between host volumes of one drive a file moves as a copy.
  ASSERT_TRUE(platform::MoveFile(src, dir.system() + "\\card\\KDUDL\\moved.usd").ok());
  EXPECT_FALSE(platform::PathExists(src));
  EXPECT_EQ(Listing("R:\\KDUDL\\*"), (std::vector<std::string>{"C.USD", "moved.usd"}));
  std::uint64_t free_bytes = 0;
  ASSERT_TRUE(platform::FreeBytes("R:\\", &free_bytes).ok());
  EXPECT_GT(free_bytes, 0u);
  // Two files of 100000 bytes are still on the card, so less than its 16 MiB can be free.
  EXPECT_LT(free_bytes, 16u << 20);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CardVolumeTest,
                         ::testing::Values(ScopedMount::Kind::kTmpfs, ScopedMount::Kind::kFatFuse,
                                           ScopedMount::Kind::kExfatFuse),
                         [](const auto& info) {
                           std::string name = ScopedMount::KindName(info.param);
                           // GoogleTest allows only letters, digits and underscores in these
                           // names.
                           for (char& c : name) if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
