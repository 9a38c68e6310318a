// SPDX-License-Identifier: Apache-2.0
#include "platform/volume.h"

#include "platform/lookup_scope.h"
#include "platform/mount_table.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/support/capability.h"
#include "tests/support/scoped_mount.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::ScopedMount;
using testing_support::TempDir;

TEST(VolumeTest, PathNotYetMadeIsJudgedByItsNearestFolder) {
  TempDir temp;
  platform::VolumeInfo folder, missing;
  ASSERT_TRUE(platform::GetHostVolumeInfo(temp.host().string(), &folder).ok());
  ASSERT_TRUE(
      platform::GetHostVolumeInfo((temp.host() / "not" / "yet.usd").string(), &missing).ok());
  EXPECT_EQ(missing.mount_point, folder.mount_point);
  EXPECT_EQ(missing.fs_type, folder.fs_type);
  EXPECT_FALSE(folder.fs_type.empty());
  EXPECT_EQ(platform::GetHostVolumeInfo("relative/path", &folder).error_number(), EINVAL);
}

struct MountCase {
  ScopedMount::Kind kind;
  const char* fs_type;
  bool keeps_access_rights;
};

class VolumeKindTest : public testing::TestWithParam<MountCase> {};

// FUSE drivers of FAT and exFAT hide the file system behind "fuseblk" or
// "fuse.<driver>"; a card must still count as one without access rights.
TEST_P(VolumeKindTest, MountedCardReportsItsFileSystem) {
  TempDir temp;
  // A blank in the mount point is escaped in the mount table.
  std::filesystem::path point = temp.host() / "card 1";
  ScopedMount mount(GetParam().kind, point, 16 << 20);
  if (!mount.ok()) LAYOUTDESK_SKIP_WITHOUT_CAPABILITY(mount.why_not());
  platform::VolumeInfo info;
  ASSERT_TRUE(platform::GetHostVolumeInfo((point / "KDUDL" / "A.usd").string(), &info).ok());
  EXPECT_EQ(info.mount_point, point.string());
  EXPECT_EQ(info.fs_type, GetParam().fs_type) << "mount type " << info.mount_type;
  EXPECT_EQ(info.keeps_access_rights, GetParam().keeps_access_rights);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, VolumeKindTest,
    testing::Values(MountCase{ScopedMount::Kind::kTmpfs, "tmpfs", true},
                    MountCase{ScopedMount::Kind::kExt4, "ext4", true},
                    MountCase{ScopedMount::Kind::kFatFuse, "vfat", false},
                    MountCase{ScopedMount::Kind::kExfatFuse, "exfat", false}),
    [](const testing::TestParamInfo<MountCase>& info) {
      // googletest allows no hyphen in a test name, so "a-b" becomes "a_b".
      std::string name = ScopedMount::KindName(info.param.kind);
      for (char& c : name) c = (c == '-') ? '_' : c;
      return name;
    });

// How many times `work` read the mount table, measured while nothing else
// mounted or unmounted anything (tests of other programs may, meanwhile).
std::uint64_t TableReadsOf(const std::function<void()>& work) {
  for (int attempt = 0; attempt < 20; ++attempt) {
    platform::MountWatch others;
    const std::uint64_t before = platform::MountTableReads();
    work();
    const std::uint64_t reads = platform::MountTableReads() - before;
    if (!others.Changed()) return reads;
  }
  ADD_FAILURE() << "the mount table never stayed unchanged";
  return 0;
}

// A command asks for the volume of every file it checks; the table is read
// again only after a mount or unmount.
TEST(VolumeTest, MountTableIsReadAgainOnlyAfterItChanged) {
  TempDir temp;
  platform::VolumeInfo info;
  ASSERT_TRUE(platform::GetHostVolumeInfo(temp.host().string(), &info).ok());
  auto ask = [&](const std::filesystem::path& path) {
    return [&info, path] {
      for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(platform::GetHostVolumeInfo(path.string(), &info).ok());
    };
  };
  EXPECT_EQ(TableReadsOf(ask(temp.host())), 0u);

  ScopedMount mount(ScopedMount::Kind::kTmpfs, temp.host() / "card", 1 << 20);
  if (!mount.ok()) LAYOUTDESK_SKIP_WITHOUT_CAPABILITY(mount.why_not());
  ask(temp.host() / "card")();
  EXPECT_EQ(info.mount_point, (temp.host() / "card").string());
  EXPECT_EQ(TableReadsOf(ask(temp.host() / "card")), 0u);
  // A kept table that missed the change would still name the card.
  mount.Unmount();
  ASSERT_TRUE(platform::GetHostVolumeInfo((temp.host() / "card").string(), &info).ok());
  EXPECT_NE(info.mount_point, (temp.host() / "card").string());
  platform::MountWatch watch;
  ScopedMount again(ScopedMount::Kind::kTmpfs, temp.host() / "card", 1 << 20);
  ASSERT_TRUE(again.ok());
  EXPECT_TRUE(watch.Changed());
  ASSERT_TRUE(platform::GetHostVolumeInfo((temp.host() / "card").string(), &info).ok());
  EXPECT_EQ(info.mount_point, (temp.host() / "card").string());
}

// Within a scope a folder known to hold no link on the way answers for its
// entries; an entry that is a link itself leads to another volume.
TEST(VolumeTest, LinkBesideKnownFolderIsFollowedInsideAScope) {
  TempDir temp;
  ScopedMount mount(ScopedMount::Kind::kTmpfs, temp.host() / "card", 1 << 20);
  if (!mount.ok()) LAYOUTDESK_SKIP_WITHOUT_CAPABILITY(mount.why_not());
  std::filesystem::create_directories(temp.host() / "local" / "A");
  std::filesystem::create_directory_symlink(temp.host() / "card", temp.host() / "local" / "toCard");
  platform::LookupScope lookups;
  platform::VolumeInfo info;
  ASSERT_TRUE(platform::GetHostVolumeInfo((temp.host() / "local" / "A").string(), &info).ok());
  EXPECT_NE(info.mount_point, (temp.host() / "card").string());
  ASSERT_TRUE(
      platform::GetHostVolumeInfo((temp.host() / "local" / "toCard" / "B.usd").string(), &info)
          .ok());
  EXPECT_EQ(info.mount_point, (temp.host() / "card").string());
  ASSERT_TRUE(platform::GetHostVolumeInfo((temp.host() / "local" / "toCard").string(), &info).ok());
  EXPECT_EQ(info.mount_point, (temp.host() / "card").string());
}

TEST(VolumeTest, FatFamilyNames) {
  for (const char* name : {"vfat", "msdos", "exfat", "fusefat"}) EXPECT_TRUE(platform::IsFatFamily(name)) << name;
  // "fuseblk" tells nothing of the file system behind it, so it does not count as FAT.
  for (const char* name : {"ext4", "ntfs", "ntfs3", "tmpfs", "fuseblk", ""}) EXPECT_FALSE(platform::IsFatFamily(name)) << name;
}

}  // namespace
