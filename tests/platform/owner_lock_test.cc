// SPDX-License-Identifier: Apache-2.0
#include "platform/owner_lock.h"

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/host_path.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string SystemPath(const fs::path& host) {
  std::string path;
  EXPECT_TRUE(platform::ToSystemPath(host.string(), &path));
  return path;
}

// A command in another process holds the folder (reached there by another
// path); this process can take it only once that process is gone, while
// its own locks of one folder share one hold and do not wait for each other.
TEST(FolderLockTest, AnotherProcessKeepsTheFolderUntilItEnds) {
  testing_support::TempDir temp;
  fs::path folder = temp.host() / "KDUDL";
  fs::create_directories(folder);
  fs::create_directory_symlink(folder, temp.host() / "link");
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  pid_t child = fork();
  if (child == 0) {
    platform::FolderLock lock;
    bool held = false;
    char byte = lock.TryAcquire(SystemPath(temp.host() / "link"), &held) || !held ? 'n' : 'y';
    if (write(ready[1], &byte, 1) != 1 || read(done[0], &byte, 1) != 1) _exit(1);
    _exit(0);
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 'y');

  platform::FolderLock first;
  bool held = true;
  EXPECT_FALSE(first.TryAcquire(SystemPath(folder), &held));
  EXPECT_FALSE(held);

  byte = 'x';
  ASSERT_EQ(write(done[1], &byte, 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_FALSE(first.TryAcquire(SystemPath(folder), &held));
  EXPECT_TRUE(held);
  {
    platform::FolderLock again;
    ASSERT_FALSE(again.TryAcquire(SystemPath(temp.host() / "link"), &held));
    EXPECT_TRUE(held);
  }
  EXPECT_TRUE(first.held());  // the inner release left the outer hold in place

  for (int fd : {ready[0], ready[1], done[0], done[1]}) close(fd);
}

}  // namespace
