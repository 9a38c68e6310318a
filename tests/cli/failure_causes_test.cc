// SPDX-License-Identifier: Apache-2.0
// A transfer that fails on the file system names its cause, not one message
// for every failure: a read-only card, a full one, a folder the user may not
// write to. Run as the tool in a child process, on real volumes and rights.
#include <grp.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/cli/tool_process.h"
#include "tests/ops/maintenance_fixture.h"
#include "tests/support/capability.h"
#include "tests/support/scoped_mount.h"
#include "tests/support/scoped_settings.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using cli_testing::Tool;
using cli_testing::ToolRun;
using maintenance_test::Tree;
using maintenance_test::WriteLayout;
using testing_support::ScopedMount;

// Root writes to any folder: the run that must lack the right runs as
// "nobody" then. In the child only (after a fork).
bool BecomeNobodyIfRoot(uid_t uid, gid_t gid) {
  if (geteuid() != 0) return true;
  return setgroups(0, nullptr) == 0 && setresgid(gid, gid, gid) == 0 &&
         setresuid(uid, uid, uid) == 0;
}

TEST(FailureCausesTest, AFailedAddNamesTheLayoutAndTheCause) {
  testing_support::ScopedSettings settings;
  testing_support::TempDir local, cards;
  struct passwd* nobody = getpwnam("nobody");
  if (geteuid() == 0 && nobody == nullptr)
    LAYOUTDESK_SKIP_WITHOUT_CAPABILITY("no user \"nobody\" to drop to");
  const uid_t uid = nobody != nullptr ? nobody->pw_uid : getuid();
  const gid_t gid = nobody != nullptr ? nobody->pw_gid : getgid();
  // Add takes the layout from its folder: it is the user's own.
  WriteLayout(local.host(), "SPRING");
  for (const fs::path& folder : {local.host(), cards.host()}) chmod(folder.c_str(), 0755);
  if (geteuid() == 0) {
    chown(local.host().c_str(), uid, gid);
    for (const auto& entry : fs::recursive_directory_iterator(local.host()))
      chown(entry.path().c_str(), uid, gid);
  }
  const std::string layout = (local.host() / "SPRING.usd").string();
  auto whole = Tree(local.host());

  struct Case {
    const char* name;
    std::function<bool(const fs::path& card)> prepare;  // false: no such volume here
    bool as_nobody;
    const char* key;
  };
  std::vector<std::unique_ptr<ScopedMount>> mounts;
  auto mount_card = [&](const fs::path& card, std::uint64_t size) {
    mounts.push_back(std::make_unique<ScopedMount>(ScopedMount::Kind::kTmpfs, card, size));
    return mounts.back()->ok();
  };
  const Case cases[] = {
      {"read-only card",
       [&](const fs::path& card) {
         return mount_card(card, 4 << 20) && fs::create_directory(card / "KDUDL") &&
                ::mount(nullptr, card.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
       },
       false, "ERR_READ_ONLY_FOLDER"},
      {"full card",
       [&](const fs::path& card) {
         if (!mount_card(card, 1 << 20)) return false;
         fs::create_directory(card / "KDUDL");
         std::ofstream(card / "FILL", std::ios::binary) << std::string(1 << 20, 'f');
         return true;
       },
       false, "ERR_DISK_SIZE"},
      {"folder without write permission",
       [&](const fs::path& card) {
         fs::create_directories(card / "KDUDL");
         chmod(card.c_str(), 0555);
         chmod((card / "KDUDL").c_str(), 0555);
         return true;
       },
       true, "ERR_NO_PERMISSION"},
  };
  std::string missing;  // the cases this machine cannot set up
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path card = cards.host() / std::to_string(&c - cases);
    if (!c.prepare(card)) {
      missing += std::string(missing.empty() ? "" : ", ") + c.name + ": " +
                 (mounts.empty() ? "" : mounts.back()->why_not());
      continue;
    }
    ToolRun run = Tool({"add", "--card", card.string(), layout}, LAYOUTDESK_CLI_PATH,
                       [&] { return !c.as_nobody || BecomeNobodyIfRoot(uid, gid); });
    ASSERT_NE(run.status, 126) << "could not become the user";
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_EQ(run.out.rfind(std::string("error ") + c.key + ":", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("SPRING.usd"), std::string::npos) << run.out;
    EXPECT_FALSE(fs::exists(card / "KDUDL/SPRING.usd"));
    EXPECT_EQ(Tree(local.host()), whole);
  }
  if (!missing.empty()) LAYOUTDESK_SKIP_WITHOUT_CAPABILITY(missing);
}

// Change name fails on the folder that holds the layout: a read-only one and
// one the user may not write to are told as such, and the layout stays whole.
TEST(FailureCausesTest, AFailedChangeNameNamesTheCause) {
  testing_support::ScopedSettings settings;
  testing_support::TempDir folders;
  struct passwd* nobody = getpwnam("nobody");
  if (geteuid() == 0 && nobody == nullptr)
    LAYOUTDESK_SKIP_WITHOUT_CAPABILITY("no user \"nobody\" to drop to");
  const uid_t uid = nobody != nullptr ? nobody->pw_uid : getuid();
  const gid_t gid = nobody != nullptr ? nobody->pw_gid : getgid();
  chmod(folders.host().c_str(), 0755);

  struct Case {
    const char* name;
    std::function<bool(const fs::path& folder)> prepare;  // false: no such volume here
    bool as_nobody;
    const char* key;
  };
  std::vector<std::unique_ptr<ScopedMount>> mounts;
  const Case cases[] = {
      {"read-only folder",
       [&](const fs::path& folder) {
         mounts.push_back(
             std::make_unique<ScopedMount>(ScopedMount::Kind::kTmpfs, folder, 4 << 20));
         if (!mounts.back()->ok()) return false;
         WriteLayout(folder, "SPRING");
         return ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
       },
       false, "ERR_READ_ONLY_FOLDER"},
      {"folder without write permission",
       [&](const fs::path& folder) {
         fs::create_directories(folder);
         WriteLayout(folder, "SPRING");
         chmod(folder.c_str(), 0555);
         return true;
       },
       true, "ERR_NO_PERMISSION"},
  };
  std::string missing;  // the cases this machine cannot set up
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path folder = folders.host() / std::to_string(&c - cases);
    if (!c.prepare(folder)) {
      missing += std::string(missing.empty() ? "" : ", ") + c.name + ": " +
                 (mounts.empty() ? "" : mounts.back()->why_not());
      continue;
    }
    auto whole = Tree(folder);
    ToolRun run =
        Tool({"rename", "--yes", (folder / "SPRING.usd").string(), "SUMMER"}, LAYOUTDESK_CLI_PATH,
             [&] { return !c.as_nobody || BecomeNobodyIfRoot(uid, gid); });
    ASSERT_NE(run.status, 126) << "could not become the user";
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_EQ(run.out.rfind(std::string("error ") + c.key + ":", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("SPRING.usd"), std::string::npos) << run.out;
    EXPECT_EQ(Tree(folder), whole);
    chmod(folder.c_str(), 0755);  // the temporary folder goes after the test
  }
  if (!missing.empty()) LAYOUTDESK_SKIP_WITHOUT_CAPABILITY(missing);
}

}  // namespace
