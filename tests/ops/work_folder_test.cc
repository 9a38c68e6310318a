// SPDX-License-Identifier: Apache-2.0
#include "ops/work_folder.h"

#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/owner_lock.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace ops;
using testing_support::TempDir;

TEST(WorkFolderTest, PrivateNewFolderRemovedAfterUseAndAfterAKilledRun) {
  TempDir temp;
  testing_support::ScopedEnv tmpdir("TMPDIR", temp.host().string());
  // Left by a killed run: a lock file nobody holds.
  temp.Write("TSLToolTemp-dead01/.owner", "");
  temp.Write("TSLToolTemp-dead01/part.usd", "x");
  // Held by a running copy (another descriptor holds the lock).
  temp.Write("TSLToolTemp-live01/.owner", "");
  platform::OwnerLock live;
  bool held = false;
  ASSERT_FALSE(live.TryAcquire(temp.system() + "\\TSLToolTemp-live01\\.owner", &held));
  ASSERT_TRUE(held);
  // Planted by someone else: a link to a folder that looks abandoned.
  TempDir victim;
  victim.Write(".owner", "");
  victim.Write("keep.txt", "k");
  fs::create_directory_symlink(victim.host(), temp.host() / "TSLToolTemp-link01");

  std::string path;
  {
    RemoveStaleWorkFolders();  // what a run's first work folder does first
    WorkFolder work;
    ASSERT_TRUE(work.Create());
    path = work.path();
    ASSERT_EQ(path.substr(path.size() - 5), "\\work");
    path.resize(path.size() - 5);
    fs::path host = temp.host() / path.substr(path.rfind('\\') + 1);
    EXPECT_EQ(host.filename().string().rfind("TSLToolTemp-", 0), 0u);
    struct stat st;
    ASSERT_EQ(lstat(host.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_FALSE(fs::exists(temp.host() / "TSLToolTemp-dead01"));
    EXPECT_TRUE(fs::exists(temp.host() / "TSLToolTemp-live01/.owner"));
    EXPECT_TRUE(fs::exists(victim.host() / "keep.txt"));
    // A second copy beside this one keeps its hands off this folder.
    WorkFolder other;
    ASSERT_TRUE(other.Create());
    EXPECT_NE(other.path(), path);
    EXPECT_TRUE(fs::exists(host));
    temp.Write(host.filename().string() + "/work/unpacked.usd", "u");
  }
  EXPECT_FALSE(fs::exists(temp.host() / path.substr(path.rfind('\\') + 1)));
}

}  // namespace
