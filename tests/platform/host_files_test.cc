// SPDX-License-Identifier: Apache-2.0
#include "platform/host_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/capability.h"
#include "tests/support/scoped_mount.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::internal::IsInsideFolder;
using platform::internal::NearestExisting;
using platform::internal::RenameNoReplace;
using testing_support::ScopedMount;
using testing_support::TempDir;

// Checks helpers that work on host paths with forward slashes: whether a path lies in a folder,
// which existing ancestor a path has, and a rename that refuses to overwrite. The first is tested
// on plain strings, the other two on real folders. The rename test runs once for each volume kind
// listed at the end, because file systems differ in what they offer for it.
TEST(HostFilesTest, InsideMeansWholeComponentsAndEverythingIsInsideTheRoot) {
  struct Case {
    const char* folder;
    const char* path;
    bool inside;
  };
  // "/a/bc" and "/a/b.usd" begin with the text "/a/b" but are siblings of that folder, so a bare
  // prefix test would be wrong. The root already ends in a slash, which makes it a case of its
  // own.
  const Case cases[] = {
      {"/a/b", "/a/b", true},       {"/a/b", "/a/b/c", true},  {"/a/b", "/a/bc", false},
      {"/a/b", "/a/b.usd", false},  {"/a/b", "/a", false},     {"/", "/a", true},
      {"/", "/", true},             {"/a", "a/b", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsInsideFolder(c.folder, c.path), c.inside) << c.folder << " " << c.path;
}

TEST(HostFilesTest, NearestExistingClimbsPastMissingNamesAndFiles) {
  TempDir dir;
  dir.Write("f", "x");
  std::string base = dir.host().string();
  std::string found;
  // Three names are missing here, so the search climbs three levels to reach base.
  ASSERT_FALSE(NearestExisting(base + "/new/deeper/x.usd", &found));
  EXPECT_EQ(found, base);
  ASSERT_FALSE(NearestExisting(base + "/f/below", &found));  // ENOTDIR: a file on the way
  EXPECT_EQ(found, base + "/f");
  ASSERT_FALSE(NearestExisting(base + "/f", &found));
  EXPECT_EQ(found, base + "/f");
  // A relative path has no root to end the climb at, so it is refused.
  EXPECT_EQ(NearestExisting("relative/x", &found), std::errc::invalid_argument);
}

// Where the volume takes RENAME_NOREPLACE and where it has neither the flag
// nor hard links (the FAT driver), an existing name is never replaced.
class RenameNoReplaceTest : public testing::TestWithParam<ScopedMount::Kind> {};

TEST_P(RenameNoReplaceTest, NeverReplacesAnExistingName) {
  TempDir dir;
  // Declared after dir, so it is destroyed first, while the folder it is mounted in still exists.
  ScopedMount volume(GetParam(), dir.host() / "volume", 1 << 20);
  // Where the volume cannot be set up, the test goes through the skip macro.
  if (!volume.ok()) LAYOUTDESK_SKIP_WITHOUT_CAPABILITY(volume.why_not());
  std::string root = (dir.host() / "volume").string();
  dir.Write("volume/a", "a");
  dir.Write("volume/b", "b");
  EXPECT_EQ(RenameNoReplace(root + "/a", root + "/b"), std::errc::file_exists);
  EXPECT_EQ(dir.Read("volume/b"), "b");
  EXPECT_FALSE(RenameNoReplace(root + "/a", root + "/c"));
  EXPECT_EQ(dir.Read("volume/c"), "a");
  // The old name must be gone as well; otherwise a copy would pass for a rename.
  EXPECT_FALSE(std::filesystem::exists(root + "/a"));
}

INSTANTIATE_TEST_SUITE_P(Volumes, RenameNoReplaceTest,
                         testing::Values(ScopedMount::Kind::kTmpfs, ScopedMount::Kind::kFatFuse),
                         [](const testing::TestParamInfo<ScopedMount::Kind>& info) {
                           // gtest accepts only letters, digits and underscores in these suffixes
                           // and needs them to be distinct.
                           return std::string(ScopedMount::KindName(info.param)) == "tmpfs" ? "Tmpfs" : "FatFuse";
                         });

}  // namespace
