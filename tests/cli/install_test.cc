// What `cmake --install` puts in place for layoutdesk-cli: the tool, its
// manual page, a bash completion that works with the installed tool, and
// the drawing helper that render runs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// The standard output of the shell command `command`.
std::string Output(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

TEST(Install, PutsTheToolItsManualPageAndItsCompletionInTheirFolders) {
  testing_support::TempDir prefix;
  const std::string install = std::string(LAYOUTDESK_CMAKE_COMMAND) + " --install '" +
                              LAYOUTDESK_BINARY_DIR + "' --prefix '" + prefix.host().string() +
                              "' >/dev/null";
  ASSERT_EQ(std::system(install.c_str()), 0);
  const fs::path tool = prefix.host() / "bin" / "layoutdesk-cli";
  const fs::path completion =
      prefix.host() / "share" / "bash-completion" / "completions" / "layoutdesk-cli";
  ASSERT_TRUE(fs::exists(tool));
  EXPECT_TRUE(fs::exists(prefix.host() / "share" / "layoutdesk" / "layoutdesk.INI"));
  EXPECT_EQ(Output("'" + tool.string() + "' --version"),
            "layoutdesk-cli " LAYOUTDESK_TEST_VERSION "\n");
#if LAYOUTDESK_HAVE_QTGUI
  // The installed tool has no helper beside it: render finds the one in
  // libexec/layoutdesk/.
  const std::string picture = (prefix.host() / "postcard.png").string();
  EXPECT_THAT(Output("'" + tool.string() +
                     "' render '" LAYOUTDESK_SOURCE_DIR "/resources/samples/POSTCARD.usd' -o '" +
                     picture + "' 2>&1"),
              ::testing::StartsWith(picture + ": 582 x 393\n"));
  EXPECT_TRUE(fs::exists(prefix.host() / "libexec" / "layoutdesk" / "layoutdesk-render"));
#endif

  const std::string page = prefix.Read("share/man/man1/layoutdesk-cli.1");
  EXPECT_THAT(page, HasSubstr(".TH LAYOUTDESK-CLI 1"));
  EXPECT_THAT(page, HasSubstr(".SS render\n.nf\nlayoutdesk-cli render [--json] -o OUT.png"));

  auto complete = [&](const std::string& words) {
    return Output("bash -c 'source \"" + completion.string() + "\"; COMP_WORDS=(\"" + tool.string() +
                  "\" " + words + "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _layoutdesk_cli; " +
                  "echo \"${COMPREPLY[*]}\"'");
  };
  EXPECT_EQ(complete("pa"), "pack pack-set\n");
  EXPECT_EQ(complete("render --d"), "--dpi\n");
  EXPECT_EQ(complete("help un"), "unpack\n");
}

}  // namespace
