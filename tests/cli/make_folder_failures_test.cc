// SPDX-License-Identifier: Apache-2.0
// Make folder that cannot make its folder says why and exits 1, as the tool
// in a child process: mkdir failing as on a read-only or full card or a
// failing one (strace makes the call fail), and a parent folder whose path
// leaves no room for a name.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/host_path.h"
#include "tests/cli/child_tool.h"
#include "tests/support/capability.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scoped_settings.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using cli_testing::Child;

TEST(MakeFolderFailuresTest, AFolderNotMadeSaysWhyAndExitsOne) {
  testing_support::ScopedSettings settings;
  testing_support::TempDir temp;
  // The leak check of a sanitizer build cannot run under a tracer, the probe's
  // traced child included.
  testing_support::ScopedEnv no_leak_check("ASAN_OPTIONS", "detect_leaks=0");
  const std::string strace = "/usr/bin/strace";
  if (!fs::exists(strace) || Child({"--version"}, {strace, "-o", "/dev/null"}).Wait() != 0) {
    LAYOUTDESK_SKIP_WITHOUT_CAPABILITY("strace cannot trace a child here");
  }
  fs::path folder = temp.host() / "Album";
  struct Case {
    const char* error;
    const char* key;
  };
  const Case cases[] = {
      {"EROFS", "ERR_FOLDER_READ_ONLY"},
      {"ENOSPC", "ERR_FOLDER_NO_SPACE"},
      {"EACCES", "ERR_FOLDER_NO_PERMISSION"},
      {"EIO", "ERR_FOLDER_NOT_MADE"},
  };
  for (const Case& c : cases) {
    Child run({"mkdir", temp.host().string(), "Album"},
              {strace, "-f", "-o", "/dev/null", "-P", folder.string(), "-e", "trace=mkdir,mkdirat",
               "-e", std::string("inject=mkdir,mkdirat:error=") + c.error});
    EXPECT_EQ(run.Wait(), 1) << c.error;
    EXPECT_EQ(run.out().rfind(std::string("error ") + c.key + ": The folder could not be made", 0),
              0u)
        << c.error << ": " << run.out();
    EXPECT_NE(run.out().find("(" + folder.string() + ")"), std::string::npos) << run.out();
    EXPECT_FALSE(fs::exists(folder));
  }

  // A parent whose system path takes 243 bytes or more leaves no room.
  fs::path deep = temp.host();
  std::string system;
  while (platform::ToSystemPath(deep.string(), &system) && system.size() + 41 < 245)
    deep /= std::string(40, 'd');
  deep /= std::string(245 - system.size() - 1, 'e');  // 245 bytes in all: the tool takes up to 260
  fs::create_directories(deep);
  Child run({"mkdir", deep.string(), "A"});
  EXPECT_EQ(run.Wait(), 1);
  EXPECT_EQ(run.out().rfind("error ERR_FOLDER_PATH_LONG: ", 0), 0u) << run.out();
  EXPECT_TRUE(fs::is_empty(deep));
}

}  // namespace
