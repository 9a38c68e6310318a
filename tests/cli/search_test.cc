// SPDX-License-Identifier: Apache-2.0
// layoutdesk-cli search over small fixture folders.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/cli/cli_test_support.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/temp_dir.h"

namespace {

using cli_testing::Lines;
using cli_testing::RunCli;
using testing_support::TempDir;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Runs the tool's search command over folders of tiny layout files and checks the exit status and
// the printed lines. Layout builds the text of one file, the fixture writes four of them into a
// scratch folder before a test, and RunCli gets the arguments together with that folder's host
// path. Titles are unique, so an expected line can point at a file by its title alone. The last
// test does without the fixture because it needs a folder that starts out empty and is mapped as
// drive C.
std::string Layout(const std::string& title, const std::string& paper, const std::string& margins,
                   const std::string& extra = "") {
  return "[HEADER]\nHdRevision=2.00\nHdTitle=\"" + title + "\"\nHdPhysicalPaperSize=" + paper +
         "\nHdDirection=Horizontal\nHdMargines=" + margins + "\n" + extra + "[PAGE]\n";
}

class SearchCommandTest : public ::testing::Test {
 protected:
  // The files differ so that one condition at a time decides: a and b share the paper but not the
  // margins, b and c share the margins but not the paper, and d equals a in both and differs by
  // its subfolder.
  void SetUp() override {
    dir_.Write("a.usd", Layout("First", "A4", "42,42,42,42", "HdThumbnail=\"a\\t.jpg\"\n"));
    dir_.Write("b.usd", Layout("Second", "A4", "42,198,42,42"));
    dir_.Write("c.usd", Layout("Third", "HAGAKI", "42,198,42,42"));
    dir_.Write("Sub/d.usd", Layout("Deep", "A4", "42,42,42,42"));
  }
  std::string Host(const std::string& name = "") const {
    return name.empty() ? dir_.host().string() : (dir_.host() / name).string();
  }

  TempDir dir_;
};

TEST_F(SearchCommandTest, WordsListTheMatchesOfAPaperAndMarginType) {
  // Sub/d.usd meets both conditions as well; it is not counted because --recursive is absent.
  auto result = RunCli({"search", "--paper", "A4", "--margins", "1", Host()});
  EXPECT_EQ(result.status, 0);
  EXPECT_THAT(Lines(result.out),
              ElementsAre("1 layout in " + Host(),
                          "0  A4 Horizontal 42,42,42,42  \"First\"  " + Host("a.usd")));
  // Without --paper every paper counts, in paper id order (HAGAKI is 0).
  result = RunCli({"search", "--margins", "2", Host()});
  EXPECT_THAT(Lines(result.out),
              ElementsAre("2 layouts in " + Host(), HasSubstr("\"Third\""), HasSubstr("\"Second\"")));
}

TEST_F(SearchCommandTest, JsonGivesTheCountThenOneResultALine) {
  // Paper 3 is A4, so c.usd drops out and three files remain, with Sub/d.usd now among them.
  // Margins 0 in the reply means that no margin condition was given. The thumbnail comes back as a
  // full host path although the fixture writes no such picture.
  auto result = RunCli({"search", "--json", "--recursive", "--paper", "3", Host()});
  EXPECT_EQ(result.status, 0);
  EXPECT_THAT(
      Lines(result.out),
      ElementsAre(
          R"({"folder":")" + Host() + R"(","paper":3,"margins":0,"recursive":true,"count":3})",
          HasSubstr(R"("index":0,"title":"Deep","path":")" + Host("Sub/d.usd") +
                    R"(","thumbnail_path":null)"),
          R"({"index":1,"title":"First","path":")" + Host("a.usd") + R"(","thumbnail_path":")" +
              Host("a/t.jpg") +
              R"(","paper":"A4","direction":"Horizontal","margins":[42,42,42,42]})",
          HasSubstr(R"("index":2,"title":"Second")")));
}

TEST_F(SearchCommandTest, MissingFolderIsAFileError) {
  // With --json the error goes to standard output, without it to standard error; the exit status
  // is 1 both ways.
  auto result = RunCli({"search", "--json", Host("missing")});
  EXPECT_EQ(result.status, 1);
  EXPECT_THAT(result.out, HasSubstr(R"("error":6104)"));
  result = RunCli({"search", Host("missing")});
  EXPECT_EQ(result.status, 1);
  EXPECT_THAT(result.err, HasSubstr("error 6104"));
}

TEST_F(SearchCommandTest, BadConditionsAreUsageErrors) {
  // 23 and 7 are one past the last paper id and margin type, a4 has the wrong case, and the last
  // entry names two folders. The first entry spells out its type so that the type of the whole
  // braced list can be deduced.
  for (const auto& args : {std::vector<std::string>{"search", "--paper", "23", Host()},
                           {"search", "--paper", "a4", Host()},
                           {"search", "--margins", "7", Host()},
                           {"search", "--margins", "x", Host()},
                           {"search", Host(), Host()}}) {
    auto result = RunCli(args);
    EXPECT_EQ(result.status, 2) << ::testing::PrintToString(args);
    EXPECT_EQ(result.out, "");
  }
  // An unknown paper name is answered with the names there are.
  EXPECT_THAT(RunCli({"search", "--paper", "a4", Host()}).err,
              HasSubstr("unknown paper 'a4': --paper needs a paper id 0-22 or one of the names "
                        "HAGAKI, A6, 4x6, A4, A3,"));
}

// Without a folder the library folder is searched; a C: standing for a
// scratch folder puts it where the test can make it.
TEST(SearchCommandLibraryTest, WithoutFolderTheLibraryIsSearched) {
  TempDir dir;
  testing_support::ScopedDrive drive('C', dir.host(), platform::DriveKind::kFixed, "");
  auto result = RunCli({"search", "--json"});
  // The mapped drive is still empty, so the library folder does not exist. That has its own code,
  // 6103, apart from the 6104 of a folder named on the command line.
  EXPECT_EQ(result.status, 1);
  EXPECT_THAT(result.out, HasSubstr(R"("error":6103)"));
  EXPECT_THAT(result.out, HasSubstr("name a FOLDER to search, or create this one"));
  dir.Write("Program Files/Common Files/UDL/x.usd", Layout("Library", "A6", "0,0,0,0"));
  result = RunCli({"search"});
  EXPECT_EQ(result.status, 0);
  EXPECT_THAT(Lines(result.out), ElementsAre(HasSubstr("1 layout in "), HasSubstr("\"Library\"")));
}

}  // namespace
