// SPDX-License-Identifier: Apache-2.0
#include "app/text_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/layout_desk_app.h"
#include "platform/code_page.h"
#include "platform/file_system.h"
#include "platform/io_counters.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/temp_dir.h"

namespace {

using app::CTextTable;
using testing_support::TempDir;

CTextTable TableWith(const TempDir& dir, const std::string& body) {
  dir.Write("Tool.INI", "[STRING]\n" + body);
  return CTextTable::AtPath(dir.system() + "\\Tool.INI");
}

TEST(TextTableTest, LineBreaksCutAndChangedFile) {
  TempDir dir;
  CTextTable table = TableWith(dir, "TWO=First line\\nsecond line\nLONG=" + std::string(1500, 'a') +
                                        "\nEDGE=\\\nKEEP=a\\\\nb\n");
  EXPECT_EQ(table.GetText("two"), "First line\nsecond line");
  EXPECT_EQ(table.GetText("LONG"), std::string(1023, 'a'));
  EXPECT_EQ(table.GetText("EDGE"), "\\");
  EXPECT_EQ(table.GetText("KEEP"), "a\\\nb");  // the second backslash and n pair up
  EXPECT_EQ(table.GetText("MISSING"), "");
  // Nothing is cached: the next lookup sees the new file.
  dir.Write("Tool.INI", "[STRING]\nTWO=changed\n");
  EXPECT_EQ(table.GetText("TWO"), "changed");
}

TEST(TextTableTest, ABackslashThatIsATrailByteMakesNoLineBreak) {
  testing_support::ScopedCodePage shift_jis(platform::kCodePageShiftJis);
  // 0x95 0x5C is one character whose trail byte is a backslash.
  EXPECT_EQ(app::ExpandLineBreaks("\x95\x5Cn\\n"), "\x95\x5Cn\n");
}

TEST(TextTableTest, NoTableGivesEmptyTextsAndTheProductNameAsCaption) {
  TempDir dir;
  for (const CTextTable& table : {CTextTable(), CTextTable::AtPath(dir.system() + "\\none.INI"),
                                  CTextTable::ForProgram("layoutdesk")}) {
    EXPECT_EQ(table.GetText("TITLE_APP"), "");
    EXPECT_FALSE(table.PrinterCardEnabled());
    EXPECT_TRUE(table.PaperOrder().empty());
  }
}

TEST(TextTableTest, PrinterCardFlagIsTheLeadingDecimalNumber) {
  TempDir dir;
  const std::pair<const char*, bool> cases[] = {
      {"1", true},  {"2", true},    {"12abc", true}, {"\"1\"", true}, {"99999999999999999999", true},
      {"0", false}, {"-1", false}, {"abc", false},  {"", false},     {"0x10", false},
  };
  for (const auto& [value, on] : cases) {
    CTextTable table = TableWith(dir, std::string("USE_ADD_MEM_FUNC_FLAG=") + value + "\n");
    EXPECT_EQ(table.PrinterCardEnabled(), on) << value;
  }
  EXPECT_FALSE(TableWith(dir, "OTHER=1\n").PrinterCardEnabled());
}

TEST(TextTableTest, PaperOrderStopsAtTheFirstMissingNumber) {
  TempDir dir;
  CTextTable table = TableWith(dir,
                               "PAPER_ICON_ORDER1=A4\nPAPER_ICON_ORDER2=4x6\nPAPER_ICON_ORDER3=HAGAKI\n"
                               "PAPER_ICON_ORDER5=A3\nICON_A4=icons\\a4.png\n");
  EXPECT_EQ(table.PaperOrder(), (std::vector<std::string>{"A4", "4x6", "HAGAKI"}));
  EXPECT_EQ(table.ResolveFile(table.GetText("ICON_A4")), dir.system() + "\\icons\\a4.png");
  EXPECT_EQ(table.ResolveFile("D:\\x.png"), "D:\\x.png");
  EXPECT_EQ(table.ResolveFile("\\x.png"), "C:\\x.png");
  EXPECT_EQ(table.ResolveFile(""), "");
}

TEST(TextTableTest, TheTableLiesBesideTheProgramOrInItsInstalledShareFolder) {
  TempDir dir;
  const std::string root = dir.system();
  EXPECT_EQ(CTextTable::TablePathForProgram("C:\\X\\Tool.exe"), "C:\\X\\Tool.INI");
  EXPECT_EQ(CTextTable::TablePathForProgram("C:\\x.d\\layoutdesk"), "C:\\x.d\\layoutdesk.INI");
  EXPECT_EQ(CTextTable::TablePathForProgram("layoutdesk"), "");

  const std::string program = root + "\\usr\\bin\\layoutdesk";
  dir.Write("usr/share/layoutdesk/layoutdesk.INI", "[STRING]\nTITLE_APP=installed\n");
  EXPECT_EQ(CTextTable::TablePathForProgram(program), root + "\\usr\\share\\layoutdesk\\layoutdesk.INI");
  CTextTable table = CTextTable::ForProgram(program);
  EXPECT_EQ(table.GetText("TITLE_APP"), "installed");
  // A table beside the program wins. Where the table is was settled at the
  // first lookup, for the table and its copies; a table made now finds it.
  dir.Write("usr/bin/layoutdesk.INI", "[STRING]\nTITLE_APP=beside\n");
  const CTextTable copy = table;
  EXPECT_EQ(copy.GetText("TITLE_APP"), "installed");
  EXPECT_EQ(CTextTable::ForProgram(program).GetText("TITLE_APP"), "beside");
}

// Each lookup reads the file again, but only the first looks its path up.
TEST(TextTableTest, OnlyTheFirstLookupLooksThePathUp) {
  TempDir dir;
  dir.Write("usr/bin/layoutdesk.INI", "[STRING]\nTITLE_APP=beside\nUSE_ADD_MEM_FUNC_FLAG=1\n");
  CTextTable table = CTextTable::ForProgram(dir.system() + "\\usr\\bin\\layoutdesk");
  const platform::IoCounts before_first = platform::ReadIoCounts();
  EXPECT_EQ(table.GetText("TITLE_APP"), "beside");
  EXPECT_GT((platform::ReadIoCounts() - before_first).stat_calls, 0u);
  const platform::IoCounts before = platform::ReadIoCounts();
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(table.GetText("TITLE_APP"), "beside");
    EXPECT_TRUE(table.PrinterCardEnabled());
  }
  EXPECT_EQ((platform::ReadIoCounts() - before).stat_calls, 0u);
}

// A lookup opens the table where the last one found it; when the file there
// has gone, its path is looked up again.
TEST(TextTableTest, ATableMovedUnderItsPathIsStillFound) {
  TempDir dir;
  CTextTable table = TableWith(dir, "TWO=first\n");
  EXPECT_EQ(table.GetText("TWO"), "first");
  // Written anew under another name and put in its place, as editors save.
  dir.Write("Tool.INI.new", "[STRING]\nTWO=saved\n");
  std::filesystem::rename(dir.host() / "Tool.INI.new", dir.host() / "Tool.INI");
  EXPECT_EQ(table.GetText("TWO"), "saved");
  // The same name in other letters is the same path.
  std::filesystem::rename(dir.host() / "Tool.INI", dir.host() / "TOOL.ini");
  EXPECT_EQ(table.GetText("TWO"), "saved");
  std::filesystem::remove(dir.host() / "TOOL.ini");
  EXPECT_EQ(table.GetText("TWO"), "");
  dir.Write("tool.INI", "[STRING]\nTWO=back\n");
  EXPECT_EQ(table.GetText("TWO"), "back");
}

TEST(TextTableTest, TheBuildPutsTheShippedTableBesideTheProgram) {
  CTextTable table = CTextTable::ForRunningProgram();
  EXPECT_FALSE(table.GetText("TITLE_APP").empty()) << table.TablePath();
  EXPECT_TRUE(table.PrinterCardEnabled());
  std::vector<std::string> papers = table.PaperOrder();
  ASSERT_EQ(papers.size(), 23u);
  std::string icon = table.ResolveFile(table.GetText("ICON_" + papers[0]));
  EXPECT_TRUE(platform::PathExists(icon)) << icon;
}

}  // namespace
