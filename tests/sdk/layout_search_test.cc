// SPDX-License-Identifier: Apache-2.0
#include "sdk/library/tsl_layout_search.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sdk/library/tsl_error.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/temp_dir.h"

namespace tsl {
namespace {

using testing_support::TempDir;

// Builds a minimal layout text. An empty paper leaves the HdPhysicalPaperSize line out altogether
// rather than writing an empty value. The extra text lands at the end of the header, just before
// [PAGE], so it must bring its own line ends. The title repeats paper and margins, so a result can
// be told apart by its title.
std::string Layout(const std::string& paper, const std::string& margins,
                   const std::string& extra = "", const std::string& revision = "2.00") {
  return "[HEADER]\r\nHdRevision=" + revision + "\r\nHdTitle=\"T " + paper + " " + margins +
         "\"\r\n" + (paper.empty() ? "" : "HdPhysicalPaperSize=" + paper + "\r\n") +
         "HdDirection=Vertical\r\nHdMargines=" + margins + "\r\n" + extra +
         "[PAGE]\r\nDrawLine(0,0,10,0,1,0,0,0)\r\n";
}

class LayoutSearchTest : public ::testing::Test {
 protected:
  // Folds outcome and count into one number: the match count on success, the negated error code
  // otherwise, so a failed search cannot pass for a count. It also checks on each call that
  // last_outcome() agrees with the returned code.
  std::int32_t Search(std::int32_t paper, std::int32_t margins, std::uint8_t subfolders = 0) {
    std::int32_t count = -1;
    std::int32_t code = search_.Search(&count, paper, margins, dir_.system().c_str(), subfolders);
    EXPECT_EQ(code, search_.last_outcome());
    return code == kOk ? count : -code;
  }

  TempDir dir_;
  TSLLayoutSearch search_;
};

TEST_F(LayoutSearchTest, MarginTypeFiltersAndChangedConditionsReuseTheCache) {
  dir_.Write("a.usd", Layout("A4", "42,42,42,42"));
  dir_.Write("b.usd", Layout("A4", "42,198,42,42"));
  dir_.Write("c.usd", Layout("A4", "0,0,-36,-36"));
  dir_.Write("d.usd", Layout("A3", "42,198,42,42"));
  // Paper 3 selects A4 and margin type 2 the margins 42,198,42,42. d.usd has the same margins but
  // is A3, so b.usd alone is left.
  EXPECT_EQ(Search(3, 2), 1);
  TSLSearchResult result;
  ASSERT_EQ(search_.GetResult(0, &result), kOk);
  EXPECT_EQ(std::string(result.layout_path.c_str()), dir_.system() + "\\b.usd");
  EXPECT_STREQ(result.title, "T A4 42,198,42,42");
  EXPECT_STREQ(result.paper_name, "A4");
  EXPECT_EQ(result.margins[1], 198);
  // Same folder and flag: the cached records are only filtered again, so a
  // layout removed meanwhile is still counted.
  std::filesystem::remove(dir_.host() / "a.usd");
  EXPECT_EQ(Search(3, 0), 3);
  // Type 5 picks c.usd with its negative margins 0,0,-36,-36.
  EXPECT_EQ(Search(3, 5), 1);
  EXPECT_EQ(Search(4, 2), 1);
  // A changed subfolders flag reads afresh.
  EXPECT_EQ(Search(3, 0, 1), 2);
  std::int32_t paper = 0, margins = 0;
  TSLPath folder;
  std::uint8_t subfolders = 0;
  // The conditions are those of the latest search, which had margin type 0 and the subfolders flag
  // set, not those of the first search that filled the cache.
  search_.GetConditions(&paper, &margins, &folder, &subfolders);
  EXPECT_EQ(paper, 3);
  EXPECT_EQ(margins, 0);
  EXPECT_EQ(std::string(folder.c_str()), dir_.system());
  EXPECT_EQ(subfolders, 1);
}

TEST_F(LayoutSearchTest, UnreadableOrUnsupportedLayoutsAreLeftOut) {
  // One sound layout stands among five that each have a single fault. A bad file is skipped and
  // does not make the search as a whole fail, or the helper would return a negative number.
  dir_.Write("good.usd", Layout("A4", "0,0,0,0"));
  dir_.Write("old.usd", Layout("A4", "0,0,0,0", "", "1.00"));
  dir_.Write("nopaper.usd", Layout("", "0,0,0,0"));
  dir_.Write("badmargins.usd", Layout("A4", "1,x,2,3"));
  // Paper, direction and margins are all present here, so the absent HdRevision is the one reason
  // for leaving this layout out.
  dir_.Write("norevision.usd", "[HEADER]\nHdPhysicalPaperSize=A4\nHdDirection=Vertical\n"
                               "HdMargines=0,0,0,0\n");
  dir_.Write("broken.usd", "[HEADER\nHdRevision=2.00\n");
  EXPECT_EQ(Search(3, 0), 1);
  TSLSearchResult result;
  ASSERT_EQ(search_.GetResult(0, &result), kOk);
  EXPECT_EQ(std::string(result.layout_path.c_str()), dir_.system() + "\\good.usd");
}

TEST_F(LayoutSearchTest, ResultIndexOutsideTheMatchesIsNotFound) {
  dir_.Write("a.usd", Layout("A4", "0,0,0,0"));
  // This layout is read but does not match A4. Index 1 below is therefore outside the matches
  // although two layouts lie in the folder.
  dir_.Write("b.usd", Layout("A3", "0,0,0,0"));
  ASSERT_EQ(Search(3, 0), 1);
  TSLSearchResult result;
  TSLPath path;
  EXPECT_EQ(search_.GetResult(-1, &result), kErrNotFound);
  EXPECT_EQ(search_.GetResult(1, &result), kErrNotFound);
  EXPECT_FALSE(search_.GetResultPath(1, &path));
  ASSERT_TRUE(search_.GetResultPath(0, &path));
  EXPECT_EQ(std::string(path.c_str()), dir_.system() + "\\a.usd");
}

TEST_F(LayoutSearchTest, ThumbnailOfASubfolderLayoutResolvesAgainstTheSearchedFolder) {
  dir_.Write("Spring/a.usd", Layout("A4", "0,0,0,0", "HdThumbnail=\"thumb.jpg\"\r\n"));
  dir_.Write("b.usd", Layout("A4", "0,0,0,0"));
  ASSERT_EQ(Search(3, 0, 1), 2);
  TSLSearchResult result;
  // The layout in the subfolder comes before b.usd, and the indexes below rely on that order.
  ASSERT_EQ(search_.GetResult(0, &result), kOk);
  EXPECT_EQ(std::string(result.layout_path.c_str()), dir_.system() + "\\Spring\\a.usd");
  // The thumbnail name is joined to the searched folder, without the Spring part that the layout
  // path has.
  EXPECT_EQ(std::string(result.thumbnail_path.c_str()), dir_.system() + "\\thumb.jpg");
  ASSERT_EQ(search_.GetResult(1, &result), kOk);
  EXPECT_TRUE(result.thumbnail_path.empty());
}

TEST_F(LayoutSearchTest, MissingFolderIsTheLastOutcome) {
  // Before the first search the outcome is already an error, so an unused object does not look
  // like a search that found nothing.
  EXPECT_EQ(search_.last_outcome(), kErrBusy);
  dir_.Write("a.usd", Layout("A4", "0,0,0,0"));
  // A match is found first so that the failing search has something to drop.
  ASSERT_EQ(Search(3, 0), 1);
  std::int32_t count = -1;
  const std::string missing = dir_.system() + "\\missing";
  EXPECT_EQ(search_.Search(&count, 3, 0, missing.c_str(), 0), kErrSearchFolder);
  EXPECT_EQ(search_.last_outcome(), kErrSearchFolder);
  // The count started at -1, so 0 shows that the failing search writes it too.
  EXPECT_EQ(count, 0);
  EXPECT_EQ(search_.GetMatchCount(), 0);
}

// Without a folder of its own a search looks in the library folder.
TEST(LibraryFolderSearchTest, SearchWithoutFolderUsesTheLibrary) {
  TempDir dir;
  // Drive C is mapped onto the temporary folder, so the fixed library path resolves inside it.
  testing_support::ScopedDrive drive('C', dir.host(), platform::DriveKind::kFixed, "");
  dir.Write("elsewhere/a.usd", Layout("A4", "0,0,0,0"));
  dir.Write("elsewhere/b.usd", Layout("A4", "0,0,0,0"));
  TSLLayoutSearch search;
  std::int32_t count = -1;
  ASSERT_EQ(search.Search(&count, 3, 0, "c:\\elsewhere", 0), kOk);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(search.Search(&count, 3, 0, nullptr, 0), kErrLibraryFolder);
  // The library appearing later is read, not mistaken for the folder cached
  // before the failed search.
  dir.Write("Program Files/Common Files/UDL/a.usd", Layout("A4", "0,0,0,0"));
  EXPECT_EQ(search.Search(&count, 3, 0, nullptr, 0), kOk);
  // The folder read first held two layouts, so a stale cache would give 2 here.
  EXPECT_EQ(count, 1);
  TSLPath folder;
  search.GetConditions(nullptr, nullptr, &folder, nullptr);
  EXPECT_STREQ(folder.c_str(), "c:\\Program Files\\Common Files\\UDL");
}

}  // namespace
}  // namespace tsl
