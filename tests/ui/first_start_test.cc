// SPDX-License-Identifier: Apache-2.0
#include "ui/windows/first_start.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(FirstStartTest, ReadOnlyBundledSamplesAreCopiedIntoTheUsersOwnFolderOnceAndKeptAfterwards) {
  testing_support::TempDir dir;
  fs::create_directories(dir.host() / "share/samples/SPRING");
  dir.Write("share/samples/SPRING.usd", "[HEADER]\nHdTitle=Spring\n");
  dir.Write("share/samples/SPRING/THUMB.JPG", "jpeg");
  for (const char* file : {"share/samples/SPRING.usd", "share/samples/SPRING/THUMB.JPG"}) {
    fs::permissions(dir.host() / file,
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  }
  fs::permissions(dir.host() / "share/samples", fs::perms::owner_read | fs::perms::owner_exec);
  const std::string bundled = dir.system() + "\\share\\samples";
  const std::string own = dir.system() + "\\docs\\LayoutDesk samples";

  EXPECT_EQ(ui::PrepareSamples(bundled, own), own);
  const fs::path copy = dir.host() / "docs/LayoutDesk samples";
  ASSERT_TRUE(fs::exists(copy / "SPRING/THUMB.JPG"));
  // The user may move the copies away (Add moves) and change them.
  EXPECT_NE(fs::status(copy).permissions() & fs::perms::owner_write, fs::perms::none);
  EXPECT_NE(fs::status(copy / "SPRING.usd").permissions() & fs::perms::owner_write,
            fs::perms::none);

  // A later first start (settings removed) keeps what the user did there.
  fs::remove(copy / "SPRING.usd");
  EXPECT_EQ(ui::PrepareSamples(bundled, own), own);
  EXPECT_FALSE(fs::exists(copy / "SPRING.usd"));
  fs::permissions(dir.host() / "share/samples", fs::perms::owner_all);

  // Without samples to copy, nothing is made and the bundled folder is shown.
  const std::string elsewhere = dir.system() + "\\other\\LayoutDesk samples";
  EXPECT_EQ(ui::PrepareSamples(dir.system() + "\\missing", elsewhere), dir.system() + "\\missing");
  EXPECT_FALSE(fs::exists(dir.host() / "other/LayoutDesk samples"));
}

}  // namespace
