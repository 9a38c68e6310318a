// SPDX-License-Identifier: Apache-2.0
// Drag and drop on the main window: which command a drop runs, the files a
// drag offers a file manager, and drops that run the commands, driven with
// synthetic drag events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "tests/support/temp_dir.h"
#include "tests/ui/ui_test_support.h"
#include "ui/windows/drop_controller.h"
#include "ui/windows/main_window.h"

namespace {

namespace fs = std::filesystem;
using ui::CDropController;
using ui::DropCommand;
using ui::DropSite;

// Builds what a file manager offers: file URLs and nothing that marks them as rows of one of the
// window's lists. The paths need not exist, since only URLs are made from them.
std::unique_ptr<QMimeData> FilesMime(const std::vector<fs::path>& files) {
  auto mime = std::make_unique<QMimeData>();
  QList<QUrl> urls;
  for (const fs::path& file : files)
    urls << QUrl::fromLocalFile(QString::fromStdString(file.string()));
  mime->setUrls(urls);
  return mime;
}

// Decide() is called directly, without a window, on the three things it depends on: the data
// dragged, the place it is dropped and the modifier keys.
TEST(DropControllerTest, TheSourceTheSiteAndShiftChooseTheCommand) {
  // Both row drags carry the same path, so only the list recorded as their source can lead to
  // different commands.
  const auto local = CDropController::RowsMime(DropSite::kLocalList, {"C:\\A.usd"});
  const auto target = CDropController::RowsMime(DropSite::kTargetList, {"C:\\A.usd"});
  const auto files = FilesMime({"/tmp/x/A.usd"});
  // Left empty: with neither rows nor URLs in it, no command applies.
  const QMimeData text;
  struct Case {
    const QMimeData* mime;
    DropSite site;
    Qt::KeyboardModifiers modifiers;
    DropCommand expected;
  } cases[] = {
      {local.get(), DropSite::kTargetList, Qt::NoModifier, DropCommand::kAdd},
      {local.get(), DropSite::kTargetList, Qt::ShiftModifier, DropCommand::kCopyToTarget},
      {local.get(), DropSite::kLocalList, Qt::NoModifier, DropCommand::kNone},
      {local.get(), DropSite::kTreeFolder, Qt::NoModifier, DropCommand::kNone},
      {target.get(), DropSite::kLocalList, Qt::NoModifier, DropCommand::kMoveFromTarget},
      {target.get(), DropSite::kTreeFolder, Qt::NoModifier, DropCommand::kMoveFromTarget},
      {target.get(), DropSite::kTreeFolder, Qt::ShiftModifier, DropCommand::kCopyFromTarget},
      {target.get(), DropSite::kTargetList, Qt::NoModifier, DropCommand::kNone},
      {files.get(), DropSite::kTargetList, Qt::NoModifier, DropCommand::kCopyFiles},
      {&text, DropSite::kTargetList, Qt::NoModifier, DropCommand::kNone},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CDropController::Decide(*c.mime, c.site, c.modifiers), c.expected)
        << "site " << static_cast<int>(c.site) << ", expected " << static_cast<int>(c.expected);
  }
}

// The samples in a folder of their own on the left, the library empty on
// the right.
class DragDropTest : public testing::Test {
 protected:
  // The folders are made before the window opens, so the tree finds them on its first reading. The
  // refresh then lists L, and the last check makes sure the library starts empty, since the tests
  // count its rows.
  void SetUp() override {
    // The tests work on a copy because adding takes files out of their folder; the recursive
    // option brings the relation folders along.
    fs::copy(LAYOUTDESK_SOURCE_DIR "/resources/samples", dir_.host() / "L",
             fs::copy_options::recursive);
    fs::create_directory(dir_.host() / "M");
    fs::create_directory(dir_.host() / "N");
    ASSERT_TRUE(window_.Open());
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    ASSERT_TRUE(window_.tree()->SelectFolder(dir_.system() + "\\L"));
    window_.RunCommand(ui::kCommandRefresh);
    ASSERT_EQ(window_.target_list()->list()->row_count(), 0);
  }

  // Where the layouts of the target list lie in these tests: below the fixture's own
  // $XDG_DATA_HOME, so each test has a library to itself.
  fs::path library() const { return fixture_.settings.data_home() / "layoutdesk/UDL"; }

  // Rows hold full system paths. The backslash in front of the name makes it match a whole last
  // component, so "CARD.usd" does not find "POSTCARD.usd".
  int RowOf(ui::CListCtrlUDL* list, const std::string& name) const {
    const auto& rows = list->list()->rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].path.ends_with("\\" + name)) return static_cast<int>(i);
    }
    // ADD_FAILURE records the failure and goes on; the ASSERT macros return without a value and so
    // cannot be used in a function that returns an int.
    ADD_FAILURE() << name << " is not listed";
    return 0;
  }

  // Drags `mime` over `viewport` at `pos` and drops it there; returns
  // whether the drag was accepted and what the indicator said meanwhile.
  std::pair<bool, QString> DragAndDrop(QWidget* viewport, const QMimeData& mime, QPoint pos,
                                       Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // The enter makes the viewport the drag's current target, which the
    // move and the drop then go to.
    QDragEnterEvent enter(pos, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, modifiers);
    // sendEvent() delivers the event before it returns, so events on the stack are enough and
    // their results can be read straight afterwards.
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(pos, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, modifiers);
    QApplication::sendEvent(viewport, &move);
    // Read between the move and the drop, while the indicator still describes the drag.
    const QString indicator = window_.drops()->indicator();
    // A refused move ends the drag here, as Qt sends no drop to a widget that did not accept the
    // move.
    if (!move.isAccepted()) return {false, indicator};
    QDropEvent drop(pos, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, modifiers);
    QApplication::sendEvent(viewport, &drop);
    return {drop.isAccepted(), indicator};
  }

  // Declaration order matters: the window uses fixture_.app, so it comes last, is built after the
  // fixture and the folder, and is destroyed before them.
  ui_testing::AppFixture fixture_;
  testing_support::TempDir dir_;
  ui::CLayoutDeskDlg window_{&fixture_.app};
};

TEST_F(DragDropTest, LocalRowsDroppedOnTheTargetAreAddedAndTheirDragOffersTheirFiles) {
  ui::CListCtrlUDL* local = window_.local_list();
  // The row is selected as well as named in the data, as it would be when a user starts the drag.
  local->list()->SetSelected(RowOf(local, "SPRING.usd"), true);
  const auto mime = CDropController::RowsMime(
      DropSite::kLocalList, {local->list()->rows()[RowOf(local, "SPRING.usd")].path});
  // A file manager gets the document and its relation folder.
  QStringList offered;
  for (const QUrl& url : mime->urls()) offered << QFileInfo(url.toLocalFile()).fileName();
  EXPECT_EQ(offered, QStringList({"SPRING.usd", "SPRING"}));

  // No modifier is held, so this drop is an add; with Shift the same drag would be a copy.
  const auto [accepted, indicator] =
      DragAndDrop(window_.target_list()->viewport(), *mime, QPoint(20, 20));
  EXPECT_TRUE(accepted);
  EXPECT_EQ(indicator.toStdString(), fixture_.Text("DROP_ADD"));
  EXPECT_TRUE(fs::exists(library() / "SPRING.usd"));
  EXPECT_FALSE(fs::exists(dir_.host() / "L/SPRING.usd")) << "Add takes the layout from its folder";
  EXPECT_EQ(window_.target_list()->list()->row_count(), 1);
  // The text after << is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(fixture_.presenter.shown().empty()) << fixture_.presenter.shown().front().text;
}

TEST_F(DragDropTest, TargetRowsDroppedOnATreeFolderMoveThereAndWithShiftOnTheListAreCopied) {
  // Relies on the library folder existing once SetUp has opened the window, because fs::copy does
  // not create missing parents.
  fs::copy(LAYOUTDESK_SOURCE_DIR "/resources/samples/POSTCARD.usd", library() / "POSTCARD.usd");
  fs::copy(LAYOUTDESK_SOURCE_DIR "/resources/samples/POSTCARD", library() / "POSTCARD");
  // The files were put there without the window's help, so its list has to be read again.
  window_.RunCommand(ui::kCommandRefresh);
  ASSERT_EQ(window_.target_list()->list()->row_count(), 1);
  // Copied rather than referenced, since the commands below may rebuild the rows.
  const std::string row = window_.target_list()->list()->rows()[0].path;
  window_.target_list()->list()->SetSelected(0, true);
  // One set of data serves both drags: the first only copies, so the path is still valid for the
  // second.
  const auto mime = CDropController::RowsMime(DropSite::kTargetList, {row});

  // With Shift onto the local list (of folder M): a copy, the library keeps
  // its layout.
  ASSERT_TRUE(window_.tree()->SelectFolder(dir_.system() + "\\M"));
  // Not const, because the second drag assigns its results to the same two names.
  auto [accepted, indicator] =
      DragAndDrop(window_.local_list()->viewport(), *mime, QPoint(20, 20), Qt::ShiftModifier);
  EXPECT_TRUE(accepted);
  EXPECT_EQ(indicator.toStdString(), fixture_.Text("DROP_COPY_FROM_TARGET"));
  EXPECT_TRUE(fs::exists(library() / "POSTCARD.usd"));
  EXPECT_TRUE(fs::exists(dir_.host() / "M/POSTCARD.fdp")) << "copied as a package";
  EXPECT_TRUE(fixture_.presenter.shown().empty()) << fixture_.presenter.shown().front().text;

  // Onto folder N of the tree: a move there.
  ASSERT_TRUE(window_.tree()->SelectFolder(dir_.system() + "\\N"));
  // N is selected only to get hold of its item. The selection then goes back to L, so the last
  // check can tell that the drop itself brought the tree to N.
  QTreeWidgetItem* item = window_.tree()->currentItem();
  ASSERT_TRUE(window_.tree()->SelectFolder(dir_.system() + "\\L"));
  // visualItemRect() is in viewport coordinates, which is what the drag events need.
  const QPoint on_n = window_.tree()->visualItemRect(item).center();
  window_.target_list()->list()->SetSelected(0, true);
  std::tie(accepted, indicator) = DragAndDrop(window_.tree()->viewport(), *mime, on_n);
  EXPECT_TRUE(accepted);
  EXPECT_EQ(indicator.toStdString(), fixture_.Text("DROP_MOVE"));
  EXPECT_TRUE(fs::exists(dir_.host() / "N/POSTCARD.fdp"));
  // Unlike the copy with Shift, the move takes the layout out of the library.
  EXPECT_FALSE(fs::exists(library() / "POSTCARD.usd"));
  EXPECT_EQ(window_.tree()->GetSelectedFolder(), dir_.system() + "\\N");
}

// Files from outside are handled as one set: a single file that is not a layout stops the whole
// drop, with one message naming it.
TEST_F(DragDropTest, FilesFromAFileManagerAreCopiedToTheTargetUnlessOneIsUnknown) {
  const fs::path outside = dir_.host() / "OUT";
  fs::create_directory(outside);
  fs::copy(LAYOUTDESK_SOURCE_DIR "/resources/samples/ALBUM.usd", outside / "ALBUM.usd");
  fs::copy(LAYOUTDESK_SOURCE_DIR "/resources/samples/ALBUM", outside / "ALBUM");
  std::ofstream(outside / "notes.txt") << "not a layout";

  const auto mixed = FilesMime({outside / "ALBUM.usd", outside / "notes.txt"});
  // The drop counts as accepted even though nothing is copied: the refusal comes as a message box,
  // not as a rejected event.
  EXPECT_TRUE(DragAndDrop(window_.target_list()->viewport(), *mixed, QPoint(20, 20)).first);
  ASSERT_EQ(fixture_.presenter.shown().size(), 1u);
  EXPECT_NE(fixture_.presenter.shown()[0].text.find("notes.txt"), std::string::npos);
  EXPECT_FALSE(fs::exists(library() / "ALBUM.usd")) << "nothing is copied";
  // Cleared so that the last check sees only the boxes of the second drop.
  fixture_.presenter.ClearShown();

  // Only the document is named; its relation folder is expected to come along by itself.
  const auto layouts = FilesMime({outside / "ALBUM.usd"});
  const auto [accepted, indicator] =
      DragAndDrop(window_.target_list()->viewport(), *layouts, QPoint(20, 20));
  EXPECT_TRUE(accepted);
  EXPECT_EQ(indicator.toStdString(), fixture_.Text("DROP_COPY_FILES"));
  EXPECT_TRUE(fs::exists(library() / "ALBUM.usd"));
  EXPECT_TRUE(fs::exists(library() / "ALBUM"));
  // The originals stay where they were, unlike with rows of the local list dropped without Shift.
  EXPECT_TRUE(fs::exists(outside / "ALBUM.usd"));
  EXPECT_TRUE(fixture_.presenter.shown().empty()) << fixture_.presenter.shown().front().text;
}

}  // namespace
