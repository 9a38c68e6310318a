// SPDX-License-Identifier: Apache-2.0
#include "platform/access.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/as_user.h"
#include "tests/support/capability.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;
using testing_support::TempDir;

mode_t ModeOf(const fs::path& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(AccessTest, SharedFolderLetsEveryoneAddButOnlyOwnersDelete) {
  TempDir temp;
  mode_t old_mask = umask(077);  // the shared mode must not depend on the umask
  Status created = CreateSharedFolder(temp.system() + "\\UDL");
  umask(old_mask);
  ASSERT_TRUE(created.ok()) << created.ToString();
  EXPECT_EQ(ModeOf(temp.host() / "UDL"), 01777u);
  EXPECT_EQ(CreateSharedFolder(temp.system() + "\\UDL").error_number(), EEXIST);
}

// Rights as another user sees them; root would pass every check.
TEST(AccessTest, EffectiveRightsOfAnotherUser) {
  // Giving a file to another group and dropping to another user both need root.
  if (geteuid() != 0) LAYOUTDESK_SKIP_WITHOUT_CAPABILITY("judging another user's rights needs root");
  TempDir temp;
  ASSERT_EQ(chmod(temp.host().c_str(), 0755), 0);
  auto file = [&](const char* name, mode_t mode) {
    fs::path path = temp.Write(name, "x");
    chmod(path.c_str(), mode);
    return path.string();
  };
  std::string read_only = file("ro.usd", 0444);
  std::string writable = file("rw.usd", 0666);
  ASSERT_TRUE(CreateSharedFolder(temp.system() + "\\UDL").ok());
  std::string others_in_shared = file("UDL/other.usd", 0666);
  std::string read_only_folder = (temp.host() / "rofolder").string();
  fs::create_directory(read_only_folder);
  chmod(read_only_folder.c_str(), 0555);
  std::string own_in_shared = (temp.host() / "UDL" / "own.usd").string();
  // The read-only attribute of the user's own file is no part of its rights.
  std::string own_read_only = (temp.host() / "UDL" / "own_ro.usd").string();
  // Others may write, the user's group may only read: the group decides.
  std::string group_read_only = file("group.usd", 0646);
  struct passwd* nobody = getpwnam("nobody");
  if (nobody != nullptr) {
    ASSERT_EQ(chown(group_read_only.c_str(), 0, nobody->pw_gid), 0);
  }

  struct Case {
    std::string path;
    unsigned rights;
    bool expected;
  };
  const std::vector<Case> cases = {
      {read_only, kAccessRead, true},
      {read_only, kAccessWrite, false},
      {read_only, kAccessDelete, false},
      {writable, kAccessRead | kAccessWrite, true},
      {writable, kAccessDelete, false},  // its folder is not the user's to change
      {writable, kAccessChangeRights, false},
      {others_in_shared, kAccessRead | kAccessWrite, true},
      {others_in_shared, kAccessDelete, false},  // sticky: only its owner deletes it
      {own_in_shared, kAccessRead | kAccessWrite | kAccessDelete | kAccessChangeRights, true},
      {own_read_only, kAccessRead | kAccessWrite | kAccessDelete, true},
      {group_read_only, kAccessRead, true},
      {group_read_only, kAccessWrite, false},
      {read_only_folder, kAccessRead | kAccessExecute, true},
      {read_only_folder, kAccessWrite, false},
      {(temp.host() / "missing.usd").string(), kAccessRead, false},
  };
  std::string why_not;
  int result = testing_support::RunUnprivileged(
      [&] {
        for (const std::string* own : {&own_in_shared, &own_read_only}) {
          int fd = open(own->c_str(), O_CREAT | O_WRONLY, own == &own_read_only ? 0444 : 0644);
          if (fd < 0) return 200;
          close(fd);
        }
        for (std::size_t i = 0; i < cases.size(); ++i) {
          if (HostHasAccess(cases[i].path, cases[i].rights) != cases[i].expected) {
            return static_cast<int>(i) + 1;
          }
        }
        return 0;
      },
      &why_not);
  if (result < 0) LAYOUTDESK_SKIP_WITHOUT_CAPABILITY(why_not);
  ASSERT_NE(result, 200) << "the other user could not add a file to the shared folder";
  if (result > 0) {
    const Case& failed = cases[static_cast<std::size_t>(result) - 1];
    ADD_FAILURE() << failed.path << " rights " << failed.rights << " expected " << failed.expected;
  }
}

}  // namespace
