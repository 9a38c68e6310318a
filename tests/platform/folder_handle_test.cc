// SPDX-License-Identifier: Apache-2.0
#include "platform/folder_handle.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/file.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::FolderHandle;
using testing_support::TempDir;

std::string TemporaryOf(pid_t pid) { return ".layoutdesk-part-" + std::to_string(pid) + "-0"; }

// A temporary goes only when its writer has gone, an ended writer that
// nobody waited for (a zombie, as an init that reaps nothing leaves it)
// included; before, a zombie's temporaries were kept for good. A live
// writer's, a locked one, a link and a look-alike stay.
TEST(FolderHandleTest, StaleTemporaryGoesOnlyWhenItsWriterHasGone) {
  TempDir dir;
  FolderHandle folder;
  ASSERT_TRUE(folder.Open(dir.system()).ok());

  const pid_t reaped = fork();
  ASSERT_GE(reaped, 0);
  if (reaped == 0) _exit(0);
  ASSERT_EQ(waitpid(reaped, nullptr, 0), reaped);
  const pid_t zombie = fork();
  ASSERT_GE(zombie, 0);
  if (zombie == 0) _exit(0);
  siginfo_t ended{};
  ASSERT_EQ(waitid(P_PID, static_cast<id_t>(zombie), &ended, WEXITED | WNOWAIT), 0);

  dir.Write(TemporaryOf(reaped), "left by a writer that was waited for");
  dir.Write(TemporaryOf(zombie), "left by a writer nobody waited for");
  dir.Write(TemporaryOf(getppid()), "of a writer that still runs");
  const std::string locked = ".layoutdesk-part-" + std::to_string(reaped) + "-1";
  const int lock = open(dir.Write(locked, "held open").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(flock(lock, LOCK_EX), 0);
  const std::string link = ".layoutdesk-part-" + std::to_string(reaped) + "-2";
  std::filesystem::create_symlink(dir.Write("target", "not a temporary"), dir.host() / link);
  dir.Write(".layoutdesk-part-x-0", "only looks like one");
  platform::File own;
  std::uint32_t number = 0;
  ASSERT_TRUE(folder.CreateTemporary(&own, &number).ok());

  EXPECT_TRUE(folder.RemoveStaleTemporary(TemporaryOf(reaped)));
  EXPECT_TRUE(folder.RemoveStaleTemporary(TemporaryOf(zombie)));
  for (const std::string& kept :
       {TemporaryOf(getppid()), locked, link, std::string(".layoutdesk-part-x-0"),
        FolderHandle::TemporaryName(number)}) {
    EXPECT_FALSE(folder.RemoveStaleTemporary(kept)) << kept;
    EXPECT_TRUE(std::filesystem::is_symlink(dir.host() / kept) ||
                std::filesystem::exists(dir.host() / kept))
        << kept;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.host() / TemporaryOf(reaped)));
  EXPECT_FALSE(std::filesystem::exists(dir.host() / TemporaryOf(zombie)));
  close(lock);
  waitpid(zombie, nullptr, 0);
}

}  // namespace
