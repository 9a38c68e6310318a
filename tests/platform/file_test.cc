// SPDX-License-Identifier: Apache-2.0
#include "platform/file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/file_system.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::File;
using testing_support::TempDir;

// Takes File through opening, reading, writing, seeking and moving, with paths in system form and
// files prepared on the host side. The calls return an error code that is false on success, so
// ASSERT_FALSE means the step worked, and byte counts come back through a pointer. One File object
// is often reused for several opens; a failed open leaves it closed.
TEST(FileTest, ReadsInOrderAndReportsShortReads) {
  TempDir dir;
  dir.Write("Data.bin", "0123456789abcdefghij");
  File file;
  ASSERT_FALSE(file.Open(dir.system() + "\\DATA.BIN", File::Mode::kRead));
  char buffer[32];
  std::size_t done = 0;
  ASSERT_FALSE(file.Read(buffer, 10, &done));
  EXPECT_EQ(std::string(buffer, done), "0123456789");
  // 32 bytes are asked for and 10 are left, so done is 10 and there is no error. Callers must go
  // by done, not by the size they asked for.
  ASSERT_FALSE(file.Read(buffer, 32, &done));
  EXPECT_EQ(std::string(buffer, done), "abcdefghij");
  ASSERT_FALSE(file.Seek(5));
  ASSERT_FALSE(file.Read(buffer, 3, &done));
  EXPECT_EQ(std::string(buffer, done), "567");
  std::uint64_t size = 0;
  ASSERT_FALSE(file.Size(&size));
  EXPECT_EQ(size, 20u);
  // The object still has Data.bin open here. The failed open must not leave it holding that
  // earlier file.
  EXPECT_EQ(file.Open(dir.system() + "\\missing", File::Mode::kRead), std::errc::no_such_file_or_directory);
  EXPECT_FALSE(file.IsOpen());
}

TEST(FileTest, OnlyRegularFilesOpenAndAFifoDoesNotBlock) {
  TempDir dir;
  ASSERT_EQ(mkfifo((dir.host() / "pipe").c_str(), 0600), 0);
  std::filesystem::create_directory(dir.host() / "folder");
  File file;
  // Opening a FIFO for reading normally waits for a writer, and none exists here, so a blocking
  // open would hang the test.
  EXPECT_EQ(file.Open(dir.system() + "\\pipe", File::Mode::kRead), std::errc::invalid_argument);
  EXPECT_EQ(file.Open(dir.system() + "\\folder", File::Mode::kRead), std::errc::is_a_directory);
  EXPECT_EQ(file.Open(dir.system() + "\\folder", File::Mode::kCreateAlways), std::errc::is_a_directory);
}

TEST(FileTest, CreateModesTruncateRefuseAndNeverFollowALink) {
  TempDir dir;
  dir.Write("old.usd", "previous contents");
  dir.Write("victim.txt", "keep me");
  std::filesystem::create_symlink(dir.host() / "victim.txt", dir.host() / "link.usd");
  File file;
  ASSERT_FALSE(file.Open(dir.system() + "\\OLD.USD", File::Mode::kCreateAlways));
  std::size_t done = 0;
  // Three bytes replace seventeen; without truncation the file would read "newvious contents".
  ASSERT_FALSE(file.Write("new", 3, &done));
  EXPECT_EQ(done, 3u);
  ASSERT_FALSE(file.Close());
  EXPECT_EQ(dir.Read("old.usd"), "new");  // truncated, same name kept

  EXPECT_EQ(file.Open(dir.system() + "\\Old.usd", File::Mode::kCreateNew), std::errc::file_exists);
  // No particular code is asked for, just some error. The unchanged victim.txt below shows that
  // the link was not followed and its target not truncated.
  EXPECT_TRUE(file.Open(dir.system() + "\\link.usd", File::Mode::kCreateAlways));
  EXPECT_TRUE(file.Open(dir.system() + "\\LINK.usd", File::Mode::kCreateNew));
  EXPECT_EQ(dir.Read("victim.txt"), "keep me");

  ASSERT_TRUE(platform::SetReadOnly(dir.system() + "\\old.usd", true).ok());
  // The refusal must come before truncation, as the content check that follows shows.
  EXPECT_EQ(file.Open(dir.system() + "\\old.usd", File::Mode::kCreateAlways), std::errc::permission_denied);
  EXPECT_EQ(dir.Read("old.usd"), "new");

  ASSERT_FALSE(file.Open(dir.system() + "\\fresh.usd", File::Mode::kCreateNew));
  // The open file passes to the new object and the old one reports closed, so the handle has a
  // single owner.
  File moved = std::move(file);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_TRUE(moved.IsOpen());
  EXPECT_TRUE(std::filesystem::exists(dir.host() / "fresh.usd"));
}

}  // namespace
