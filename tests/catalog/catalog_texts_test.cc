// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/header_fields.h"
#include "catalog/margin_class.h"
#include "catalog/paper_icon_table.h"
#include "platform/code_page.h"
#include "tests/catalog/catalog_fixture.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/temp_dir.h"

namespace catalog_test {
namespace {

// The fixture's text table names three papers, and the not-supported entry is appended behind
// them, which makes a size of 4 with NotSupported at index 3. Lookups, the empty table and the
// length limits below all depend on that extra entry being last.
TEST_F(CatalogTest, PaperIconTableFromTheTextTable) {
  const catalog::PaperIconTable& table = catalog_->paper_table();
  ASSERT_EQ(table.size(), 4);
  EXPECT_EQ(table.at(0).display_name, "A4 paper");
  EXPECT_EQ(table.at(0).icon_file, dir_.system() + "\\table\\icons\\a4.png");
  EXPECT_EQ(table.at(2).display_name, "Unnamed");  // no text: the identifier
  EXPECT_EQ(table.at(3).identifier, "NotSupported");
  EXPECT_EQ(table.at(3).display_name, "Not supported");
  EXPECT_EQ(table.IndexOf("4x6"), 1);
  // The answer 3 is the index of NotSupported: an identifier that is not held in exactly this
  // spelling falls back to the last entry instead of giving an error value.
  EXPECT_EQ(table.IndexOf("a4"), 3);
  // Without a text table only the not-supported entry is left.
  EXPECT_EQ(catalog::PaperIconTable::Build(app::CTextTable()).size(), 1);
  // Identifiers keep 128 bytes, display names 130.
  dir_.Write("long/LayoutDesk.INI", "[STRING]\r\nPAPER_ICON_ORDER1=" + std::string(140, 'i') +
                                        "\r\nPAPER_ICON_ORDER2=L\r\nL=" + std::string(140, 'n') +
                                        "\r\n");
  // Both limits are reached with 140 bytes: the first entry's identifier is cut to 128, while the
  // second goes through the short key L to a text that is cut to 130.
  const catalog::PaperIconTable long_names = catalog::PaperIconTable::Build(
      app::CTextTable::AtPath(dir_.system() + "\\long\\LayoutDesk.INI"));
  EXPECT_EQ(long_names.at(0).identifier, std::string(128, 'i'));
  EXPECT_EQ(long_names.at(1).display_name, std::string(130, 'n'));
}

TEST_F(CatalogTest, MarginNamesInTheirFixedOrder) {
  const app::CTextTable& texts = app_.text_table();
  // The flag values do not set the order: 32 is larger than 8, yet its name comes before "Cut
  // off".
  EXPECT_EQ(catalog::MarginNames(1 | 2 | 32 | 8, texts),
            "Borderless / Narrow / Standard / Cut off");
  // Flags 8 and 16 together become one joint name instead of two names with a slash.
  EXPECT_EQ(catalog::MarginNames(8 | 16, texts), "Both cuts");
  EXPECT_EQ(catalog::MarginNames(16, texts), "Cut on");
  EXPECT_EQ(catalog::MarginClass("-36,-50,-26,-26"), 64);
  // The trailing blank alone turns a text of four numbers into no class, which is 0.
  EXPECT_EQ(catalog::MarginClass("42,42,42,42 "), 0);
}

TEST(HeaderFields, OnlyTheFirstHeaderSectionCounts) {
  testing_support::TempDir dir;
  std::string text =
      "\xEF\xBB\xBF; made by hand\r\n[PAGE]\r\nHdTitle=page\r\n[ header ]\r\n"
      "HdTitle = \"Real\" \r\nHdThumbnail=.\\A\\t.jpg\r\n"
      "[PAGE]\r\nHdPhysicalPaperSize=A4\r\n[HEADER]\r\nHdMargines=1,2,3,4\r\n";
  text += std::string(100000, ';') + "\r\n";  // a long drawing section is never needed
  dir.Write("A.usd", text);
  catalog::HeaderFields fields;
  // Blanks and case in "[ header ]" are ignored, and the section ends at the next "[PAGE]". So the
  // paper size there and the margins in the second header stay unread.
  ASSERT_TRUE(catalog::ReadHeaderFields(dir.system() + "\\A.usd", &fields));
  EXPECT_EQ(fields.title, "Real");
  EXPECT_EQ(fields.thumbnail, ".\\A\\t.jpg");
  EXPECT_EQ(fields.paper, "");
  EXPECT_EQ(fields.margins, "");
  EXPECT_FALSE(catalog::ReadHeaderFields(dir.system() + "\\none.usd", &fields));
  // The title was "Real" before this call, so a failed read also empties what an earlier one left.
  EXPECT_EQ(fields.title, "");
}

}  // namespace
}  // namespace catalog_test
