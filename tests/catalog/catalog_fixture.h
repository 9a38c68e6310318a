// SPDX-License-Identifier: Apache-2.0
// A folder of layouts made by each test, a text table of its own and the
// catalog over both.
#ifndef LAYOUTDESK_TESTS_CATALOG_CATALOG_FIXTURE_H_
#define LAYOUTDESK_TESTS_CATALOG_CATALOG_FIXTURE_H_

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/layout_desk_app.h"
#include "tests/support/jpeg_writer.h"
#include "tests/support/scoped_settings.h"
#include "tests/support/temp_dir.h"
#include "catalog/catalog.h"

namespace catalog_test {

// Papers A4 and 4x6 (in that order) with names; A4 also under its camera name.
inline constexpr char kTextTable[] =
    "[STRING]\r\n"
    "PAPER_ICON_ORDER1=A4\r\nPAPER_ICON_ORDER2=4x6\r\nPAPER_ICON_ORDER3=Unnamed\r\n"
    "A4=A4 paper\r\n4x6=4x6 in\r\nDSC_A4=Camera A4\r\nNotSupported=Not supported\r\n"
    "ICON_A4=icons\\a4.png\r\n"
    "LAYOUT_CLASS_DSC=Camera set\r\n"
    "TITLE_MARGINE_NORMAL=Standard\r\nTITLE_MARGINE_EXTEND=Narrow\r\nTITLE_MARGINE_NO="
    "Borderless\r\n"
    "TITLE_MARGINE_ROLLPAPER_CUTOFF=Cut off\r\nTITLE_MARGINE_ROLLPAPER_CUTON=Cut on\r\n"
    "TITLE_MARGINE_ROLLPAPER_CUTONOFF=Both cuts\r\n";

inline constexpr char kNormal[] = "42,198,42,42";
inline constexpr char kExtended[] = "42,42,42,42";
inline constexpr char kBorderless[] = "-42,-72,-36,-36";

// A layout document's text.
inline std::string Layout(const std::string& title, const std::string& paper,
                          const std::string& margins, const std::string& thumbnail = {}) {
  std::string text = "[HEADER]\r\nHdRevision=2.00\r\nHdTitle=" + title +
                     "\r\nHdPhysicalPaperSize=" + paper +
                     "\r\nHdDirection=Vertical\r\nHdMargines=" + margins + "\r\n";
  if (!thumbnail.empty()) text += "HdThumbnail=" + thumbnail + "\r\n";
  return text + "[PAGE]\r\n";
}

// A layout set document's text.
inline std::string Set(const std::string& title, const std::string& classification,
                       const std::vector<std::string>& members) {
  std::string text = "[HEADER]\r\nHdRevision=2.00\r\nHdTitle=" + title +
                     "\r\nHdClassification=" + classification + "\r\n[LAYOUT]\r\n";
  for (const std::string& member : members) text += "HdFilename=" + member + "\r\n";
  return text;
}

// A picture of one colour, `width` x `height`, written below `dir`.
inline void WriteJpeg(const testing_support::TempDir& dir, const std::string& relative, int width,
                      int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  dir.Write(relative, "");
  ASSERT_TRUE(
      testing_support::WriteSolidJpeg((dir.host() / relative).string(), width, height, r, g, b));
}

class CatalogTest : public ::testing::Test {
 protected:
  CatalogTest() {
    dir_.Write("table/LayoutDesk.INI", kTextTable);
    app_.SetTextTable(app::CTextTable::AtPath(dir_.system() + "\\table\\LayoutDesk.INI"));
    catalog_ = std::make_unique<catalog::Catalog>(app_);
  }

  // The system path of `relative` (backslashes) below the test folder.
  std::string Sys(const std::string& relative) const { return dir_.system() + "\\" + relative; }

  // The names of the rows of `list`, in order.
  std::vector<std::string> RowNames(const catalog::LayoutList& list) const {
    std::vector<std::string> names;
    for (std::int32_t row = 0; row < list.row_count(); ++row)
      names.push_back(catalog_->GetEntryName(list, row));
    return names;
  }

  // A list of `folder` (below the test folder) filled by the catalog.
  catalog::LayoutList Fill(const std::string& folder, bool local = true, bool camera = false) {
    catalog::LayoutList list;
    list.SetFolder(Sys(folder));
    list.set_local(local);
    list.set_camera_mode(camera);
    catalog_->FillList(&list);
    return list;
  }

  testing_support::ScopedSettings settings_;
  testing_support::TempDir dir_;
  app::CLayoutDeskApp app_;
  std::unique_ptr<catalog::Catalog> catalog_;
};

}  // namespace catalog_test

#endif  // LAYOUTDESK_TESTS_CATALOG_CATALOG_FIXTURE_H_
