// SPDX-License-Identifier: Apache-2.0
// CLayoutDeskDlg: the program's main window.
//
// A resizable dialog run modally for the whole run: the folder tree on the
// left, the local list (the layouts of the selected folder), a column of
// command buttons and the target list (the layouts of the target folder)
// on the right, under a menu bar. It keeps the controls where the layout
// rules put them at any size, follows the tree's selection, changes the
// target, sorts and refreshes the lists, and when it closes hands its
// position back to the application object.
#ifndef LAYOUTDESK_UI_WINDOWS_MAIN_WINDOW_H_
#define LAYOUTDESK_UI_WINDOWS_MAIN_WINDOW_H_

#include <QAction>
#include <QDialog>
#include <QFont>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QToolButton>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/layout_desk_app.h"
#include "catalog/catalog.h"
#include "catalog/layout_list.h"
#include "ops/buttons.h"
#include "ops/maintenance.h"
#include "ui/windows/folder_tree.h"
#include "ui/windows/icons.h"
#include "ui/windows/layout_list_view.h"
#include "ui/windows/list_resources.h"
#include "ui/windows/main_window_geometry.h"
#include "ui/windows/selected_folder.h"
#include "ui/windows/window_user_port.h"

namespace ui {

class CCardWatch;
class MainClientArea;
class PaneDivider;
class CPreviewPane;
class CDropController;
enum class DropCommand;

// The width of the preview pane beside the lists, when it is shown.
inline constexpr int kPreviewWidth = 320;

// Menu commands, by their identifiers.
enum MainCommand {
  kCommandExit = 151,
  kCommandAbout = 152,
  kCommandRefresh = 153,
  kCommandTargetPv = 154,
  kCommandTargetMemoryCard = 155,
  kCommandSortTitle = 156,
  kCommandSortPaper = 157,
  kCommandSortClassification = 159,
  kCommandTargetDsc = 160,
  kCommandManual = 161,
  // The Edit menu: the six commands of the buttons, and select all.
  kCommandAdd = 162,
  kCommandCopy = 163,
  kCommandMove = 164,
  kCommandDelete = 165,
  kCommandRename = 166,
  kCommandMakeFolder = 167,
  kCommandSelectAll = 168,
};

class CLayoutDeskDlg : public QDialog {
  Q_OBJECT
 public:
  // `app` (not owned) must outlive the window.
  explicit CLayoutDeskDlg(app::CLayoutDeskApp* app, QWidget* parent = nullptr);
  ~CLayoutDeskDlg() override;

  // When Open() fills the lists: at once, or once the window has been
  // painted for the first time (the program's start: the window appears at
  // once whatever the size of the folders, and the lists fill after, with
  // input dropped as during any fill).
  enum class ListFill { kInOpen, kAfterFirstPaint };

  // The opening sequence: the layout library folder (result -1 when it
  // cannot be made), texts, icons, the tree and the lists (as `fill` says),
  // then the window's place. Returns false when the window must end at once.
  bool Open(ListFill fill = ListFill::kInOpen);
  // Whether the lists still wait for the first paint to be filled.
  bool lists_pending() const { return lists_pending_; }
  // Runs `action` once the lists have been filled by the opening: at once
  // when they have.
  void WhenListsFilled(std::function<void()> action);

  // Runs the memory-card wizard with `compare_folder`; returns its result
  // (1 OK with the drive in `*drive`, 2 Cancel). Replaceable for tests.
  using WizardRunner = std::function<int(const std::string& compare_folder, std::string* drive)>;
  void SetWizardRunner(WizardRunner runner) { wizard_runner_ = std::move(runner); }

  // Runs a menu command as if it had been chosen.
  void RunCommand(int command);
  // Sets each menu item's enabled state and check mark by its update rule.
  void UpdateMenus();
  // The menu item of `command` (owned by the window).
  QAction* CommandAction(int command) const;

  // The layout of the client area, applied to the controls.
  void LayOut();
  MainWindowLayout CurrentLayout() const;
  // The client area (below the menu bar) holding the controls.
  QWidget* ClientArea() const;

  CFolderTreeCtrl* tree() const { return tree_; }
  CListCtrlUDL* local_list() const { return local_list_; }
  CListCtrlUDL* target_list() const { return target_list_; }
  catalog::Catalog& catalog() { return catalog_; }
  ListResources& list_resources() { return resources_; }
  // The list that last received the keyboard focus.
  ops::FocusedList focused_list() const { return maintenance_.focus(); }
  ops::Maintenance& maintenance() { return maintenance_; }

  // Runs a maintenance command (one of the buttons): input is dropped and
  // the wait cursor shown while it runs; afterwards the lists show what it
  // left and the buttons are updated. Nothing when a command already runs.
  void RunMaintenance(void (ops::Maintenance::*command)());
  QLabel* local_label() const { return local_label_; }
  QLabel* target_label() const { return target_label_; }
  // The dividers the user drags to share the width between the tree and
  // the local list, and between the two lists.
  QWidget* tree_divider() const;
  QWidget* list_divider() const;
  // The sizes the user gave the panes and columns (stored on closing).
  app::ViewSizes view_sizes() const;

  // The line below the target list: places taken and room left.
  QLabel* target_status() const { return target_status_; }
  QToolButton* button(int id) const;
  QProgressBar* progress_bar() const { return progress_; }
  // The text painted as the target caption.
  const QString& target_caption() const { return target_caption_; }
  // The folder the target list shows (no final backslash).
  std::string target_folder() const { return target_model_.FolderWithoutBackslash(); }
  // The folder the local list shows (no final backslash).
  std::string local_folder() const { return local_model_.FolderWithoutBackslash(); }
  // The folder the tree highlights, the local list shows and the commands
  // act on ("C:\" for a drive; empty for the computer).
  const std::string& selected_folder() const { return selection_.folder(); }

  // The thumbnail of the file `file_name` in the local list's folder (a
  // null image when it has none).
  QImage ThumbnailOf(const std::string& file_name);

  // The manual: "Manual\index.htm" beside the program, else in the
  // installed tree's share folder. Empty when neither exists.
  static std::string ManualPath();

  // Shows the manual page `path` (a system path) in the manual window, or
  // brings that window forward; says so when the page cannot be read.
  void ShowManual(const std::string& path);
  // The open manual window, or null.
  QWidget* manual_window() const { return manual_window_; }

  // The application object the window works for.
  app::CLayoutDeskApp& application() const { return *app_; }
  // Sets the texts above the target list by the target kind.
  void RefreshTargetTexts() { SetTargetTexts(); }
  // What tells the window that cards came or went (null until Open()).
  CCardWatch* card_watch() const { return card_watch_; }

  // Enables the command buttons, and the Edit menu's items of the same
  // commands, by the focused list's selection.
  void UpdateButtons();

  // The menu a right click on either list opens (the Edit menu's items).
  QMenu* context_menu() const { return context_menu_; }

  // Opens the layout of `row` in `list` (Enter or a double click on a row).
  // Every way of opening a layout comes here: it is announced and shown in
  // the preview pane, which opens if it was hidden.
  void OpenLayout(CListCtrlUDL* list, int row);

  // Shows or hides the preview pane (the View menu's item), kept in the
  // settings for the next start.
  void ShowPreview(bool show);
  CPreviewPane* preview_pane() const { return preview_; }
  // What takes drags and drops on the lists and the tree.
  CDropController* drops() const { return drops_; }

 signals:
  // A layout was opened (its system path).
  void layoutOpened(const QString& path);

 public:
  // The height of the label text in the bold font (h of the layout rules).
  int LabelTextHeight() const;

  // The placement of the stored window state on the primary screen's
  // available area, with the minimum size that area allows.
  void PlaceWindow();
  // Moves the shown window, frame and all, onto the available area when the
  // frame reaches off it.
  void FitFrameOnScreen();
  // Hands the window's place and the tree's folder back (what closing does).
  void StoreWindowState();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 public:
  // Ends the window with `result`, handing back its place first.
  void done(int result) override;


 private:
  friend class MainClientArea;
  friend class PaneDivider;
  void OnPainted();
  void FillLists();
  void BuildMenus();
  void BuildControls();
  void SetTexts();
  void SetTargetTexts();
  void OnTreeSelectionChanged();
  void Apply(SelectedFolder::Step step);
  bool HighlightSelectedFolder();
  void FillLocalList(const std::string& folder);
  void FillTargetList(const std::string& folder);
  void ChangeTarget(int command);
  void Sort(std::int32_t mode);
  void Refresh();
  void OpenManual();
  void ShowAbout();
  // Gives the commands to `list`, deselecting the other one.
  void OnListFocus(ops::FocusedList list);
  void OnSelectionEdited(ops::FocusedList list);
  void UpdateMakeFolderButton();
  void UpdateTargetStatus();
  // A divider dragged `dx` pixels from where its drag began.
  void DragDivider(PaneDivider* divider, int dx);
  void Stop(const char* key);
  // Runs the command of a drop (drop_controller.h) through the same commands
  // as the buttons: the rows, folder or files it names are first made the
  // selection the command acts on.
  void RunDrop(DropCommand command, const std::string& folder,
               const std::vector<std::string>& files);
  void WatchDrops();
  // Selects every row of the list with the keyboard focus.
  void SelectAllRows();
  void ShowContextMenu(CListCtrlUDL* list, const QPoint& pos);
  // After cards came or went: the tree's drives, the target list and texts.
  void FollowDrives();
  QRect AvailableArea() const;

  app::CLayoutDeskApp* app_;
  QFont normal_font_;
  QFont bold_font_;
  QMenuBar* menu_bar_ = nullptr;
  MainClientArea* client_ = nullptr;
  catalog::Catalog catalog_;
  ListResources resources_;
  catalog::LayoutList local_model_;
  catalog::LayoutList target_model_;
  SelectedFolder selection_;
  WindowUserPort port_;
  ops::Maintenance maintenance_;
  CFolderTreeCtrl* tree_ = nullptr;
  CListCtrlUDL* local_list_ = nullptr;
  CListCtrlUDL* target_list_ = nullptr;
  CPreviewPane* preview_ = nullptr;
  CDropController* drops_ = nullptr;
  QAction* preview_action_ = nullptr;
  QLabel* local_label_ = nullptr;
  QLabel* target_label_ = nullptr;
  QLabel* target_status_ = nullptr;
  PaneDivider* tree_divider_ = nullptr;
  PaneDivider* list_divider_ = nullptr;
  app::ViewSizes view_sizes_;
  QString target_caption_;
  QToolButton* make_folder_ = nullptr;
  QToolButton* move_ = nullptr;
  QToolButton* add_ = nullptr;
  QToolButton* copy_ = nullptr;
  QToolButton* delete_ = nullptr;
  QToolButton* rename_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QMenu* top_menus_[6] = {};
  QMenu* context_menu_ = nullptr;
  std::map<int, QAction*> actions_;
  std::map<QToolButton*, ButtonIconKind> button_kinds_;
  bool opened_ = false;
  bool painted_ = false;
  bool lists_pending_ = false;
  std::vector<std::function<void()>> when_lists_filled_;
  bool state_stored_ = false;
  WizardRunner wizard_runner_;
  QPointer<QWidget> manual_window_;
  CCardWatch* card_watch_ = nullptr;
};

}  // namespace ui

#endif  // LAYOUTDESK_UI_WINDOWS_MAIN_WINDOW_H_
