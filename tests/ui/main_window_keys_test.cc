// SPDX-License-Identifier: Apache-2.0
// The main window driven from the keyboard and the mouse: the Edit menu and
// the lists' menu, the keys of the commands, opening a layout, Tab.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "tests/support/temp_dir.h"
#include "tests/ui/ui_test_support.h"
#include "ui/windows/main_window.h"
#include "ui/windows/name_dialog.h"

namespace {

namespace fs = std::filesystem;
using ui::CLayoutDeskDlg;
using ui::CListCtrlUDL;

// The samples in a folder of their own on the left, one layout in the
// library on the right, the window shown and active.
class MainWindowKeysTest : public testing::Test {
 protected:
  void SetUp() override {
    // The tests work on copies in a temporary folder, so a command that renames or deletes cannot
    // touch the samples in the source tree.
    fs::copy(LAYOUTDESK_SOURCE_DIR "/resources/samples", dir_.host() / "L",
             fs::copy_options::recursive);
    // Open() creates the library folder. It has to run before the two copies into the library
    // below, because fs::copy does not make missing parent folders.
    ASSERT_TRUE(window_.Open());
    const fs::path library = fixture_.settings.data_home() / "layoutdesk/UDL";
    fs::copy(LAYOUTDESK_SOURCE_DIR "/resources/samples/SPRING.usd", library / "SPRING.usd");
    fs::copy(LAYOUTDESK_SOURCE_DIR "/resources/samples/SPRING", library / "SPRING");
    window_.show();
    window_.activateWindow();
    // Shortcuts and focus changes need an active window. A fatal failure here keeps the test body
    // from running on keys that would go nowhere.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    ASSERT_TRUE(window_.tree()->SelectFolder(local()));
    // The layout went into the library after Open(), so the lists are read again here. The folder
    // is selected first because a refresh keeps the selected folder.
    window_.RunCommand(ui::kCommandRefresh);
    // The tests click local rows 0, 1 and 2 and target row 0. These two checks guarantee that
    // those rows exist.
    ASSERT_GE(window_.local_list()->list()->row_count(), 3);
    ASSERT_EQ(window_.target_list()->list()->row_count(), 1);
  }

  // The same folder as dir_.host() / "L", written as the program writes paths, with a backslash.
  std::string local() const { return dir_.system() + "\\L"; }

  // Clicks the middle of a row. The event goes to the viewport, since that is the widget that
  // receives a scroll area's mouse input and whose coordinates GeometryOfRow() uses.
  static void ClickRow(CListCtrlUDL* list, int row,
                       Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                       Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(list->viewport(), button, modifiers, list->GeometryOfRow(row).row.center());
  }

  // Each Edit item is enabled exactly when its button is.
  void ExpectItemsFollowButtons(const char* when) {
    // Command ids beside the ids of their buttons. Select All and Refresh have keys but no button
    // in this table.
    const std::pair<int, int> pairs[] = {
        {ui::kCommandMakeFolder, 1005}, {ui::kCommandMove, 1007},   {ui::kCommandAdd, 1002},
        {ui::kCommandCopy, 1010},       {ui::kCommandDelete, 1003}, {ui::kCommandRename, 1008},
    };
    for (const auto& [command, button] : pairs) {
      EXPECT_EQ(window_.CommandAction(command)->isEnabled(), window_.button(button)->isEnabled())
          << when << ": command " << command;
    }
  }

  ui_testing::AppFixture fixture_;
  testing_support::TempDir dir_;
  // Declared last because it holds a pointer to fixture_.app: members are destroyed in reverse
  // order, so the window goes before the app it uses.
  CLayoutDeskDlg window_{&fixture_.app};
};

TEST_F(MainWindowKeysTest, EditItemsShowTheirKeysAndAreEnabledByTheButtonRuleInEveryState) {
  const std::pair<int, QKeySequence> keys[] = {
      {ui::kCommandDelete, QKeySequence(Qt::Key_Delete)},
      {ui::kCommandRename, QKeySequence(Qt::Key_F2)},
      {ui::kCommandMakeFolder, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N)},
      {ui::kCommandSelectAll, QKeySequence(Qt::CTRL | Qt::Key_A)},
      {ui::kCommandRefresh, QKeySequence(Qt::Key_F5)},
  };
  for (const auto& [command, key] : keys)
    EXPECT_EQ(window_.CommandAction(command)->shortcut(), key) << command;

  ExpectItemsFollowButtons("nothing selected");
  // The comparison above would also pass if an item and its button were wrong together, so each
  // state pins one item to a fixed value as well.
  EXPECT_FALSE(window_.CommandAction(ui::kCommandDelete)->isEnabled());
  ClickRow(window_.local_list(), 0);
  ExpectItemsFollowButtons("one local row");
  EXPECT_TRUE(window_.CommandAction(ui::kCommandAdd)->isEnabled());
  // Ctrl adds row 1 to row 0 instead of replacing it. With two rows selected there is no single
  // layout to rename.
  ClickRow(window_.local_list(), 1, Qt::ControlModifier);
  ExpectItemsFollowButtons("two local rows");
  EXPECT_FALSE(window_.CommandAction(ui::kCommandRename)->isEnabled());
  ClickRow(window_.target_list(), 0);
  ExpectItemsFollowButtons("one target row");
  EXPECT_TRUE(window_.CommandAction(ui::kCommandMove)->isEnabled());

  // A right click on a local row selects it and opens the same items.
  QList<QAction*> shown;
  // Queued before the menu is opened: it has to fire while the menu is up, note the actions and
  // close the menu, so that `shown` is filled by the time sendEvent() returns below.
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // A failure leaves just the lambda. `shown` then stays empty and the contains() checks below
    // fail too.
    ASSERT_NE(menu, nullptr);
    shown = menu->actions();
    ExpectItemsFollowButtons("after the right click");
    menu->close();
  });
  CListCtrlUDL* list = window_.local_list();
  const QPoint at = list->GeometryOfRow(2).row.center();
  QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::NoModifier, at);
  // QTest's right click sends a press and a release but no context menu event, so the test sends
  // that event itself, at the same point.
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
  QApplication::sendEvent(list->viewport(), &event);
  // Compares pointers: the menu must hold the very QAction objects of the Edit menu, which is why
  // their enabled state needs no second check.
  EXPECT_TRUE(shown.contains(window_.CommandAction(ui::kCommandAdd)));
  EXPECT_TRUE(shown.contains(window_.CommandAction(ui::kCommandMakeFolder)));
  // The target row was selected until now. The right click must move the active list to the left
  // and clear the right one, besides selecting row 2.
  EXPECT_EQ(window_.focused_list(), ops::FocusedList::kLocal);
  EXPECT_EQ(list->list()->SelectedRows(), std::vector<int>{2});
  EXPECT_TRUE(window_.target_list()->list()->SelectedRows().empty());
}

TEST_F(MainWindowKeysTest, KeysRunTheCommandsWithTheirQuestionsAndRowKeysActOnlyInAList) {
  CListCtrlUDL* list = window_.local_list();
  ClickRow(list, 0);
  const std::string first = list->list()->rows()[0].path;

  // Delete in the folder tree leaves the layouts alone.
  window_.tree()->setFocus();
  // Row 0 of the list is still selected, so a Delete key that worked across the whole window would
  // ask its question here.
  QTest::keyClick(window_.tree(), Qt::Key_Delete);
  EXPECT_TRUE(fixture_.presenter.texts().empty());

  // Delete in the list asks first; No keeps the layout.
  fixture_.presenter.SetAnswers({app::MessageResult::kNo});
  // The answer is set before the key press because the question is asked and answered inside
  // keyClick().
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Delete);
  ASSERT_EQ(fixture_.presenter.texts().size(), 1u);
  EXPECT_EQ(fixture_.presenter.texts()[0], fixture_.Text("MSG_DELETE"));
  // `first` is a program path with backslashes, so its file name is cut out and joined to the host
  // folder: "...\L\X.usd" becomes "X.usd" under L.
  EXPECT_TRUE(fs::exists(dir_.host() / "L" / fs::path(first.substr(first.rfind('\\') + 1))));
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));

  // F2 and Ctrl+Shift+N ask for a name; the name dialog says which.
  std::vector<QString> titles;
  for (auto [key, modifiers] :
       {std::pair{Qt::Key_F2, Qt::KeyboardModifiers(Qt::NoModifier)},
        std::pair{Qt::Key_N, Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier)}}) {
    // Set up before the key press, since the dialog is modal and holds up keyClick() until it
    // closes. Rejecting it means that no name is given and the rows stay as they are for the next
    // steps.
    ui_testing::WhenModalShown([&](QWidget* modal) {
      auto* dialog = qobject_cast<ui::CNameDlg*>(modal);
      ASSERT_NE(dialog, nullptr);
      titles.push_back(dialog->windowTitle());
      dialog->reject();
    });
    QTest::keyClick(list, key, modifiers);
    window_.activateWindow();  // the closed dialog leaves no window active offscreen
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  }
  // The order matters: the first title belongs to F2, the second to Ctrl+Shift+N.
  EXPECT_EQ(titles,
            (std::vector<QString>{QString::fromStdString(fixture_.Text("TITLE_CHANGE_NAME")),
                                  QString::fromStdString(fixture_.Text("TITLE_FOLDER_MAKE"))}));

  // Ctrl+A in the target list selects all of it and nothing on the left.
  ClickRow(window_.target_list(), 0);
  // The selection ends up on the left, and setFocus() then moves just the keyboard to the target.
  // Ctrl+A must follow the focus, not the list that has the selection.
  ClickRow(list, 1);
  window_.target_list()->setFocus();
  QTest::keyClick(window_.target_list(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(window_.target_list()->list()->SelectedRows(), std::vector<int>{0});
  EXPECT_TRUE(list->list()->SelectedRows().empty());
  // The selection is held both by list() and by Qt's selection model. Both are checked, because
  // the view would show rows as selected that commands no longer act on if they drifted apart.
  EXPECT_TRUE(list->selectionModel()->selectedRows().isEmpty());
  EXPECT_TRUE(window_.button(1007)->isEnabled());
  // The same in the other direction. Setup ensures at least three local rows, so selecting all
  // differs from the single row clicked before.
  list->setFocus();
  QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(static_cast<int>(list->list()->SelectedRows().size()), list->list()->row_count());
  EXPECT_EQ(list->selectionModel()->selectedRows().size(), list->list()->row_count());
  EXPECT_TRUE(window_.target_list()->list()->SelectedRows().empty());
}

TEST_F(MainWindowKeysTest, EnterAndADoubleClickOpenTheRowAndTheWindowStaysOpen) {
  // Connected before any input, as a spy records just the signals sent after it is made. The first
  // argument of layoutOpened is the path of the layout.
  QSignalSpy opened(&window_, &CLayoutDeskDlg::layoutOpened);
  CListCtrlUDL* list = window_.local_list();
  ClickRow(list, 1);
  QTest::keyClick(list, Qt::Key_Return);
  // Local row 1 is still selected from before, so this also shows that a double click opens the
  // row under the mouse in its own list.
  QTest::mouseDClick(window_.target_list()->viewport(), Qt::LeftButton, Qt::NoModifier,
                     window_.target_list()->GeometryOfRow(0).row.center());
  ASSERT_EQ(opened.size(), 2);
  EXPECT_EQ(opened[0][0].toString().toStdString(), list->list()->rows()[1].path);
  EXPECT_EQ(opened[1][0].toString().toStdString(), window_.target_list()->list()->rows()[0].path);
  // Enter in a QDialog normally goes to the default button, which could close the window.
  EXPECT_TRUE(window_.isVisible());
}

TEST_F(MainWindowKeysTest,
       TabReachesEveryEnabledControlInOrderShowingTheFocusAndKeepsTheSelection) {
  CListCtrlUDL* list = window_.local_list();
  ClickRow(list, 1);
  // Eight Tabs lead from the tree through the other controls and back to it, so the order is
  // checked as a full circle.
  window_.tree()->setFocus(Qt::TabFocusReason);
  // Move acts on the target's selection: with a local row selected it is
  // disabled and skipped.
  const std::vector<QWidget*> expected = {window_.button(1005),  list,
                                          window_.button(1002),  window_.button(1010),
                                          window_.button(1003),  window_.button(1008),
                                          window_.target_list(), window_.tree()};
  std::vector<QWidget*> reached;
  QWidget* previous = window_.tree();
  // Taken while the control has the focus. After the next Tab the same control is drawn again and
  // must differ.
  QImage previous_focused = previous->grab().toImage();
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // The key goes to whichever control has the focus now, so the loop follows the real chain even
    // where it departs from `expected`.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* now = QApplication::focusWidget();
    reached.push_back(now);
    // The focus shows: the control left looks different without it.
    EXPECT_NE(previous->grab().toImage(), previous_focused) << "control " << i;
    previous = now;
    previous_focused = now->grab().toImage();
    // Tab passes through the target list on its way, and merely arriving there must not move the
    // selection.
    EXPECT_EQ(list->list()->SelectedRows(), std::vector<int>{1}) << "control " << i;
  }
  EXPECT_EQ(reached, expected);

  // A click in the list Tab went to takes the selection there, even on no row.
  window_.target_list()->setFocus(Qt::TabFocusReason);
  // The target has one row, one kRowHeight high, so a point three row heights down lies on empty
  // space below it.
  QTest::mouseClick(window_.target_list()->viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(20, 3 * ui::kRowHeight));
  EXPECT_EQ(window_.focused_list(), ops::FocusedList::kTarget);
  EXPECT_TRUE(list->list()->SelectedRows().empty());

  // So does Space on the focus row of a list reached by Tab.
  ClickRow(list, 1);
  // The click put the selection back on the left and Tab focus leaves it there, so the change
  // checked below comes from Space.
  window_.target_list()->setFocus(Qt::TabFocusReason);
  QTest::keyClick(window_.target_list(), Qt::Key_Space);
  EXPECT_EQ(window_.target_list()->list()->SelectedRows(), std::vector<int>{0});
  EXPECT_EQ(window_.focused_list(), ops::FocusedList::kTarget);
  EXPECT_TRUE(list->list()->SelectedRows().empty());
  // The buttons follow the move: Move acts on the target's row, while Add needs a local row and
  // has none now.
  EXPECT_TRUE(window_.button(1007)->isEnabled());
  EXPECT_FALSE(window_.button(1002)->isEnabled());
}

TEST_F(MainWindowKeysTest, AssistiveToolsSeeAWindowNamedControlsAndRowsInWords) {
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&window_);
  ASSERT_NE(window, nullptr);
  // A QDialog reports the Dialog role by default; the main window must present itself as an
  // ordinary window.
  EXPECT_EQ(window->role(), QAccessible::Window);
  // The tree and the lists take their names from the text table, while the buttons' names are
  // fixed English words.
  const std::pair<QWidget*, std::string> names[] = {
      {window_.tree(), fixture_.Text("TITLE_FOLDER_TREE")},
      {window_.local_list(), fixture_.Text("TITLE_UDLLIT1")},
      {window_.target_list(), fixture_.Text("TITLE_UDLLIT2")},
      {window_.button(1005), "New folder"},
      {window_.button(1007), "Move to the selected folder"},
      {window_.button(1002), "Add to the target"},
      {window_.button(1010), "Copy"},
      {window_.button(1003), "Delete"},
      {window_.button(1008), "Rename"},
  };
  for (const auto& [widget, name] : names) {
    QAccessibleInterface* control = QAccessible::queryAccessibleInterface(widget);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->text(QAccessible::Name).toStdString(), name);
  }

  // The target's one row: the library's SPRING.
  QAccessibleInterface* target = QAccessible::queryAccessibleInterface(window_.target_list());
  ASSERT_NE(target->tableInterface(), nullptr);
  // Row 0, column 1, the title column. This one cell's name must carry the title, the file name
  // and the paper, so that a reader hears the row as a whole.
  QAccessibleInterface* cell = target->tableInterface()->cellAt(0, 1);
  ASSERT_NE(cell, nullptr);
  const catalog::CatalogEntry* entry = window_.target_list()->layout_model()->EntryAt(0);
  ASSERT_NE(entry, nullptr);
  const QString text = cell->text(QAccessible::Name);
  // The tip's first line: "A\r\nB" gives "A", and a tip without a line break is taken whole.
  const std::string first_paper = entry->tip.substr(0, entry->tip.find("\r\n"));
  // contains() is true for an empty string, so an empty part would make the check below pass
  // without proving anything.
  ASSERT_FALSE(first_paper.empty());
  for (const std::string& part : {entry->title, std::string("SPRING.usd"), first_paper}) {
    EXPECT_TRUE(text.contains(QString::fromStdString(part)))
        << text.toStdString() << " lacks " << part;
  }
}

}  // namespace
