// SPDX-License-Identifier: Apache-2.0
#include "platform/system_folders.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/scoped_platform.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

TEST(SystemFoldersTest, SystemDirectoryIsOnTheHostRootDrive) {
  std::string folder;
  ASSERT_TRUE(SystemDirectory(&folder));
  EXPECT_EQ(folder, "C:\\usr\\lib");
}

TEST(SystemFoldersTest, SystemDirectoryOutsideEveryDriveIsUnknown) {
  testing_support::TempDir dir;
  // With C: moved from the host root to a temporary folder, no drive holds /usr/lib any more.
  testing_support::ScopedDrive drive('C', dir.host(), DriveKind::kFixed, "");
  // Starts non-empty, so the last check shows that a failed call clears the output.
  std::string folder = "stale";
  EXPECT_FALSE(SystemDirectory(&folder));
  EXPECT_TRUE(folder.empty());
}

}  // namespace
}  // namespace platform
