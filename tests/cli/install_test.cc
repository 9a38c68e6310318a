// SPDX-License-Identifier: Apache-2.0
// What `cmake --install` puts in place for layoutdesk-cli: the tool, its
// manual page, a bash completion that works with the installed tool, and
// the drawing helper that render runs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "tests/support/capability.h"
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

// `text` quoted for the shell.
std::string Quoted(const std::string& text) {
  return "'" + std::regex_replace(text, std::regex("'"), "'\\''") + "'";
}

// Installs the build tree into `prefix`.
void Install(const testing_support::TempDir& prefix) {
  const std::string install = std::string(LAYOUTDESK_CMAKE_COMMAND) + " --install '" +
                              LAYOUTDESK_BINARY_DIR + "' --prefix '" + prefix.host().string() +
                              "' >/dev/null";
  ASSERT_EQ(std::system(install.c_str()), 0);
}

// The width and height of the PNG file `path` (0 x 0 when it is none).
std::pair<int, int> PngSize(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char header[24] = {};
  in.read(reinterpret_cast<char*>(header), sizeof header);
  if (!in || std::string(reinterpret_cast<char*>(header) + 1, 3) != "PNG") return {0, 0};
  auto be32 = [&](int at) {
    return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3];
  };
  return {be32(16), be32(20)};
}

TEST(Install, PutsTheToolItsManualPageAndItsCompletionInTheirFolders) {
  testing_support::TempDir prefix;
  Install(prefix);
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

  // The manual pages: no complaint from man, the sections a page has, and a
  // tagged paragraph for each option of each command.
  std::vector<std::string> pages = {"share/man/man1/layoutdesk-cli.1"};
#if LAYOUTDESK_HAVE_QTGUI
  pages.push_back("share/man/man1/layoutdesk.1");
#endif
  for (const std::string& name : pages) {
    const std::string path = (prefix.host() / name).string();
    EXPECT_EQ(
        Output("LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l " + Quoted(path) + " 2>&1 >/dev/null"),
        "")
        << name;
    const std::string page = prefix.Read(name);
    EXPECT_THAT(page, testing::MatchesRegex("\\.TH LAYOUTDESK[^ ]* 1 [0-9]{4}-[0-9]{2}-[0-9]{2} "
                                            "\"LayoutDesk " LAYOUTDESK_TEST_VERSION "\"(.|\n)*"));
    for (const char* section :
         {"NAME", "SYNOPSIS", "DESCRIPTION", "EXIT STATUS", "FILES", "ENVIRONMENT", "SEE ALSO"}) {
      EXPECT_THAT(page, HasSubstr(std::string("\n.SH ") + section + "\n")) << name;
    }
  }
  const std::string page = prefix.Read("share/man/man1/layoutdesk-cli.1");
  EXPECT_THAT(page, HasSubstr(".SS render\n\\fBlayoutdesk\\-cli render\\fR [\\fB\\-\\-json\\fR] "
                              "\\fB\\-o\\fR \\fIOUT.png\\fR"));
  EXPECT_THAT(
      page,
      HasSubstr(
          ".TP\n\\fB\\-\\-sort\\fR \\fIclassification|title|paper\\fR\nthe order of the rows"));

  // The tool as the user typed it: by its full path, or from the home folder
  // with a "~/" that bash hands over unexpanded.
  auto complete = [&](const std::string& words, const std::string& typed_tool) {
    return Output(
        "HOME=" + Quoted(prefix.host().string()) + " bash -c 'source \"" + completion.string() +
        "\"; COMP_WORDS=(\"" + typed_tool + "\" " + words +
        "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _layoutdesk_cli; echo \"${COMPREPLY[*]}\"'");
  };
  struct Case {
    const char* words;
    const char* offered;
  } cases[] = {
      {"pa", "pack pack-set"},
      {"render --d", "--dpi"},
      {"help un", "unpack"},
      {"list --sort \"\"", "classification title paper"},
      {"list --sort t", "title"},
      {"add --target \"\"", "pv card dsc"},
      {"search --margins \"\"", "0 1 2 3 4 5 6"},
      {"render --dpi \"\"", ""},  // a number: nothing to offer, not file names
  };
  for (const Case& c : cases) {
    for (const std::string& typed : {tool.string(), std::string("~/bin/layoutdesk-cli")}) {
      EXPECT_EQ(complete(c.words, typed), std::string(c.offered) + "\n") << typed << " " << c.words;
    }
  }
}

// A file manager runs the command line of the installed thumbnailer entry
// with the file (%i), the picture to write (%o) and its size (%s) put in,
// file names quoted for the shell, and the tool found on the PATH.
TEST(Install, TheThumbnailerEntryWritesAPictureOfTheRequestedSizeForEachKind) {
  testing_support::TempDir prefix;
  Install(prefix);
  const std::string entry = prefix.Read("share/thumbnailers/layoutdesk.thumbnailer");
  std::smatch exec;
  ASSERT_TRUE(std::regex_search(entry, exec, std::regex("\nExec=([^\n]*)"))) << entry;
  EXPECT_THAT(entry,
              HasSubstr("application/x-layoutdesk-layout;application/x-layoutdesk-layout-set;"
                        "application/x-layoutdesk-package;"));
  // A package of the sample album, and names with blanks and quotes.
  const fs::path package = prefix.host() / "it's an album.fdp";
  ASSERT_EQ(std::system((std::string(LAYOUTDESK_CLI_PATH) + " pack " + Quoted(package.string()) +
                         " " LAYOUTDESK_SOURCE_DIR "/resources/samples/ALBUM.usd >/dev/null")
                            .c_str()),
            0);
  struct Case {
    fs::path file;
    int size;
  } cases[] = {
      {LAYOUTDESK_SOURCE_DIR "/resources/samples/SPRING.usd", 128},
      {LAYOUTDESK_SOURCE_DIR "/resources/samples/TRAVEL_1.usm", 256},
      {package, 512},
  };
  for (const Case& c : cases) {
    const fs::path picture = prefix.host() / "thumb dir" / (std::to_string(c.size) + ".png");
    fs::create_directories(picture.parent_path());
    std::string command = exec[1];
    command = std::regex_replace(command, std::regex("%i"), Quoted(c.file.string()));
    command = std::regex_replace(command, std::regex("%o"), Quoted(picture.string()));
    command = std::regex_replace(command, std::regex("%s"), std::to_string(c.size));
    const std::string run =
        "PATH=" + Quoted((prefix.host() / "bin").string()) + ":/usr/bin:/bin " + command;
    EXPECT_EQ(std::system((run + " >/dev/null").c_str()), 0) << run;
    EXPECT_EQ(PngSize(picture), std::make_pair(c.size, c.size)) << c.file;
  }
}

#if LAYOUTDESK_HAVE_QTGUI
// With the installed tree among the data folders and its caches made as the
// package manager makes them, the desktop's own tools name the three kinds
// by extension and, without one, by content, and open each with the
// program's desktop entry.
TEST(Install, TheDesktopKnowsTheThreeKindsAndOpensThemWithTheProgram) {
  if (Output("for t in update-mime-database update-desktop-database gio; do command -v $t; done | "
             "wc -l") != "3\n") {
    LAYOUTDESK_SKIP_WITHOUT_CAPABILITY(
        "update-mime-database, update-desktop-database or gio is not installed");
  }
  testing_support::TempDir prefix;
  Install(prefix);
  const std::string share = (prefix.host() / "share").string();
  ASSERT_EQ(std::system(("update-mime-database " + Quoted(share + "/mime")).c_str()), 0);
  ASSERT_EQ(std::system(("update-desktop-database " + Quoted(share + "/applications")).c_str()), 0);
  const std::string env = "PATH=" + Quoted((prefix.host() / "bin").string()) +
                          ":/usr/bin:/bin XDG_DATA_DIRS=" + Quoted(share) +
                          ":/usr/share XDG_DATA_HOME=" + Quoted((prefix.host() / "home").string()) +
                          " XDG_CONFIG_HOME=" + Quoted((prefix.host() / "config").string()) + " ";
  const fs::path package = prefix.host() / "ALBUM.fdp";
  ASSERT_EQ(std::system((std::string(LAYOUTDESK_CLI_PATH) + " pack " + Quoted(package.string()) +
                         " " LAYOUTDESK_SOURCE_DIR "/resources/samples/ALBUM.usd >/dev/null")
                            .c_str()),
            0);
  struct Case {
    fs::path file;
    const char* type;
  } cases[] = {
      {LAYOUTDESK_SOURCE_DIR "/resources/samples/SPRING.usd", "application/x-layoutdesk-layout"},
      {LAYOUTDESK_SOURCE_DIR "/resources/samples/TRAVEL_1.usm",
       "application/x-layoutdesk-layout-set"},
      {package, "application/x-layoutdesk-package"},
  };
  for (const Case& c : cases) {
    const fs::path bare = prefix.host() / "bare" / c.file.stem();
    fs::create_directories(bare.parent_path());
    fs::copy_file(c.file, bare);
    for (const fs::path& file : {c.file, bare}) {
      EXPECT_EQ(Output(env + "gio info -a standard::content-type " + Quoted(file.string()) +
                       " | sed -n 's/^ *standard::content-type: //p'"),
                std::string(c.type) + "\n")
          << file;
    }
    EXPECT_THAT(
        Output(env + "gio mime " + c.type),
        HasSubstr("Default application for “" + std::string(c.type) + "”: layoutdesk.desktop"));
  }
  EXPECT_THAT(prefix.Read("share/applications/layoutdesk.desktop"),
              HasSubstr("\nExec=layoutdesk %F\n"));
}

// The metainfo passes the validator (offline: its screenshots are not
// fetched) and names the version this build is.
TEST(Install, TheMetainfoIsValidAndItsLatestReleaseIsThisVersion) {
  if (Output("command -v appstreamcli").empty()) {
    LAYOUTDESK_SKIP_WITHOUT_CAPABILITY("appstreamcli is not installed");
  }
  testing_support::TempDir prefix;
  Install(prefix);
  const fs::path metainfo = prefix.host() / "share/metainfo/org.layoutdesk.LayoutDesk.metainfo.xml";
  const std::string verdict = Output("appstreamcli validate --no-net --no-color " +
                                     Quoted(metainfo.string()) + " 2>&1; echo \"status $?\"");
  EXPECT_THAT(verdict, testing::EndsWith("status 0\n")) << verdict;
  EXPECT_THAT(verdict, testing::Not(testing::ContainsRegex("(^|\n)(E|W): "))) << verdict;
  const std::string text = prefix.Read("share/metainfo/org.layoutdesk.LayoutDesk.metainfo.xml");
  EXPECT_THAT(text, HasSubstr("<releases>\n    <release version=\"" LAYOUTDESK_TEST_VERSION "\""));
  for (const char* type :
       {"application/x-layoutdesk-layout<", "application/x-layoutdesk-layout-set<",
        "application/x-layoutdesk-package<"}) {
    EXPECT_THAT(text, HasSubstr(std::string("<mediatype>") + type)) << type;
  }
}
#endif

}  // namespace
