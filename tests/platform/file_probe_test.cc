// SPDX-License-Identifier: Apache-2.0
#include "platform/file_probe.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/file.h"
#include "platform/folder_handle.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// The look stands in for opening a file to judge it: what it lets through
// must be exactly a regular file reached through no link, and the place it
// gives must open that very file.
TEST(FileProbe, PassesOnlyRegularFilesReachedThroughNoLinkAndTheirPlaceOpensThem) {
  TempDir dir;
  dir.Write("in/Photo.jpg", "PHOTO");
  dir.Write("elsewhere/x.jpg", "X");
  fs::create_directory(dir.host() / "in" / "sub");
  ASSERT_EQ(mkfifo((dir.host() / "in" / "pipe").c_str(), 0600), 0);
  fs::create_symlink(dir.host() / "in" / "Photo.jpg", dir.host() / "in" / "link.jpg");
  fs::create_directory_symlink(dir.host() / "elsewhere", dir.host() / "in" / "away");
  const struct {
    std::string name;
    std::errc error;  // {} for a file let through
  } cases[] = {{"in\\Photo.jpg", {}},
               {"in\\PHOTO.JPG", {}},  // found without regard to case
               {"in\\missing.jpg", std::errc::no_such_file_or_directory},
               {"gone\\x.jpg", std::errc::no_such_file_or_directory},
               {"in\\sub", std::errc::is_a_directory},
               {"in\\pipe", std::errc::invalid_argument},
               {"in\\link.jpg", std::errc::too_many_symbolic_link_levels},
               {"in\\away\\x.jpg", std::errc::too_many_symbolic_link_levels}};
  platform::FileProbe probe;  // one probe for all: its open folder must not mislead the next look
  for (const auto& c : cases) {
    platform::FileIdentity identity;
    platform::FilePlace place;
    const std::error_code error = probe.Look(dir.system() + "\\" + c.name, &identity, &place);
    if (c.error != std::errc{}) {
      EXPECT_EQ(error, c.error) << c.name;
      continue;
    }
    ASSERT_FALSE(error) << c.name << ": " << error.message();
    platform::File file;
    ASSERT_FALSE(file.OpenPlace(place)) << c.name;
    platform::FileIdentity opened;
    ASSERT_TRUE(platform::IdentifyAtOpen(file, &opened).ok());
    EXPECT_TRUE(opened.SameFile(identity)) << c.name;
    EXPECT_EQ(identity.size, 5u);
    EXPECT_TRUE(identity.regular);
  }
}

}  // namespace
