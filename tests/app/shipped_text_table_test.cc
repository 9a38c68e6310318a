// SPDX-License-Identifier: Apache-2.0
// The English text table shipped with the program: complete, and shaped the
// way the program reads it.
#include <gtest/gtest.h>

#include <string>

#include "app/program_identity.h"
#include "app/text_table.h"
#include "platform/file_system.h"
#include "platform/host_path.h"

namespace {

// Opens resources/layoutdesk.INI straight from the source tree and looks its texts up through the
// same table class the program uses. The helper here turns the host path into a system path, the
// form the table expects, and each test builds its own table with it. One test walks a fixed list
// of keys, one checks the character lists for names, and one builds its keys from paper
// identifiers, which is why those keys are not in the fixed list. LAYOUTDESK_SOURCE_DIR has to
// come from the build as a string literal, since it is joined to the rest of the path by the
// compiler.
app::CTextTable ShippedTable() {
  std::string path;
  EXPECT_TRUE(platform::ToSystemPath(LAYOUTDESK_SOURCE_DIR "/resources/layoutdesk.INI", &path));
  return app::CTextTable::AtPath(path);
}

TEST(ShippedTextTableTest, EveryKeyHasAText) {
  // The spellings are those of the table, so a key changed here alone is looked up in vain. Letter
  // case does not matter in a lookup.
  const char* keys[] = {
      "TITLE_APP",
      "MENU_FILE",
      "MENU_DISPLAY",
      "MENU_SORT",
      "MENU_CHANGE_TARGET",
      "MENU_HELP",
      "MENU_FILE_CLOSE",
      "MENU_DISPLAY_REFRESH",
      "MENU_SORT_CLASSIFICATION",
      "MENU_SORT_TITLE",
      "MENU_SORT_PAPER_NAME",
      "MENU_CHANGE_TARGET_PV",
      "MENU_CHANGE_TARGET_MEMCARD",
      "MENU_CHANGE_TARGET_DSC",
      "MENU_HELP_MANUAL",
      "MENU_HELP_ABOUT",
      "TITLE_UDLLIT1",
      "TITLE_UDLLIT2",
      "TITLE_UDLLIT2_PV",
      "TITLE_UDLLIT2_MEMCART",
      "TITLE_UDLLIT2_DSC",
      "BTN_FOLDER_MAKE",
      "BTN_MOVE",
      "BTN_ADD",
      "BTN_COPY",
      "BTN_DELETE",
      "BTN_NAME_CHANGE",
      "LIST_UDL_NAME",
      "LIST_UDL_PAPER",
      "LAYOUT_CLASS_DSC",
      "TITLE_MARGINE_NORMAL",
      "TITLE_MARGINE_EXTEND",
      "TITLE_MARGINE_NO",
      "TITLE_MARGINE_ROLLPAPER_CUTOFF",
      "TITLE_MARGINE_ROLLPAPER_CUTON",
      "TITLE_MARGINE_ROLLPAPER_CUTONOFF",
      "NotSupported",
      "TITLE_SELECT_MEMCARD1",
      "TITLE_SELECT_MEMCARD2",
      "EXPLAIN_SELECT_MEMCARD1",
      "EXPLAIN_SELECT_MEMCARD2",
      "TITLE_MEMCARD",
      "BTN_RESCAN",
      "BTN_NEXT",
      "BTN_GO",
      "TITLE_FOLDER_MAKE",
      "EXPLAIN_FOLDER_MAKE",
      "TITLE_CHANGE_NAME",
      "EXPLAIN_CHANGE_NAME",
      "TITLE_OVERWRITE",
      "EXPLAIN_OVERWRITE",
      "EXPLAIN_FILENAME",
      "EXPLAIN_TO_FILE",
      "EXPLAIN_FROM_FILE",
      "TITLE_CONFIRM_CHANGE_NAME",
      "EXPLAIN_CONFIRM_CHANGE_NAME",
      "CHECK_SHOW_MESSAGE",
      "TITLE_ABOUT",
      "VERSION_ABOUT",
      "COPYRIGHT_ABOUT",
      "BTN_OK",
      "BTN_CANCEL",
      "ERR_PV",
      "ERR_PV_REGIST_FOLDER_NOT_FOUND",
      "ERR_SELETED_DRIVE",
      "ERR_SELECT_SAME_TARGET",
      "ERR_NOT_USE_FOLDER",
      "ERR_SELECT_SAME_FOLDER",
      "ERR_MANUAL_NOT_FOUND",
      "USE_ADD_MEM_FUNC_FLAG",
      "MSG_DELETE",
      "ERR_COPY_FAILED",
      "ERR_INVALID_TSL_FILE",
      "ERR_NOT_SUPPORTED_FORMAT",
      "ERR_RELATION_UST_FILE",
      "ERR_UNKNOWN_FILE_IN_RELATION_FOLDER",
      "ERR_DISK_SIZE",
      "ERR_MOVE",
      "ERR_CANNOT_MOVE_DSC_TSL_FILE",
      "ERR_CANNOT_REGIST_TO_DSC",
      "ERR_UDLLIT2_OVER_MAX_NUM",
      "ERR_UDLLIT2_OVER_MAX_NUM2",
      "ERR_DISK_FULL",
      "ERR_FILE_NAME",
      "ERR_FILE_NAME_CHAR",
      "ERR_FOLDER_NAME",
      "ERR_NOT_FILE_NAME",
      "ERR_RESERVED_USD_FILENAME",
      "ERR_RESERVED_USM_FILENAME",
      "ERR_SHORT_USM_FILE_NAME",
      "ERR_FOLDER_MAKE",
      "ERR_FOLDR_NAME_CHAR",
      "ERR_NOT_FOLDER_NAME",
      "ERR_NOT_FOLDER_NAME_DOT",
      "ERR_RESERVED_FOLDER_NAME",
      "MENU_EDIT",
      "MENU_EDIT_FOLDER_MAKE",
      "MENU_EDIT_ADD",
      "MENU_EDIT_MOVE",
      "MENU_EDIT_COPY",
      "MENU_EDIT_DELETE",
      "MENU_EDIT_NAME_CHANGE",
      "MENU_EDIT_SELECT_ALL",
      "TITLE_FOLDER_TREE",
      "STATUS_LAYOUTS",
      "STATUS_CARD_LAYOUTS",
      "STATUS_CARD_SETS",
      "STATUS_FREE",
      "MENU_DISPLAY_PREVIEW",
      "DROP_ADD",
      "DROP_COPY_TO_TARGET",
      "DROP_MOVE",
      "DROP_COPY_FROM_TARGET",
      "DROP_COPY_FILES",
      "ERR_DROP_UNKNOWN_FILES",
      "ERR_DROP_FOLDERS",
      "PREVIEW_TITLE",
      "PREVIEW_PHOTOS",
      "PREVIEW_PHOTO_FILTER",
      "PREVIEW_CAPTION",
      "PREVIEW_ROLL",
      "PREVIEW_VERTICAL",
      "PREVIEW_HORIZONTAL",
      "PREVIEW_CANNOT_DRAW",
      "PREVIEW_ERR_NO_FILE",
      "PREVIEW_ERR_DAMAGED",
      "PREVIEW_ERR_REVISION",
      "PREVIEW_ERR_PICTURE",
      "PREVIEW_ERR_OTHER",
  };
  app::CTextTable table = ShippedTable();
  // A missing key and a key without text both come back empty, so either one fails here. The loop
  // carries on after a failure and prints the key, so one run names each gap.
  for (const char* key : keys) EXPECT_FALSE(table.GetText(key).empty()) << key;
  // Message boxes are captioned with the one name the program goes by.
  EXPECT_EQ(table.GetText("TITLE_APP"), app::ProgramName());
  // The loop above is content with any text for USE_ADD_MEM_FUNC_FLAG. This needs a leading number
  // above zero: "0" would pass there and fail here.
  EXPECT_TRUE(table.PrinterCardEnabled());
  // The name can turn up in the result only if the text has a place for FormatText to fill, so
  // this catches a text that lost its placeholder.
  EXPECT_NE(app::FormatText(table.GetText("EXPLAIN_FILENAME"), "SPRING").find("SPRING"), std::string::npos);
  // Here the place has to follow an underscore directly, so that "2" comes out as "_2".
  EXPECT_NE(app::FormatText(table.GetText("ERR_RESERVED_USD_FILENAME"), "2").find("_2"), std::string::npos);
}

TEST(ShippedTextTableTest, NameCharacterLists) {
  app::CTextTable table = ShippedTable();
  std::string extra = table.GetText("ERR_FILE_NAME_CHAR");
  // Only the presence of these two characters is checked, so the list may hold others in any
  // order. The folder list below is compared whole, where an added or moved character fails.
  EXPECT_NE(extra.find('_'), std::string::npos);
  EXPECT_NE(extra.find('-'), std::string::npos);
  // Every character listed is forbidden, so the list holds exactly these.
  EXPECT_EQ(table.GetText("ERR_FOLDR_NAME_CHAR"), "\\/:*?\"<>|");
}

TEST(ShippedTextTableTest, EveryPaperOfThePaperTableHasNamesAndAnIcon) {
  // The order matters as much as the names, because catalog entries keep their margin flags by the
  // position of the paper in this order.
  const char* papers[] = {"HAGAKI", "A6",      "4x6",   "A4",    "A3",    "A3N",    "R89",     "R100",
                          "RA4",    "RA3N",    "R5IN",  "Panoramic", "Letter", "5x8", "5x7", "100x150",
                          "3.5x5",  "4x6NP",   "8x10",  "11x14", "11x17", "BUSINESSCARD1", "WALLET"};
  app::CTextTable table = ShippedTable();
  std::vector<std::string> order = table.PaperOrder();
  // PaperOrder reads numbered keys from 1 and stops at the first missing number. A gap in the
  // numbering would therefore drop each later paper and fail here.
  EXPECT_EQ(order, std::vector<std::string>(std::begin(papers), std::end(papers)));
  // Added after the comparison because it is not a numbered paper, though it needs the same two
  // names and an icon.
  order.push_back("NotSupported");
  for (const std::string& paper : order) {
    EXPECT_FALSE(table.GetText(paper).empty()) << paper;
    // Camera layout sets name their papers, the not-supported one included, by these.
    EXPECT_FALSE(table.GetText("DSC_" + paper).empty()) << paper;
    // The table holds the icon as a path relative to its own folder, and ResolveFile makes it a
    // full one. The icon files therefore have to stay in place beside the table.
    std::string icon = table.ResolveFile(table.GetText("ICON_" + paper));
    platform::FileInfo info;
    EXPECT_TRUE(platform::GetFileInfo(icon, &info).ok()) << paper << ": " << icon;
    // An icon file can exist and still be empty, which the check above would let through.
    EXPECT_GT(info.size, 0u) << icon;
  }
}

}  // namespace
