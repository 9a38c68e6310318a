// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/ui/ui_test_support.h"
#include "ui/windows/layout_list_view.h"
#include "ui/windows/layout_row.h"
#include "ui/windows/main_window.h"

namespace {

namespace fs = std::filesystem;
using ui::CListCtrlUDL;

// The sample layouts (a camera layout set among them) and a layout on a
// paper the table does not know.
class LayoutListTest : public testing::Test {
 protected:
  LayoutListTest() : catalog_(fixture_.app), resources_(&catalog_) {
    fs::copy(LAYOUTDESK_SOURCE_DIR "/resources/samples", dir_.host() / "L", fs::copy_options::recursive);
    // The paper name NOPE matches no known paper, which is what sends this layout to the
    // not-supported icon.
    dir_.Write("L/ODD.usd", "[HEADER]\nHdTitle=Odd paper\nHdPhysicalPaperSize=NOPE\nHdMargines=42,42,42,42\n");
    list_.SetFolder(dir_.system() + "\\L");
    list_.set_local(true);
  }

  std::string Path(const char* name) const { return dir_.system() + "\\L\\" + name; }

  // Row `name` drawn alone into a 400 x 65 image.
  QImage Draw(const char* name, bool selected) {
    // The three columns end at x 367, so the last 32 pixels of the row carry nothing but its
    // background.
    QImage image(400, ui::kRowHeight, QImage::Format_RGB32);
    // Green is none of the colours the tests expect, so a pixel that the row painter leaves
    // untouched makes a background check fail instead of passing by chance.
    image.fill(Qt::green);
    QPainter painter(&image);
    ui::RowGeometry geometry;
    geometry.row = QRect(0, 0, 400, ui::kRowHeight);
    geometry.columns[0] = QRect(0, 0, 68, ui::kRowHeight);
    geometry.columns[1] = QRect(68, 0, 150, ui::kRowHeight);
    geometry.columns[2] = QRect(218, 0, 150, ui::kRowHeight);
    ui::PaintLayoutRow(&painter, geometry, catalog_.GetEntry(Path(name)), selected, false, &resources_,
                       QApplication::font());
    return image;
  }

  // Looks for an exact match, so text counts as found only if at least one of its pixels has the
  // full colour and is not blended at an edge. QRect's bottom() and right() are the last pixels
  // inside the area, hence the inclusive loops.
  static bool HasPixel(const QImage& image, QRect area, QRgb colour) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) {
        if (image.pixel(x, y) == colour) return true;
      }
    }
    return false;
  }

  // The order of these members matters: catalog_ is built from fixture_.app and resources_ keeps
  // to catalog_, so each must be declared after what it uses. Destruction then runs the other way
  // round.
  ui_testing::AppFixture fixture_;
  testing_support::TempDir dir_;
  catalog::Catalog catalog_;
  ui::ListResources resources_;
  catalog::LayoutList list_;
};

TEST_F(LayoutListTest, RowColoursFollowTheSelectionAndTheCameraCaptionIsBlueOrYellow) {
  // Covers y 2 to 22 inside the text column, which spans x 68 to 217. The title area checked below
  // starts at y 23, so the two searches never share a pixel.
  const QRect caption_line(70, 2, 146, 21);
  struct Case {
    bool selected;
    QRgb background, caption;
  } cases[] = {{false, qRgb(200, 200, 220), qRgb(0, 0, 255)}, {true, qRgb(51, 102, 153), qRgb(255, 255, 0)}};
  for (const Case& c : cases) {
    const QImage camera_set = Draw("TRAVEL_1.usm", c.selected);
    // This point lies to the right of the last column, where neither text nor icon can hide the
    // background.
    EXPECT_EQ(camera_set.pixel(395, 60), c.background);
    EXPECT_TRUE(HasPixel(camera_set, caption_line, c.caption)) << c.selected;
    // A single layout has no caption line.
    const QImage layout = Draw("SPRING.usd", c.selected);
    EXPECT_FALSE(HasPixel(layout, caption_line, c.caption)) << c.selected;
    // The title is drawn in white on a selected row and in black otherwise.
    EXPECT_TRUE(HasPixel(layout, QRect(70, 23, 146, 21), c.selected ? qRgb(255, 255, 255) : qRgb(0, 0, 0)));
  }
}

TEST_F(LayoutListTest, ALayoutOnNoKnownPaperShowsTheNotSupportedIconAlone) {
  const QImage row = Draw("ODD.usd", false);
  const QPixmap* icon = resources_.PaperIcon(catalog_.paper_table().not_supported_index());
  ASSERT_NE(icon, nullptr);
  const QImage expected = icon->toImage();
  // The icon is 36 pixels high and centred in the row: (65 - 36) / 2 gives 14, so icon pixel (8,
  // 8) is expected at row pixel (226, 22).
  const int top = (ui::kRowHeight - 36) / 2;
  // The icon's opaque pixels are where the row has them (no marker covers its middle).
  int compared = 0;
  for (int y = 8; y < 28; ++y) {
    for (int x = 8; x < 24; ++x) {
      // Partly transparent pixels are blended with the row's background and would not equal the
      // icon's own colour.
      if (qAlpha(expected.pixel(x, y)) != 255) continue;
      EXPECT_EQ(row.pixel(218 + x, top + y), expected.pixel(x, y) | 0xff000000) << x << "," << y;
      ++compared;
    }
  }
  // Without this an icon with no opaque pixel in the middle would pass with nothing compared.
  EXPECT_GT(compared, 0);
  // Nothing beside it.
  for (int x = 218 + 32; x < 368; x += 4) EXPECT_EQ(row.pixel(x, ui::kRowHeight / 2), qRgb(200, 200, 220));
}

TEST_F(LayoutListTest, AGoneFileIsDrawnAsBackgroundOnly) {
  const QImage row = Draw("NOT-THERE.usd", false);
  // A line at y 30 crosses the places of the picture, the title and the paper icon, so any of them
  // drawn for a missing file would be likely to show up in the samples.
  for (int x = 0; x < 400; x += 7) EXPECT_EQ(row.pixel(x, 30), qRgb(200, 200, 220));
}

TEST_F(LayoutListTest,
       ARowShowsThePlaceholderUntilItsPictureArrivesAnnouncedThenPaintsItFromOnePixmap) {
  CListCtrlUDL view(&list_, &resources_);
  view.SetUp(780);
  view.resize(420, 400);
  view.show();
  view.Fill();
  int row = -1;
  // Picks the first row with a picture of its own; index 0 is the placeholder, and a row that uses
  // it would never change.
  for (int r = 0; r < list_.row_count() && row < 0; ++r) {
    if (view.layout_model()->EntryAt(r)->thumbnail_index > 0) row = r;
  }
  ASSERT_GE(row, 0);
  const int image = view.layout_model()->EntryAt(row)->thumbnail_index;
  std::vector<int> announced;
  // Connected before the first grab below, because painting a row is what asks for its picture and
  // the announcement may follow at any later turn of the event loop.
  QObject::connect(view.layout_model(), &QAbstractItemModel::dataChanged,
                   [&](const QModelIndex& top, const QModelIndex&, const QList<int>& roles) {
                     if (roles.contains(Qt::DecorationRole)) announced.push_back(top.row());
                   });
  // The picture starts at the row's top left corner, so its pixel (32, 32) is found at the same
  // offset within the row.
  const QPoint centre = view.GeometryOfRow(row).row.topLeft() + QPoint(32, 32);
  const QImage placeholder = ui::ThumbnailToImage(catalog_.thumbnails().Picture(0));
  const QImage picture = ui::ThumbnailToImage(catalog_.thumbnails().Picture(image));
  // If both pictures had the same colour here, the two grabs below could not tell them apart.
  ASSERT_NE(placeholder.pixel(32, 32), picture.pixel(32, 32));

  EXPECT_EQ(view.viewport()->grab().toImage().pixel(centre), placeholder.pixel(32, 32));
  // qWaitFor runs the event loop while it waits, which lets the finished picture be delivered and
  // announced.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return std::count(announced.begin(), announced.end(), row) > 0; }));
  EXPECT_EQ(view.viewport()->grab().toImage().pixel(centre), picture.pixel(32, 32));
  // A repaint of an unchanged view must reuse the pixmaps it has, so the counter has to stand
  // still across the second grab.
  const int made = resources_.thumbnail_pixmaps_made();
  view.viewport()->grab();
  EXPECT_EQ(resources_.thumbnail_pixmaps_made(), made);
}

TEST_F(LayoutListTest,
       OnlyThePixmapsPaintedLastAreKeptAndPicturesAskedBeforeARenumberingAreDropped) {
  // A separate instance that holds at most two pixmaps, so that three pictures are enough to push
  // one out.
  ui::ListResources resources(&catalog_, 2);
  std::vector<int> images;
  for (const char* name : {"SPRING.usd", "ALBUM.usd", "POSTCARD.usd"}) {
    images.push_back(catalog_.GetEntry(Path(name))->thumbnail_index);
    ASSERT_GT(images.back(), 0) << name;
  }
  // Copies of a QPixmap share their cache key, so comparing keys recognises the placeholder
  // without looking at pixels.
  const qint64 placeholder = resources.Thumbnail(0).cacheKey();
  // Not a mere query: asking for a picture that is not held also starts its decoding and, for one
  // that is held, counts as its latest use.
  auto is_placeholder = [&](int image) {
    return resources.Thumbnail(image).cacheKey() == placeholder;
  };
  int made = 0;
  // Each picture is first answered with the placeholder, then made, then returned. The counter
  // goes from 0 to 3, which shows that the placeholder is not counted in it.
  for (int image : images) {
    EXPECT_TRUE(is_placeholder(image));
    ASSERT_TRUE(QTest::qWaitFor([&] { return resources.thumbnail_pixmaps_made() == made + 1; }));
    ++made;
    EXPECT_FALSE(is_placeholder(image));
  }
  EXPECT_EQ(resources.held_thumbnail_pixmaps(), 2u);
  // The one painted longest ago was dropped and is decoded again.
  EXPECT_TRUE(is_placeholder(images[0]));
  // The fourth pixmap made is the first picture again; the number held stays at two because
  // another one gives way to it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return resources.thumbnail_pixmaps_made() == made + 1; }));
  EXPECT_EQ(resources.held_thumbnail_pixmaps(), 2u);

  resources.ForgetThumbnailPixmaps();
  EXPECT_EQ(resources.held_thumbnail_pixmaps(), 0u);
  // The placeholder keeps its key after the pixmaps are forgotten. This call also leaves a request
  // under way for the next step.
  EXPECT_TRUE(is_placeholder(images[1]));
  resources.ForgetThumbnailPixmaps();  // the catalog renumbered its images meanwhile
  // Waits until the outstanding request has ended and then lets queued events run, so that a late
  // delivery would have landed before the count is checked. It must not be kept, since its index
  // may by now stand for another image.
  ASSERT_TRUE(QTest::qWaitFor([&] { return resources.thumbnails_idle(); }));
  QCoreApplication::processEvents();
  EXPECT_EQ(resources.held_thumbnail_pixmaps(), 0u);
}

TEST_F(LayoutListTest, TheViewIsToldOfEveryRowChangeWhileAListFillsAndRefills) {
  CListCtrlUDL view(&list_, &resources_);
  ui::LayoutListModel* model = view.layout_model();
  int announced = 0;
  // These two signals have the same signature and can share one list; modelReset has a different
  // one and needs its own connection.
  for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
    QObject::connect(model, signal, [&] { announced = model->rowCount(); });
  }
  QObject::connect(model, &QAbstractItemModel::modelReset, [&] { announced = model->rowCount(); });
  // The event loop runs between entries: the rows the view can reach then
  // must be the rows it was told of.
  ui_testing::HookedPump pump([&] { ASSERT_EQ(model->rowCount(), announced); });
  view.Fill();
  // With several rows the list passes through partly filled states, which are what the pump's
  // check is meant to see.
  ASSERT_GT(list_.row_count(), 2);
  EXPECT_EQ(announced, list_.row_count());
  // Proves that the check ran at all during the first fill; the second fill must raise the number
  // again, this time starting from a list that already has rows.
  const int first_passes = pump.passes();
  EXPECT_GT(first_passes, 0);
  view.Fill();
  EXPECT_GT(pump.passes(), first_passes);
  EXPECT_EQ(announced, list_.row_count());
}

TEST_F(LayoutListTest, ColumnsHaveTheirWidthsAndHeadingsAndADividerDoubleClickChangesNothing) {
  CListCtrlUDL view(&list_, &resources_);
  view.SetUp(780);
  EXPECT_EQ(view.columnWidth(0), 68);
  EXPECT_EQ(view.columnWidth(1), 96);  // ((780 - 156 - 80) / 2 - 80) / 2
  EXPECT_EQ(view.columnWidth(2), 96);
  EXPECT_EQ(view.model()->headerData(1, Qt::Horizontal).toString().toStdString(), fixture_.Text("LIST_UDL_NAME"));
  EXPECT_EQ(view.model()->headerData(0, Qt::Horizontal).toString(), "");
  view.Fill();
  // Sends the header's signal directly instead of moving a mouse. The list is filled first, so
  // that fitting the column to its contents could give another width than 96.
  emit view.header()->sectionHandleDoubleClicked(1);
  EXPECT_EQ(view.columnWidth(1), 96);
}

TEST_F(LayoutListTest,
       TheTipOfARowGivesItsWholeTitleFileNameAndPapersAndOutsideTheRowsThereIsNone) {
  CListCtrlUDL view(&list_, &resources_);
  view.SetUp(780);
  view.resize(420, 600);
  view.show();
  view.Fill();
  int spring = -1;
  for (int row = 0; row < list_.row_count(); ++row) {
    if (list_.rows()[row].path == Path("SPRING.usd")) spring = row;
  }
  ASSERT_GE(spring, 0);
  const catalog::CatalogEntry* entry = catalog_.GetEntry(Path("SPRING.usd"));
  ASSERT_FALSE(entry->tip.empty());
  QString expected = QString::fromStdString(entry->title + "\nSPRING.usd\n" + entry->tip);
  // The catalog's tip separates lines with CR LF, while the view's text is expected with plain
  // line feeds.
  expected.replace("\r\n", "\n");
  EXPECT_EQ(view.TipAt(view.GeometryOfRow(spring).row.center()), expected);
  // Two pixels above the lower edge of the viewport. This works only while the rows end before it,
  // so more sample layouts may need a taller view.
  EXPECT_EQ(view.TipAt(QPoint(10, view.viewport()->height() - 2)), "");
}

TEST(LayoutListFocusTest, AClickGivesAListTheFocusDeselectsTheOtherAndUpdatesTheButtons) {
  ui_testing::AppFixture fixture;
  testing_support::TempDir dir;
  fs::copy(LAYOUTDESK_SOURCE_DIR "/resources/samples", dir.host() / "L", fs::copy_options::recursive);
  ui::CLayoutDeskDlg window(&fixture.app);
  ASSERT_TRUE(window.Open());
  // Copying a single file does not create its parent folders, so layoutdesk/UDL has to exist by
  // this point, after the window was opened.
  fs::copy(LAYOUTDESK_SOURCE_DIR "/resources/samples/SPRING.usd",
           fixture.settings.data_home() / "layoutdesk/UDL/SPRING.usd");
  // Without the recursive option only the files directly inside the folder are copied.
  fs::copy(LAYOUTDESK_SOURCE_DIR "/resources/samples/SPRING", fixture.settings.data_home() / "layoutdesk/UDL/SPRING");
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  ASSERT_TRUE(window.tree()->SelectFolder(dir.system() + "\\L"));
  // The target files were copied after the window opened; both lists are checked after this
  // refresh, before any click.
  window.RunCommand(ui::kCommandRefresh);
  ASSERT_GE(window.local_list()->list()->row_count(), 1);
  ASSERT_EQ(window.target_list()->list()->row_count(), 1);

  auto click_first_row = [](CListCtrlUDL* view) {
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->GeometryOfRow(0).row.center());
  };
  // The target list is clicked first so that the later click on the local list has a selection to
  // clear.
  click_first_row(window.target_list());
  EXPECT_EQ(window.focused_list(), ops::FocusedList::kTarget);
  EXPECT_TRUE(window.target_list()->list()->IsSelected(0));
  EXPECT_TRUE(window.button(1007)->isEnabled());   // move back from the target
  EXPECT_FALSE(window.button(1002)->isEnabled());  // add needs the local list

  click_first_row(window.local_list());
  EXPECT_EQ(window.focused_list(), ops::FocusedList::kLocal);
  EXPECT_TRUE(window.local_list()->list()->IsSelected(0));
  EXPECT_TRUE(window.target_list()->list()->SelectedRows().empty());
  // The selection is recorded both in the list and in Qt's selection model, and both must be
  // cleared or the view would show a row that commands do not act on.
  EXPECT_TRUE(window.target_list()->selectionModel()->selectedRows().isEmpty());
  EXPECT_TRUE(window.button(1002)->isEnabled());
  EXPECT_FALSE(window.button(1007)->isEnabled());
}

}  // namespace
