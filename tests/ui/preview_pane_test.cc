// SPDX-License-Identifier: Apache-2.0
// The preview pane: a layout drawn off the GUI thread, its empty slots
// outlined or filled with chosen photos, a damaged layout's reason, and the
// main window's View item and Enter that show it.
#include <gtest/gtest.h>

#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/jpeg_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/ui_test_support.h"
#include "ui/windows/main_window.h"
#include "ui/windows/preview_pane.h"

namespace {

namespace fs = std::filesystem;
using ui::CPreviewPane;

// The grey of an empty slot's outline.
constexpr QRgb kOutline = qRgb(0x80, 0x80, 0x80);

// Reads through `pixel()`, which yields an ARGB value whatever the image's storage format, so
// `match` needs no knowledge of it. A null image has zero width and height and counts as 0.
int CountPixels(const QImage& image, const std::function<bool(QRgb)>& match) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += match(image.pixel(x, y)) ? 1 : 0;
  }
  return count;
}

// Ranges instead of an exact value, because JPEG compression and scaling may shift a solid 255, 0,
// 0 slightly. White fails on its green and blue, and the outline's grey fails on its red: 128 is
// not above 200.
bool Red(QRgb pixel) { return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60; }

class PreviewPaneTest : public testing::Test {
 protected:
  void SetUp() override {
    // A layout is a `.usd` file plus a folder of the same name, so both are copied. `fs::copy`
    // without options takes the files directly inside the folder but no nested subfolders.
    fs::copy(LAYOUTDESK_SOURCE_DIR "/resources/samples/SPRING.usd", dir_.host() / "SPRING.usd");
    fs::copy(LAYOUTDESK_SOURCE_DIR "/resources/samples/SPRING", dir_.host() / "SPRING");
  }

  std::string System(const std::string& name) const { return dir_.system() + "\\" + name; }

  // Shows `name` and waits for its drawing, which must arrive by signal:
  // ShowLayout itself returns before anything is drawn.
  void ShowAndWait(const std::string& name) {
    // The spy has to be connected before the request, or a drawing that finishes early would go
    // unseen and the wait would time out.
    QSignalSpy drawn(&pane_, &CPreviewPane::drawn);
    pane_.ShowLayout(System(name));
    // This holds for a repeated call too: the result of the previous drawing must be cleared as
    // soon as a new one is requested, or the old image or reason would still be found here.
    EXPECT_TRUE(pane_.image().isNull() && pane_.failure().isEmpty())
        << "the drawing finished inside ShowLayout, on the GUI thread";
    ASSERT_TRUE(drawn.wait(20000));
  }

  ui_testing::AppFixture fixture_;
  testing_support::TempDir dir_;
  CPreviewPane pane_;
};

TEST_F(PreviewPaneTest, DrawsTheLayoutWithEmptySlotsOutlinedThenWithChosenPhotos) {
  ShowAndWait("SPRING.usd");
  ASSERT_FALSE(pane_.image().isNull()) << pane_.failure().toStdString();
  // 4 x 6 inches, upright, at the pane's resolution.
  EXPECT_LT(pane_.image().width(), pane_.image().height());
  // `kOutline` is compared exactly, so the outline has to be drawn in that very colour, without
  // blending, for more than 100 pixels. The red count taken next is the baseline for the photos
  // placed later.
  EXPECT_GT(CountPixels(pane_.image(), [](QRgb p) { return p == kOutline; }), 100);
  EXPECT_EQ(CountPixels(pane_.image(), Red), 0);
  const QString caption = pane_.caption();
  EXPECT_TRUE(caption.contains("4x6")) << caption.toStdString();
  EXPECT_TRUE(caption.contains("SPRING.usd")) << caption.toStdString();
  EXPECT_TRUE(caption.contains("vertical")) << caption.toStdString();

  const std::string photo = (dir_.host() / "red.jpg").string();
  ASSERT_TRUE(testing_support::WriteSolidJpeg(photo, 300, 200, 255, 0, 0));
  QSignalSpy drawn(&pane_, &CPreviewPane::drawn);
  // One photo is given twice because the layout has two slots. With a single path one slot would
  // keep its outline and the count of grey pixels below would not be 0.
  pane_.SetPhotos(System("SPRING.usd"), {System("red.jpg"), System("red.jpg")});
  ASSERT_TRUE(drawn.wait(20000));
  ASSERT_FALSE(pane_.image().isNull()) << pane_.failure().toStdString();
  EXPECT_GT(CountPixels(pane_.image(), Red), 10000);
  EXPECT_EQ(CountPixels(pane_.image(), [](QRgb p) { return p == kOutline; }), 0)
      << "both slots have a photo: nothing is left to outline";

  // The photos stay with the layout for the run.
  ShowAndWait("SPRING.usd");
  // No photos are passed this time, so the red can only come from those the pane kept for this
  // layout after `SetPhotos`.
  EXPECT_GT(CountPixels(pane_.image(), Red), 10000);
}

TEST_F(PreviewPaneTest, ADamagedOrMissingLayoutShowsWhyItCannotBeDrawn) {
  // The temporary stream is closed at the end of this statement, so the file is complete on disk
  // before the pane reads it. It holds a header and nothing else.
  std::ofstream(dir_.host() / "BROKEN.usd") << "[HEADER]\r\nHdRevision=2.00\r\n";
  const std::pair<const char*, const char*> cases[] = {
      {"BROKEN.usd", "PREVIEW_ERR_DAMAGED"},
      {"GONE.usd", "PREVIEW_ERR_NO_FILE"},
  };
  for (const auto& [name, reason] : cases) {
    // One pane serves both cases. ShowAndWait checks that the earlier reason was cleared, so the
    // second reason cannot be a leftover of the first.
    ShowAndWait(name);
    EXPECT_TRUE(pane_.image().isNull()) << name;
    EXPECT_TRUE(pane_.failure().contains(QString::fromStdString(fixture_.Text(reason))))
        << name << ": " << pane_.failure().toStdString();
  }
}

TEST_F(PreviewPaneTest, OnlyTheLatestRequestIsShown) {
  std::ofstream(dir_.host() / "BROKEN.usd") << "[HEADER]\r\n";
  // A single spy covers both requests. The wait ends at the first signal, so if the broken
  // layout's result were announced, the image would be null and the checks below would fail.
  QSignalSpy drawn(&pane_, &CPreviewPane::drawn);
  pane_.ShowLayout(System("BROKEN.usd"));
  pane_.ShowLayout(System("SPRING.usd"));
  ASSERT_TRUE(drawn.wait(20000));
  EXPECT_EQ(pane_.layout(), System("SPRING.usd"));
  EXPECT_FALSE(pane_.image().isNull()) << pane_.failure().toStdString();
  EXPECT_TRUE(pane_.failure().isEmpty());
}

TEST(MainWindowPreviewTest, TheViewItemAndEnterShowThePaneAndTheChoiceIsKept) {
  ui_testing::AppFixture fixture;
  testing_support::TempDir dir;
  ui::CLayoutDeskDlg window(&fixture.app);
  ASSERT_TRUE(window.Open());
  // The copies need this folder to exist already, and they reach it without the window's
  // knowledge; the refresh command is what makes the list pick them up.
  const fs::path library = fixture.settings.data_home() / "layoutdesk/UDL";
  fs::copy(LAYOUTDESK_SOURCE_DIR "/resources/samples/SPRING.usd", library / "SPRING.usd");
  fs::copy(LAYOUTDESK_SOURCE_DIR "/resources/samples/SPRING", library / "SPRING");
  window.show();
  window.RunCommand(ui::kCommandRefresh);
  ASSERT_EQ(window.target_list()->list()->row_count(), 1);
  ASSERT_FALSE(window.preview_pane()->isVisible());
  // Measured while the pane is hidden. Showing it must add exactly `kPreviewWidth`, and hiding it
  // must give back exactly this width.
  const int width = window.width();

  QSignalSpy drawn(window.preview_pane(), &CPreviewPane::drawn);
  window.target_list()->setFocus();
  window.target_list()->setCurrentIndex(window.target_list()->model()->index(0, 0));
  // Enter in a dialog normally triggers its default action, which could close the window. The list
  // has to consume the key, which the check on the window's visibility confirms.
  QTest::keyClick(window.target_list(), Qt::Key_Return);
  EXPECT_TRUE(window.preview_pane()->isVisible());
  EXPECT_TRUE(window.isVisible()) << "Enter closed the window";
  EXPECT_EQ(window.width(), width + ui::kPreviewWidth) << "the pane takes room of its own";
  ASSERT_TRUE(drawn.wait(20000));
  EXPECT_FALSE(window.preview_pane()->image().isNull());
  EXPECT_TRUE(fixture.app.GetShowPreview());

  // Hiding goes through the same stored choice as showing, so the application's setting must
  // change along with the pane in both directions.
  window.ShowPreview(false);
  EXPECT_FALSE(window.preview_pane()->isVisible());
  EXPECT_FALSE(fixture.app.GetShowPreview());
  EXPECT_EQ(window.width(), width);
}

}  // namespace
