// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/layout_desk_app.h"
#include "platform/code_page.h"
#include "tests/catalog/catalog_fixture.h"
#include "tests/support/scoped_platform.h"
#include "catalog/entry_order.h"

namespace catalog_test {
namespace {

using catalog::CatalogEntry;

// Sets just the four fields that the expected orders below are explained by; the others keep their
// defaults.
CatalogEntry Entry(const char* name, const char* title, std::uint8_t kind, std::int32_t position) {
  CatalogEntry entry;
  entry.name = name;
  entry.title = title;
  entry.kind = kind;
  entry.paper_position = position;
  return entry;
}

TEST(EntryOrder, TheThreeSortModes) {
  // Paper positions: 0 for sets, index + 1 for a single layout's paper,
  // 4 (the table size) for not supported.
  const std::vector<CatalogEntry> entries = {
      Entry("u.usd", "Unsupported", 0, 4), Entry("b.usd", "beach", 0, 2),
      Entry("a.usd", "Beach", 0, 1),       Entry("c.usm", "Camera", 2, 0),
      Entry("s.usm", "Sets", 1, 0),        Entry("B.fdp", "beach", 0, 2),
      Entry("z.usm", "Album", 2, 0),
  };
  struct Case {
    std::int32_t mode;
    std::vector<std::string> order;
  };
  // In the first mode kind 2 leads, then kind 0, then kind 1, with the unsupported layout behind
  // them all although its kind is 0. "B.fdp" and "b.usd" have equal titles and papers, so their
  // names decide, with case ignored. They stand the other way round in the input, where a
  // comparison result of 0 would have left them under the stable sort.
  const Case cases[] = {
      {app::kSortByClassification, {"z.usm", "c.usm", "a.usd", "B.fdp", "b.usd", "s.usm", "u.usd"}},
      {app::kSortByTitle, {"z.usm", "a.usd", "B.fdp", "b.usd", "c.usm", "s.usm", "u.usd"}},
      {app::kSortByPaper, {"z.usm", "c.usm", "s.usm", "a.usd", "B.fdp", "b.usd", "u.usd"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    std::vector<CatalogEntry> sorted = entries;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const CatalogEntry& a, const CatalogEntry& b) {
                       // The three-way result becomes the "comes before" answer the sort needs. It
                       // has to be strictly below 0, since equal entries must not each claim to
                       // precede the other.
                       return catalog::CompareEntries(a, b, c.mode) < 0;
                     });
    std::vector<std::string> names;
    for (const CatalogEntry& entry : sorted) names.push_back(entry.name);
    EXPECT_EQ(names, c.order);
  }
}

TEST(EntryOrder, CaseIsIgnoredOnlyInSingleByteLetters) {
  // Under this code page 0x81 opens a double-byte character, so the byte after it must not be
  // folded as a letter although 0x61 and 0x41 are "a" and "A".
  testing_support::ScopedCodePage shift_jis(platform::kCodePageShiftJis);
  EXPECT_EQ(catalog::CompareNoCase("abc", "ABC"), 0);
  EXPECT_LT(catalog::CompareNoCase("ab", "abc"), 0);
  EXPECT_GT(catalog::CompareNoCase("b", "A"), 0);
  // 0x81 0x61 and 0x81 0x41 are two double-byte characters: no case.
  EXPECT_NE(catalog::CompareNoCase("\x81\x61", "\x81\x41"), 0);
  // 0xE0 is 224 as an unsigned byte and so above "z" at 122; as a signed char it would be -32 and
  // sort first.
  EXPECT_GT(catalog::CompareNoCase("\xE0\x40", "z"), 0);  // bytes, unsigned
}

TEST_F(CatalogTest, SortingAListKeepsSelectionAndFocusWithTheirRows) {
  dir_.Write("f/A.usd", Layout("Zeta", "A4", kNormal));
  dir_.Write("f/B.usd", Layout("Alpha", "4x6", kNormal));
  dir_.Write("f/C.usd", Layout("Mid", "B5", kNormal));
  catalog::LayoutList list = Fill("f");  // by paper, the default
  // A4 has position 1 and 4x6 position 2, while B5 is not in the table and gets the not-supported
  // position 4.
  EXPECT_EQ(RowNames(list), (std::vector<std::string>{"A.usd", "B.usd", "C.usd"}));
  list.SetSelected(0, true);
  list.SetFocus(2);
  catalog_->SortList(&list, app::kSortByTitle);
  EXPECT_EQ(RowNames(list), (std::vector<std::string>{"B.usd", "C.usd", "A.usd"}));
  // Row 0 was A.usd, whose title "Zeta" now puts it in row 2. The focus was on C.usd in row 2, and
  // "Mid" moves it to row 1.
  EXPECT_EQ(list.SelectedRows(), std::vector<std::int32_t>{2});
  EXPECT_EQ(list.focus(), 1);
  EXPECT_EQ(list.rows()[2].value, 0);  // its position before this sort
}

// A row whose entry was forgotten since the fill (its file replaced, say)
// has nothing to compare by: it goes last, whatever the mode.
TEST_F(CatalogTest, RowsWithoutAnEntrySortLast) {
  dir_.Write("f/A.usd", Layout("Alpha", "A4", kNormal));
  dir_.Write("f/B.usd", Layout("Beta", "A4", kNormal));
  dir_.Write("f/C.usd", Layout("Gamma", "A4", kNormal));
  catalog::LayoutList list = Fill("f");
  // "Alpha" would come first among three layouts of the same paper, so A.usd can end up last only
  // because its entry is gone.
  catalog_->ForgetEntry(Sys("f\\A.usd"));
  // The same list is sorted three times, so a sort must not bring the forgotten entry back for the
  // next one.
  for (std::int32_t mode : {app::kSortByClassification, app::kSortByTitle, app::kSortByPaper}) {
    catalog_->SortList(&list, mode);
    std::vector<std::string> paths;
    for (const catalog::ListRow& row : list.rows()) paths.push_back(row.path);
    EXPECT_EQ(paths, (std::vector<std::string>{Sys("f\\B.usd"), Sys("f\\C.usd"), Sys("f\\A.usd")}))
        << "mode " << mode;
  }
}

}  // namespace
}  // namespace catalog_test
