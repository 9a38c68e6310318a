// SPDX-License-Identifier: Apache-2.0
#include "ui/windows/main_window.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include "app/program_identity.h"
#include "ops/file_helpers.h"
#include "platform/code_page.h"
#include "platform/drive_table.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "platform/program_path.h"
#include "platform/shell_folders.h"
#include "platform/system_path_text.h"
#include "ui/windows/about_dialog.h"
#include "ui/windows/card_watch.h"
#include "ui/windows/command_scope.h"
#include "ui/windows/drop_controller.h"
#include "ui/windows/elide.h"
#include "ui/windows/first_start.h"
#include "ui/windows/icons.h"
#include "ui/windows/instance_activation.h"
#include "ui/windows/manual_window.h"
#include "ui/windows/memory_card_wizard.h"
#include "ui/windows/preview_pane.h"
#include "ui/windows/screen_fit.h"
#include "ui/windows/start_trace.h"
#include "ui/windows/system_text.h"
#include "ui/windows/target_status.h"

namespace ui {

// The client area below the menu bar. It paints the target caption, which
// has no control of its own, in the bold font.
class MainClientArea : public QWidget {
 public:
  explicit MainClientArea(CLayoutDeskDlg* window) : QWidget(window), window_(window) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    // The first paint starts the delayed filling of the lists, so the window is told of it from
    // here.
    window_->OnPainted();
    QPainter painter(this);
    const QRect rect = window_->CurrentLayout().target_caption;
    painter.setFont(window_->bold_font_);
    painter.setPen(palette().windowText().color());
    const QFontMetrics metrics(window_->bold_font_);
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     ElideAtWordBreak(window_->target_caption_, metrics, rect.width()));
  }

 private:
  CLayoutDeskDlg* window_;
};

// A strip between two panes that the user drags sideways to share the
// width between them (a splitter's handle over the window's own layout).
class PaneDivider : public QWidget {
 public:
  // The strip is a child of the client area, which must therefore exist before a divider is made.
  explicit PaneDivider(CLayoutDeskDlg* window) : QWidget(window->client_), window_(window) {
    setCursor(Qt::SplitHCursor);
  }

  // The sizes when the drag began.
  int start_tree = 0;
  int start_local = 0;

 protected:
  // Notes the pointer's place and both pane widths. DragDivider() adds the whole distance since
  // the press to these, so rounding in single steps does not add up.
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    // Global coordinates, because the strip moves along with the drag and positions relative to it
    // would shift too.
    press_x_ = event->globalPosition().toPoint().x();
    const MainWindowLayout layout = window_->CurrentLayout();
    start_tree = layout.tree.width();
    start_local = layout.local_list.width();
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (!(event->buttons() & Qt::LeftButton)) return;
    // The distance is counted from the press: pressed at 400, a move to 430 gives 30, and a move
    // back to 425 gives 25, not -5.
    window_->DragDivider(this, event->globalPosition().toPoint().x() - press_x_);
  }

 private:
  CLayoutDeskDlg* window_;
  int press_x_ = 0;
};

namespace {

// The main window is run as a dialog but is the program's window: assistive
// tools must present it as one (a dialog role makes them announce a
// passing question and look for its OK button).
QAccessibleInterface* MainWindowAccessible(const QString& class_name, QObject* object) {
  if (class_name != QLatin1String(CLayoutDeskDlg::staticMetaObject.className()) ||
      !object->isWidgetType()) {
    // Null leaves the object to the other factories and to Qt's own handling.
    return nullptr;
  }
  return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
}

// Gives the folder without a backslash at its end, a drive's root included: "C:\" becomes "C:".
// The trimming call is given 3 as its limit, so the root is handled apart.
std::string WithoutFinalBackslash(std::string path) {
  platform::TrimTrailingBackslashes(&path, 3);
  if (path.size() == 3 && path[1] == ':' && path.back() == '\\') path.pop_back();
  return path;
}

}  // namespace

CLayoutDeskDlg::CLayoutDeskDlg(app::CLayoutDeskApp* app, QWidget* parent)
    : QDialog(parent),
      app_(app),
      catalog_(*app),
      resources_(&catalog_),
      selection_([this](const std::string& folder) -> const char* {
        // The check answers with the key of the message to show, or null when the folder may be
        // listed. The target's folder is refused so that both lists never show the same one
        // through a choice in the tree.
        if (app_->IsReservedFolder(folder)) return "ERR_NOT_USE_FOLDER";
        if (SameSystemPath(folder, target_model_.FolderWithoutBackslash()))
          return "ERR_SELECT_SAME_FOLDER";
        return nullptr;
      }),
      port_(this),
      maintenance_(*app, catalog_, local_model_, target_model_, port_) {
  setSizeGripEnabled(false);
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                 Qt::WindowCloseButtonHint);
  // A static initialiser runs once in the program, so further windows do not install the factory
  // again.
  static const bool accessible_installed = [] {
    QAccessible::installFactory(MainWindowAccessible);
    return true;
  }();
  (void)accessible_installed;
  normal_font_ = QApplication::font();
  bold_font_ = normal_font_;
  bold_font_.setWeight(QFont::Bold);
  // The menus come first: BuildControls() gives the lists actions that BuildMenus() puts into
  // actions_.
  BuildMenus();
  BuildControls();
}

// Covers a window destroyed without passing through done(); after done() the state is already
// stored and this does nothing.
CLayoutDeskDlg::~CLayoutDeskDlg() { StoreWindowState(); }

// Creates the menus and their actions without texts, which SetTexts() fills in later. The order in
// top_menus_ must match the key list there.
void CLayoutDeskDlg::BuildMenus() {
  menu_bar_ = new QMenuBar(this);
  for (QMenu*& menu : top_menus_) menu = menu_bar_->addMenu(QString());
  QMenu* const file = top_menus_[0];
  QMenu* const edit = top_menus_[1];
  QMenu* const view = top_menus_[2];
  QMenu* const sort = top_menus_[3];
  QMenu* const target = top_menus_[4];
  QMenu* const help = top_menus_[5];
  // Registers the action under its command number and sends it through RunCommand(), so menu
  // items, shortcuts and drops obey the same checks.
  auto add = [this](QMenu* menu, int command) {
    QAction* action = menu->addAction(QString());
    action->setCheckable(command >= kCommandTargetPv && command <= kCommandTargetDsc &&
                         command != kCommandManual);
    connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
    actions_[command] = action;
    return action;
  };
  // A key that acts on the window wherever its focus is; or only while a
  // list has the focus, for the keys that act on the selected rows (Delete
  // in the folder tree must not delete layouts the user is not looking at).
  auto key = [this](QAction* action, const QKeySequence& sequence, bool in_lists) {
    action->setShortcut(sequence);
    action->setShortcutContext(in_lists ? Qt::WidgetShortcut : Qt::WindowShortcut);
    // A window-wide shortcut works through the window itself, so the action is added to it. The
    // keys meant for the lists get their widgets in BuildControls().
    if (!in_lists) addAction(action);
  };
  add(file, kCommandExit);
  key(add(edit, kCommandMakeFolder), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N), false);
  edit->addSeparator();
  add(edit, kCommandAdd);
  add(edit, kCommandMove);
  add(edit, kCommandCopy);
  key(add(edit, kCommandDelete), QKeySequence(Qt::Key_Delete), true);
  key(add(edit, kCommandRename), QKeySequence(Qt::Key_F2), true);
  edit->addSeparator();
  key(add(edit, kCommandSelectAll), QKeySequence(Qt::CTRL | Qt::Key_A), true);
  key(add(view, kCommandRefresh), QKeySequence(Qt::Key_F5), false);
  preview_action_ = view->addAction(QString());
  preview_action_->setCheckable(true);
  // Connected to toggled, not triggered, so setChecked() from code shows or hides the pane as
  // well. Where that is not wanted, as in Open(), the action's signals are blocked.
  connect(preview_action_, &QAction::toggled, this, &CLayoutDeskDlg::ShowPreview);
  add(sort, kCommandSortClassification);
  add(sort, kCommandSortTitle);
  add(sort, kCommandSortPaper);
  add(target, kCommandTargetPv);
  add(target, kCommandTargetMemoryCard);
  add(target, kCommandTargetDsc);
  add(help, kCommandManual);
  help->addSeparator();
  add(help, kCommandAbout);
  for (QMenu* menu : top_menus_) connect(menu, &QMenu::aboutToShow, this, &CLayoutDeskDlg::UpdateMenus);
  // The lists' menu holds the same items, so it shows the same keys and
  // follows the same enabling rule.
  context_menu_ = new QMenu(this);
  // A 0 in this list stands for a separator. The other numbers must have been added above, because
  // actions_[command] would otherwise insert a null action.
  for (int command :
       std::initializer_list<int>{kCommandAdd, kCommandMove, kCommandCopy, kCommandDelete,
                                  kCommandRename, 0, kCommandMakeFolder, 0, kCommandSelectAll}) {
    if (command == 0) {
      context_menu_->addSeparator();
    } else {
      context_menu_->addAction(actions_[command]);
    }
  }
}

// Creates the child widgets and connects them. The client area comes first as the parent of most
// others, and later siblings are stacked above earlier ones. Positions are left to LayOut() and
// texts to SetTexts().
void CLayoutDeskDlg::BuildControls() {
  client_ = new MainClientArea(this);
  // First, so that the buttons in the column between the lists lie above.
  tree_divider_ = new PaneDivider(this);
  list_divider_ = new PaneDivider(this);
  preview_ = new CPreviewPane(this);
  preview_->hide();
  tree_ = new CFolderTreeCtrl(client_);
  local_list_ = new CListCtrlUDL(&local_model_, &resources_, client_);
  target_list_ = new CListCtrlUDL(&target_model_, &resources_, client_);
  for (CListCtrlUDL* list : {local_list_, target_list_}) {
    list->setFont(normal_font_);
    const ops::FocusedList which = list == local_list_ ? ops::FocusedList::kLocal : ops::FocusedList::kTarget;
    // A click moves the selection to the list clicked; Tab only moves the
    // keyboard there, so that it can go on to the buttons of the selection.
    connect(list, &CListCtrlUDL::focusGained, this, [this, which](Qt::FocusReason reason) {
      if (reason == Qt::MouseFocusReason) OnListFocus(which);
    });
    connect(list, &CListCtrlUDL::selectionEdited, this,
            [this, which] { OnSelectionEdited(which); });
    // The keys of the row commands work while a list has the focus.
    for (int command : {kCommandDelete, kCommandRename, kCommandSelectAll})
      list->addAction(actions_[command]);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this,
            [this, list](const QPoint& pos) { ShowContextMenu(list, pos); });
    connect(list, &CListCtrlUDL::rowOpened, this, [this, list](int row) { OpenLayout(list, row); });
    // A shown preview follows the row the user moves to.
    connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this, list](const QModelIndex& current) {
              const std::vector<catalog::ListRow>& rows = list->list()->rows();
              // The current row is checked against the rows the list holds now, as the view's
              // index alone does not prove that such a row exists. With the pane hidden nothing is
              // loaded.
              if (!preview_->isVisibleTo(this) || !current.isValid() ||
                  static_cast<std::size_t>(current.row()) >= rows.size()) {
                return;
              }
              preview_->ShowLayout(rows[static_cast<std::size_t>(current.row())].path);
            });
  }
  local_label_ = new QLabel(client_);
  target_label_ = new QLabel(client_);
  for (QLabel* label : {local_label_, target_label_}) {
    label->setFont(bold_font_);
    // Plain text, since Qt would otherwise guess the format and take a card label such as
    // "<b>x</b>" for markup.
    label->setTextFormat(Qt::PlainText);
  }
  target_status_ = new QLabel(client_);
  target_status_->setFont(normal_font_);
  target_status_->setTextFormat(Qt::PlainText);
  auto button = [this](ButtonIconKind kind) {
    auto* b = new QToolButton(client_);
    b->setIcon(ButtonIcon(kind, palette()));
    // Remembers which picture the button carries, so that changeEvent() can draw it again in new
    // colours.
    button_kinds_[b] = kind;
    b->setIconSize(QSize(32, 32));
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setFont(normal_font_);
    return b;
  };
  make_folder_ = button(ButtonIconKind::kMakeFolder);
  move_ = button(ButtonIconKind::kMove);
  add_ = button(ButtonIconKind::kAdd);
  copy_ = button(ButtonIconKind::kCopy);
  delete_ = button(ButtonIconKind::kDelete);
  rename_ = button(ButtonIconKind::kRename);
  const std::pair<QToolButton*, void (ops::Maintenance::*)()> commands[] = {
      {make_folder_, &ops::Maintenance::MakeFolder}, {move_, &ops::Maintenance::Move},
      {add_, &ops::Maintenance::Add},                {copy_, &ops::Maintenance::Copy},
      {delete_, &ops::Maintenance::Delete},          {rename_, &ops::Maintenance::ChangeName},
  };
  for (const auto& [button, command] : commands) {
    // The pointer is copied into the lambda by name: the loop's binding is gone by the time of a
    // click, and C++17 does not let a lambda capture a structured binding directly.
    connect(button, &QToolButton::clicked, this, [this, command = command] { RunMaintenance(command); });
  }
  progress_ = new QProgressBar(client_);
  progress_->setTextVisible(false);
  progress_->hide();
  tree_->setFont(normal_font_);
  // Takes the viewports of both lists and of the tree, so it has to follow their creation.
  WatchDrops();
  connect(tree_, &CFolderTreeCtrl::selectionChanged, this, &CLayoutDeskDlg::OnTreeSelectionChanged);
  // Tab goes left to right, and down the button column between the lists.
  QWidget* const tab_order[] = {tree_, make_folder_, local_list_, move_,       add_,
                                copy_, delete_,      rename_,     target_list_};
  // setTabOrder() links two widgets at a time, so the nine widgets need eight calls, starting with
  // the second.
  for (std::size_t i = 1; i < std::size(tab_order); ++i)
    setTabOrder(tab_order[i - 1], tab_order[i]);
}

// Finds a button by its control number. Other numbers give null, which callers have to expect.
QToolButton* CLayoutDeskDlg::button(int id) const {
  switch (id) {
    case 1005: return make_folder_;
    case 1007: return move_;
    case 1002: return add_;
    case 1010: return copy_;
    case 1003: return delete_;
    case 1008: return rename_;
    default: return nullptr;
  }
}

QAction* CLayoutDeskDlg::CommandAction(int command) const {
  // Looks up with find(), because operator[] would add a null action for an unknown command and
  // cannot be used in a const method.
  auto it = actions_.find(command);
  return it == actions_.end() ? nullptr : it->second;
}

QWidget* CLayoutDeskDlg::ClientArea() const { return client_; }

int CLayoutDeskDlg::LabelTextHeight() const { return QFontMetrics(bold_font_).height(); }

// Worked out anew from the client area's present size and the dragged sizes, with nothing cached.
// Painting, dragging and LayOut() therefore agree, provided that client_ already has its new
// geometry.
MainWindowLayout CLayoutDeskDlg::CurrentLayout() const {
  return ComputeMainWindowLayout(client_->width(), client_->height(), LabelTextHeight(),
                                 view_sizes_.tree_width, view_sizes_.local_list_share);
}

// Turns the distance dragged into stored sizes and lays the window out again. The tree's width is
// kept in pixels, the split between the lists in thousandths, so the split follows when the window
// is resized. A negative size means that the user has not set it.
void CLayoutDeskDlg::DragDivider(PaneDivider* divider, int dx) {
  if (divider == tree_divider_) {
    // Held at 0: a tree of 200 pixels dragged by -250 would otherwise get -50, which counts as not
    // set.
    view_sizes_.tree_width = std::max(0, divider->start_tree + dx);
    // The lists keep sharing what is left as they did.
    if (view_sizes_.local_list_share < 0) view_sizes_.local_list_share = 500;
  } else {
    const int lists = client_->width() - CurrentLayout().tree.width() - 80;
    // Without room for the lists there is nothing to share, and the division below would be by
    // zero or a negative number.
    if (lists <= 0) return;
    // Fixes the tree at the width it has now, so that dragging this divider changes just the split
    // between the lists.
    if (view_sizes_.tree_width < 0) view_sizes_.tree_width = CurrentLayout().tree.width();
    // With a client area of 1000 and a tree of 220, lists is 700; a local list of 300 dragged by
    // 50 gives 350 * 1000 / 700 = 500, one half. The clamp keeps a drag past either end between 0
    // and 1000.
    view_sizes_.local_list_share = std::clamp((divider->start_local + dx) * 1000 / lists, 0, 1000);
  }
  LayOut();
}

QWidget* CLayoutDeskDlg::tree_divider() const { return tree_divider_; }

QWidget* CLayoutDeskDlg::list_divider() const { return list_divider_; }

// The title widths are asked of the lists, because view_sizes_ still holds the ones read in
// Open().
app::ViewSizes CLayoutDeskDlg::view_sizes() const {
  app::ViewSizes sizes = view_sizes_;
  sizes.local_title_width = local_list_->title_width();
  sizes.target_title_width = target_list_->title_width();
  return sizes;
}

// Places the menu bar, the client area and the preview side by side, then the controls inside the
// client area. It runs on each resize and show, and after a divider or the preview pane has
// changed the sizes.
void CLayoutDeskDlg::LayOut() {
  const int menu_height = menu_bar_->sizeHint().height();
  menu_bar_->setGeometry(0, 0, width(), menu_height);
  // The preview pane takes the right of the window; the rest is laid out
  // as without it.
  const int pane_width = preview_->isVisibleTo(this) ? kPreviewWidth : 0;
  client_->setGeometry(0, menu_height, width() - pane_width, height() - menu_height);
  preview_->setGeometry(width() - pane_width, menu_height, pane_width, height() - menu_height);
  // Read after client_ has its new geometry, since the layout is computed from that widget's size.
  const MainWindowLayout layout = CurrentLayout();
  make_folder_->setGeometry(layout.make_folder);
  tree_->setGeometry(layout.tree);
  local_list_->setGeometry(layout.local_list);
  local_label_->setGeometry(layout.local_label);
  target_list_->setGeometry(layout.target_list);
  target_label_->setGeometry(layout.target_label);
  target_status_->setGeometry(layout.target_status);
  tree_divider_->setGeometry(layout.tree_divider);
  list_divider_->setGeometry(layout.list_divider);
  move_->setGeometry(layout.move);
  add_->setGeometry(layout.add);
  copy_->setGeometry(layout.copy);
  delete_->setGeometry(layout.remove);
  rename_->setGeometry(layout.rename);
  // The progress bar takes the free space right of the make-folder button.
  const int progress_left = layout.make_folder.right() + 1 + 8;
  // QRect::right() is the last pixel inside, hence the + 1. With the button's right at 99 the bar
  // starts at 108; with the tree's right at 259 it is 259 - 108 + 1 = 152 wide. A narrow tree
  // gives 0, never a negative width.
  progress_->setGeometry(progress_left, layout.make_folder.top() + 8,
                         std::max(0, layout.tree.right() - progress_left + 1), layout.make_folder.height() - 16);
  // The target caption is painted, not a widget, so it moves to its new place only through a
  // repaint.
  client_->update();
}

// Prepares the window before it is shown: library folder, texts, tree, columns, lists, then
// position. Returns false, after a message, when the library folder cannot be made; opened_ then
// stays false, and so nothing is stored when the window goes.
bool CLayoutDeskDlg::Open(ListFill fill) {
  setWindowIcon(ProgramIcon());
  // The layout library must exist: a file of its name goes, then the folder
  // is made: with the rights every user of the machine needs when it is the
  // machine-wide library, with the user's own rights in the user's home.
  const std::string library = app_->GetLayoutLibraryFolder();
  if (library.empty() || !platform::IsFolder(library)) {
    // A failure here needs no message of its own: the folder cannot be made then, and the check
    // that follows reports it.
    if (!library.empty() && platform::PathExists(library)) ops::DeletePath(library).IgnoreError();
    if (library.empty() || !ops::CreateFolderPath(library, platform::CommonAppDataFolderIsShared()).ok() ||
        !platform::IsFolder(library)) {
      Stop("ERR_PV_REGIST_FOLDER_NOT_FOUND");
      return false;
    }
  }
  SetTexts();
  std::string samples;
  std::string program;
  if (platform::ProgramFilePath(&program)) {
    // The + 1 keeps the final backslash, so "C:\App\x.exe" gives "C:\App\" and the candidates can
    // be appended directly.
    const std::string folder = program.substr(0, platform::FindLastSingleByte(program, '\\') + 1);
    for (const char* candidate : {"samples", "..\\share\\layoutdesk\\samples"}) {
      std::string host;
      if (platform::IsFolder(folder + candidate) && platform::ToHostPath(folder + candidate, &host) &&
          platform::ToSystemPath(host, &samples)) {
        break;
      }
      // A candidate that failed on the way must not leave a path behind, as an empty string means
      // that no samples were found.
      samples.clear();
    }
  }
  // A first start shows the samples, copied where the user may change them.
  if (!CurrentFolderStored()) samples = PrepareSamples(samples, OwnSamplesFolder());
  tree_->SetFirstStartFolder(samples);
  {
    // Building the tree changes its selection. Passed on, that would fill the local list before
    // its columns and models are set up; FillLists() takes the selected folder over later.
    const QSignalBlocker block(tree_);
    tree_->Build();
  }
  {
    std::int32_t left, top, right, bottom;
    bool zoomed = false;
    app_->GetWindowState(&left, &top, &right, &bottom, &zoomed);
    // The columns are set up from the width the window is going to have, worked out before the
    // frame is known. PlaceWindow() places it for real further down.
    const int width =
        PlaceMainWindow(left, top, right - left, bottom - top, AvailableArea()).width();
    local_list_->SetUp(width);
    target_list_->SetUp(width);
  }
  view_sizes_ = app_->ReadViewSizes();
  local_list_->SetTitleWidth(view_sizes_.local_title_width);
  target_list_->SetTitleWidth(view_sizes_.target_title_width);
  local_model_.set_local(true);
  target_model_.set_local(false);
  // Set before the fill, so that the target list is read in the right mode from the start.
  target_model_.set_camera_mode(app_->GetTargetKind() == app::kTargetDsc);
  if (fill == ListFill::kInOpen) {
    FillLists();
  } else {
    // The fill then waits for the first paint. Until it has run, StoreWindowState() leaves the
    // stored folder alone.
    lists_pending_ = true;
  }
  SetTargetTexts();
  PlaceWindow();
  // Before this, UpdateButtons() returns at once and StoreWindowState() stores nothing, so the
  // calls made while opening have no effect on either.
  opened_ = true;
  UpdateMakeFolderButton();
  UpdateButtons();
  card_watch_ = new CCardWatch(this);
  connect(card_watch_, &CCardWatch::drivesChanged, this, &CLayoutDeskDlg::FollowDrives);
  // The stored window size already holds the pane: it is shown, not added.
  if (app_->GetShowPreview()) {
    const QSignalBlocker block(preview_action_);
    preview_action_->setChecked(true);
    preview_->show();
    LayOut();
  }
  return true;
}

// Fills both lists and then runs the actions that waited for them. Called from Open() or, when
// delayed, from the event loop after the first paint.
void CLayoutDeskDlg::FillLists() {
  // Cleared before the work, so that an action run below which calls WhenListsFilled() again is
  // carried out at once.
  lists_pending_ = false;
  // The target first: the local side may not show the target's folder.
  FillTargetList(app_->GetTargetFolder());
  Apply(selection_.Reset(tree_->GetSelectedFolder()));
  // The waiting actions are taken out of the member first, so the loop does not depend on a vector
  // that an action might change.
  for (std::function<void()>& action : std::exchange(when_lists_filled_, {})) action();
}

// Runs the action now if the lists are filled, otherwise keeps it for FillLists(), which runs the
// kept ones in the order they came.
void CLayoutDeskDlg::WhenListsFilled(std::function<void()> action) {
  if (lists_pending_) {
    when_lists_filled_.push_back(std::move(action));
  } else {
    action();
  }
}

void CLayoutDeskDlg::OnPainted() {
  // Called at each paint of the client area, but the work is done for the first one alone.
  if (painted_) return;
  painted_ = true;
  TraceStart("first-paint");
  // From the event loop: the first paint is on the screen before the fill
  // begins.
  QTimer::singleShot(0, this, [this] {
    // Nothing is pending when Open() has filled the lists itself, or when they were filled before
    // this timer ran.
    if (!lists_pending_) return;
    FillLists();
    TraceStart("filled");
    connect(&resources_, &ListResources::thumbnailsDelivered, this,
            [] { TraceStart("visible-thumbnails"); });
  });
}

// Runs when the card watch reports a change of drives. The target list is read again just for card
// targets, as the library folder does not depend on a card.
void CLayoutDeskDlg::FollowDrives() {
  tree_->UpdateDrives();
  // The card shown may have gone, come back, or be another card now.
  if (app_->GetTargetKind() != app::kTargetPv) FillTargetList(app_->GetTargetFolder());
  SetTargetTexts();
  UpdateMakeFolderButton();
  UpdateButtons();
}

void CLayoutDeskDlg::SetTexts() {
  setWindowTitle(FromSystemText(app::ProgramName()));
  const char* menu_keys[] = {"MENU_FILE", "MENU_EDIT",          "MENU_DISPLAY",
                             "MENU_SORT", "MENU_CHANGE_TARGET", "MENU_HELP"};
  // The keys stand in the order in which BuildMenus() created the menus; a new menu has to be
  // added at the same place in both.
  for (int i = 0; i < 6; ++i) top_menus_[i]->setTitle(UiText(menu_keys[i]));
  const std::pair<int, const char*> items[] = {
      {kCommandExit, "MENU_FILE_CLOSE"},
      {kCommandMakeFolder, "MENU_EDIT_FOLDER_MAKE"},
      {kCommandAdd, "MENU_EDIT_ADD"},
      {kCommandMove, "MENU_EDIT_MOVE"},
      {kCommandCopy, "MENU_EDIT_COPY"},
      {kCommandDelete, "MENU_EDIT_DELETE"},
      {kCommandRename, "MENU_EDIT_NAME_CHANGE"},
      {kCommandSelectAll, "MENU_EDIT_SELECT_ALL"},
      {kCommandRefresh, "MENU_DISPLAY_REFRESH"},
      {kCommandSortClassification, "MENU_SORT_CLASSIFICATION"},
      {kCommandSortTitle, "MENU_SORT_TITLE"},
      {kCommandSortPaper, "MENU_SORT_PAPER_NAME"},
      {kCommandTargetPv, "MENU_CHANGE_TARGET_PV"},
      {kCommandTargetMemoryCard, "MENU_CHANGE_TARGET_MEMCARD"},
      {kCommandTargetDsc, "MENU_CHANGE_TARGET_DSC"},
      {kCommandManual, "MENU_HELP_MANUAL"},
      {kCommandAbout, "MENU_HELP_ABOUT"},
  };
  for (const auto& [command, key] : items) actions_[command]->setText(UiText(key));
  preview_action_->setText(UiText("MENU_DISPLAY_PREVIEW"));
  local_label_->setText(UiText("TITLE_UDLLIT1"));
  const std::pair<QToolButton*, const char*> buttons[] = {
      {make_folder_, "BTN_FOLDER_MAKE"}, {move_, "BTN_MOVE"},     {add_, "BTN_ADD"},
      {copy_, "BTN_COPY"},               {delete_, "BTN_DELETE"}, {rename_, "BTN_NAME_CHANGE"},
  };
  for (const auto& [button, key] : buttons) {
    const QString text = UiText(key);
    button->setText(text);
    // The tool tip is cut to the first 80 characters, while the button's own text stays whole.
    button->setToolTip(text.left(80));
  }
  // The buttons' texts carry arrows; their names are the menu items' words.
  const std::pair<QToolButton*, int> named[] = {
      {make_folder_, kCommandMakeFolder},
      {move_, kCommandMove},
      {add_, kCommandAdd},
      {copy_, kCommandCopy},
      {delete_, kCommandDelete},
      {rename_, kCommandRename},
  };
  // Has to follow the loop that sets the items' texts, since iconText() is derived from them.
  for (const auto& [button, command] : named) {
    button->setAccessibleName(actions_[command]->iconText());  // without the mnemonic
  }
  tree_->setAccessibleName(UiText("TITLE_FOLDER_TREE"));
  local_list_->setAccessibleName(local_label_->text());
  target_list_->setAccessibleName(UiText("TITLE_UDLLIT2"));
}

// Writes the target's heading, its caption and its status line. For a card the heading gains the
// drive and, if the card is ready and has a label, that label: drive "E:" and label "A" add " : E:
// (A)".
void CLayoutDeskDlg::SetTargetTexts() {
  const std::int32_t kind = app_->GetTargetKind();
  QString label = UiText("TITLE_UDLLIT2");
  if (kind != app::kTargetPv) {
    const std::string& card = app_->GetCardDrive();
    label += QStringLiteral(" : ") + FromSystemText(card);
    // The card's label, while it is there, tells which card this is.
    const platform::Drive* drive =
        card.empty() ? nullptr : platform::DriveTable::Instance().Entry(card[0]);
    if (drive != nullptr && !drive->label.empty() && platform::IsDriveReady(*drive)) {
      label += QStringLiteral(" (") +
               QString::fromUtf8(drive->label.data(), static_cast<qsizetype>(drive->label.size())) +
               QLatin1Char(')');
    }
  }
  target_label_->setText(label);
  const char* caption_key = kind == app::kTargetPv          ? "TITLE_UDLLIT2_PV"
                            : kind == app::kTargetMemoryCard ? "TITLE_UDLLIT2_MEMCART"
                                                             : "TITLE_UDLLIT2_DSC";
  target_caption_ = UiText(caption_key);
  // The caption is painted by the client area, so a new text needs a repaint of its rectangle.
  client_->update(CurrentLayout().target_caption);
  UpdateTargetStatus();
}

// Sets marks and enabling from the stored target kind and sort mode. It runs before a menu opens
// and around each command.
void CLayoutDeskDlg::UpdateMenus() {
  const std::int32_t kind = app_->GetTargetKind();
  const std::int32_t sort = app_->GetSortMode();
  actions_[kCommandTargetPv]->setChecked(kind == app::kTargetPv);
  const bool card_enabled = app_->PrinterCardEnabled();
  // When printer cards are not enabled the item is disabled and also loses its mark, even if the
  // stored target is a memory card.
  actions_[kCommandTargetMemoryCard]->setEnabled(card_enabled);
  actions_[kCommandTargetMemoryCard]->setChecked(card_enabled && kind == app::kTargetMemoryCard);
  actions_[kCommandTargetDsc]->setChecked(kind == app::kTargetDsc);
  actions_[kCommandSortClassification]->setChecked(sort == app::kSortByClassification);
  actions_[kCommandSortTitle]->setChecked(sort == app::kSortByTitle);
  actions_[kCommandSortPaper]->setChecked(sort == app::kSortByPaper);
}

void CLayoutDeskDlg::RunCommand(int command) {
  // A command may let events through while it runs; another one triggered meanwhile is dropped,
  // not queued.
  if (CommandScope::Active()) return;
  // Triggering a checkable item toggles its mark; the update rules own it.
  UpdateMenus();
  switch (command) {
    case kCommandExit: done(1); break;
    case kCommandRefresh: Refresh(); break;
    case kCommandSortClassification: Sort(app::kSortByClassification); break;
    case kCommandSortTitle: Sort(app::kSortByTitle); break;
    case kCommandSortPaper: Sort(app::kSortByPaper); break;
    case kCommandTargetPv:
    case kCommandTargetMemoryCard:
    case kCommandTargetDsc: ChangeTarget(command); break;
    case kCommandManual: OpenManual(); break;
    case kCommandAbout: ShowAbout(); break;
    case kCommandAdd:
      RunMaintenance(&ops::Maintenance::Add);
      break;
    case kCommandCopy:
      RunMaintenance(&ops::Maintenance::Copy);
      break;
    case kCommandMove:
      RunMaintenance(&ops::Maintenance::Move);
      break;
    case kCommandDelete:
      RunMaintenance(&ops::Maintenance::Delete);
      break;
    case kCommandRename:
      RunMaintenance(&ops::Maintenance::ChangeName);
      break;
    case kCommandMakeFolder:
      RunMaintenance(&ops::Maintenance::MakeFolder);
      break;
    case kCommandSelectAll:
      SelectAllRows();
      break;
    default: break;
  }
  // The command may have changed the target or the sort mode, so the marks are set once more.
  UpdateMenus();
}

// Gives the drop controller its access to the window through callbacks: which rows are dragged,
// which folder lies under the pointer, whether a command is running, and what to do with a drop.
void CLayoutDeskDlg::WatchDrops() {
  CDropController::Hooks hooks;
  hooks.selected_rows = [this](DropSite site) {
    const catalog::LayoutList* list =
        (site == DropSite::kTargetList ? target_list_ : local_list_)->list();
    std::vector<std::string> paths;
    for (std::int32_t row : list->SelectedRows()) {
      // The paths are copied out of the list, because the rows may be replaced when a folder is
      // filled later.
      paths.push_back(list->rows()[static_cast<std::size_t>(row)].path);
    }
    return paths;
  };
  hooks.tree_folder_at = [this](const QPoint& pos) { return tree_->FolderAt(pos); };
  hooks.idle = [] { return !CommandScope::Active(); };
  hooks.run = [this](DropCommand command, const std::string& folder,
                     const std::vector<std::string>& files) { RunDrop(command, folder, files); };
  hooks.refuse_files = [this](const std::vector<std::string>& unknown) {
    std::string names;
    for (const std::string& file : unknown) {
      names += (names.empty() ? "" : ", ") + app::PathFileName(file, true);
    }
    app_->MessageBox(app::FormatText(app_->GetText("ERR_DROP_UNKNOWN_FILES"), names),
                     {app::MessageButtons::kOk, app::MessageIcon::kStop});
  };
  drops_ = new CDropController(std::move(hooks), this);
  // Item views get their mouse and drag events on the viewport, not on the view itself.
  drops_->Watch(local_list_->viewport(), DropSite::kLocalList);
  drops_->Watch(target_list_->viewport(), DropSite::kTargetList);
  drops_->Watch(tree_->viewport(), DropSite::kTreeFolder);
}

// Turns a drop into the ordinary command for it: select the folder if one is involved, make the
// source list the active one, then call RunCommand(). A drop thus follows the same path as the
// menu item.
void CLayoutDeskDlg::RunDrop(DropCommand command, const std::string& folder,
                             const std::vector<std::string>& files) {
  // The folder dropped on becomes the selected one, as a click on it would
  // make it; the command goes there only when the tree took it.
  auto select_folder = [this](const std::string& wanted) {
    if (!SameSystemPath(selection_.folder(), wanted) && !tree_->SelectFolder(wanted)) {
      // A folder made since the tree read its parent (a file manager's
      // folder, say) gets its item first.
      tree_->AddFolderPath(wanted);
      if (!tree_->SelectFolder(wanted)) return false;
    }
    // Selecting in the tree runs OnTreeSelectionChanged(), which may refuse the folder and put the
    // highlight back. So selection_ is asked which folder is really listed.
    return SameSystemPath(selection_.folder(), wanted);
  };
  switch (command) {
    case DropCommand::kNone:
      return;
    case DropCommand::kAdd:
    case DropCommand::kCopyToTarget:
      // The maintenance commands act on the active list, so the dragged rows' list has to be made
      // that before the command runs.
      OnListFocus(ops::FocusedList::kLocal);
      RunCommand(command == DropCommand::kAdd ? kCommandAdd : kCommandCopy);
      return;
    case DropCommand::kMoveFromTarget:
    case DropCommand::kCopyFromTarget:
      // An empty folder means that none was dropped on; the rows then go to the folder the local
      // list shows already.
      if (!folder.empty() && !select_folder(folder)) return;
      OnListFocus(ops::FocusedList::kTarget);
      RunCommand(command == DropCommand::kMoveFromTarget ? kCommandMove : kCommandCopy);
      return;
    case DropCommand::kCopyFiles: {
      // The files' folder is shown on the local side with them selected,
      // and the local side's copy takes them into the target.
      const std::string source = app::PathFolder(files.front());
      for (const std::string& file : files) {
        // A list shows one folder at a time, so files from "C:\A" and "C:\B" together are refused
        // here, before the selection has been changed.
        if (!SameSystemPath(app::PathFolder(file), source)) {
          Stop("ERR_DROP_FOLDERS");
          return;
        }
      }
      if (!select_folder(source)) return;
      catalog::LayoutList* list = local_list_->list();
      // Rows selected earlier would otherwise be copied along with the dropped files.
      list->SelectAll(false);
      bool any = false;
      for (std::int32_t row = 0; row < list->row_count(); ++row) {
        for (const std::string& file : files) {
          if (SameSystemPath(list->rows()[static_cast<std::size_t>(row)].path, file)) {
            list->SetSelected(row, true);
            any = true;
          }
        }
      }
      // The selection was made in the model, so the view has to be brought up to date.
      local_list_->ShowList();
      // With none of the files in the list there is nothing to copy. If some are found, the copy
      // goes on with those.
      if (!any) return;
      OnListFocus(ops::FocusedList::kLocal);
      RunCommand(kCommandCopy);
      return;
    }
  }
}

void CLayoutDeskDlg::Stop(const char* key) {
  app_->MessageBox(app_->GetText(key), {app::MessageButtons::kOk, app::MessageIcon::kStop});
}

void CLayoutDeskDlg::OnTreeSelectionChanged() {
  Apply(selection_.Request(tree_->GetSelectedFolder()));
}

// Carries out the steps that selection_ hands back until one asks for nothing. A step either
// refuses a folder or fills the list with it, and finishing a fill may bring a further step. Both
// failure paths fall back to the empty folder, for which the highlight goes to the tree's root and
// cannot fail, so the loop does not get stuck on a missing folder.
void CLayoutDeskDlg::Apply(SelectedFolder::Step step) {
  while (step.kind != SelectedFolder::Step::kNothing) {
    if (step.kind == SelectedFolder::Step::kRefuse) {
      Stop(step.refusal);
      // The highlight goes back to the folder still listed.
      step = HighlightSelectedFolder() ? SelectedFolder::Step{} : selection_.Reset(std::string());
      continue;
    }
    if (!HighlightSelectedFolder()) {
      // The folder went away meanwhile: the computer is listed instead.
      selection_.FillDone();
      step = selection_.Reset(std::string());
      continue;
    }
    FillLocalList(selection_.folder());
    step = selection_.FillDone();
  }
  UpdateMakeFolderButton();
  UpdateButtons();
}

bool CLayoutDeskDlg::HighlightSelectedFolder() {
  // Moving the highlight from code would otherwise come back through OnTreeSelectionChanged() as a
  // new request.
  const QSignalBlocker block(tree_);
  if (selection_.folder().empty()) {
    tree_->SelectRoot();
    return true;
  }
  // False when the tree cannot select the folder, for example because it has gone; Apply() then
  // falls back to the root.
  return tree_->SelectFolder(selection_.folder());
}

// The folder's length counts without its final backslash, plus one for the separator. 241 bytes
// give 242 and are allowed, 242 give 243 and are not; "C:\" counts as 2 + 1. With no folder
// selected the command is disabled as well.
void CLayoutDeskDlg::UpdateMakeFolderButton() {
  // A new folder's path must leave room for the layouts put into it.
  const bool enabled =
      !selection_.folder().empty() && WithoutFinalBackslash(selection_.folder()).size() + 1 < 243;
  make_folder_->setEnabled(enabled);
  actions_[kCommandMakeFolder]->setEnabled(enabled);
}

void CLayoutDeskDlg::FillLocalList(const std::string& folder) {
  {
    // Input made while the list fills is dropped like input during a command.
    CommandScope scope;
    local_model_.SetFolder(folder);
    local_list_->Fill();
  }
  UpdateButtons();  // the fill left no row selected
}

void CLayoutDeskDlg::FillTargetList(const std::string& folder) {
  {
    // Drops commands while the target list fills, as in FillLocalList(). The block ends the scope
    // before the buttons are updated.
    CommandScope scope;
    target_model_.SetFolder(folder);
    target_list_->Fill();
  }
  UpdateTargetStatus();
  UpdateButtons();
}

void CLayoutDeskDlg::OnSelectionEdited(ops::FocusedList list) {
  // Rows selected by keys in a list reached by Tab: the commands now act on
  // this list, and the other one loses its selection as after a click.
  const CListCtrlUDL* view = list == ops::FocusedList::kLocal ? local_list_ : target_list_;
  // A selection that has become empty does not switch lists, since there would be no row to act
  // on. OnListFocus() updates the buttons itself, so that path returns early.
  if (maintenance_.focus() != list && !view->list()->SelectedRows().empty()) {
    OnListFocus(list);
    return;
  }
  UpdateButtons();
}

// Makes the given list the one that commands act on. The other list is drawn again because its
// rows have just lost their selection.
void CLayoutDeskDlg::OnListFocus(ops::FocusedList list) {
  maintenance_.SetFocus(list);  // deselects every row of the other list
  (list == ops::FocusedList::kLocal ? target_list_ : local_list_)->ShowList();
  UpdateButtons();
}

// Runs one maintenance command under a CommandScope, which keeps other commands, drops and the
// closing of the window out until it ends. Afterwards pictures, lists, status line and buttons are
// brought up to date, whether or not the command changed anything.
void CLayoutDeskDlg::RunMaintenance(void (ops::Maintenance::*command)()) {
  if (CommandScope::Active()) return;
  {
    CommandScope scope;
    port_.BeginCommand();
    // Failure messages name the layout at fault and what went over before.
    app::MessagePresenter* presenter = app_->message_presenter();
    CommandMessagePresenter detailed(presenter, &port_);
    // The wrapper passes messages on to the presenter installed before; without one there is
    // nothing to wrap.
    if (presenter != nullptr) app_->SetMessagePresenter(&detailed);
    (maintenance_.*command)();
    // The wrapper lives on the stack of this block, so the former presenter must be back before
    // the block ends, or the application would keep a pointer to a destroyed object.
    app_->SetMessagePresenter(presenter);
  }
  // The catalog may have forgotten entries, which renumbers the thumbnails.
  resources_.ForgetThumbnailPixmaps();
  local_list_->ShowList();
  target_list_->ShowList();
  progress_->hide();
  UpdateTargetStatus();
  UpdateMakeFolderButton();
  UpdateButtons();
}

void CLayoutDeskDlg::UpdateTargetStatus() {
  target_status_->setText(
      TargetStatusOf(app_->GetTargetKind(), target_model_.FolderWithoutBackslash()));
}

void CLayoutDeskDlg::UpdateButtons() {
  // The fills in Open() come through here too early; Open() calls this again once the window is
  // set up.
  if (!opened_) return;
  const ops::ButtonState state = maintenance_.UpdateButtons();
  move_->setEnabled(state.move);
  add_->setEnabled(state.add);
  copy_->setEnabled(state.copy);
  delete_->setEnabled(state.remove);
  rename_->setEnabled(state.rename);
  actions_[kCommandMove]->setEnabled(state.move);
  actions_[kCommandAdd]->setEnabled(state.add);
  actions_[kCommandCopy]->setEnabled(state.copy);
  actions_[kCommandDelete]->setEnabled(state.remove);
  actions_[kCommandRename]->setEnabled(state.rename);
}

// Acts on the list that has the keyboard and does nothing when neither has it. That list is made
// the active one first, which deselects the other's rows.
void CLayoutDeskDlg::SelectAllRows() {
  CListCtrlUDL* list = local_list_->hasFocus()    ? local_list_
                       : target_list_->hasFocus() ? target_list_
                                                  : nullptr;
  if (list == nullptr) return;
  OnListFocus(list == local_list_ ? ops::FocusedList::kLocal : ops::FocusedList::kTarget);
  list->SelectAll(true);
  UpdateButtons();
}

void CLayoutDeskDlg::ShowContextMenu(CListCtrlUDL* list, const QPoint& pos) {
  if (CommandScope::Active()) return;
  // A list that gains the focus with the mouse reason becomes the active one through focusGained,
  // so the menu's commands act on the list clicked.
  list->setFocus(Qt::MouseFocusReason);
  UpdateButtons();
  // The position comes in viewport coordinates, so it is mapped from the viewport and not from the
  // list with its header.
  context_menu_->exec(list->viewport()->mapToGlobal(pos));
}

void CLayoutDeskDlg::OpenLayout(CListCtrlUDL* list, int row) {
  if (CommandScope::Active()) return;
  const std::vector<catalog::ListRow>& rows = list->list()->rows();
  if (row < 0 || static_cast<std::size_t>(row) >= rows.size()) return;
  const std::string& path = rows[static_cast<std::size_t>(row)].path;
  emit layoutOpened(FromSystemText(path));
  // Checking the action runs ShowPreview() through its toggled signal, so the pane is already
  // there when the layout is loaded.
  if (!preview_->isVisibleTo(this)) preview_action_->setChecked(true);
  preview_->ShowLayout(path);
}

void CLayoutDeskDlg::ShowPreview(bool show) {
  // For a direct call with a new value, this emits toggled and so runs ShowPreview() a second
  // time, nested. The nested call does the work, and the outer one then returns at the next test,
  // so the window is not resized twice.
  preview_action_->setChecked(show);
  if (preview_->isVisibleTo(this) == show) return;
  app_->SetShowPreview(show);
  preview_->setVisible(show);
  // The window grows by the pane, so that the lists keep their room.
  if (!isMaximized() && !isFullScreen()) {
    resize(width() + (show ? kPreviewWidth : -kPreviewWidth), height());
  }
  // A maximised window was not resized above and gets no resizeEvent(), so the pane's room is made
  // here.
  LayOut();
}

// Switches the target between the library and a card. The library needs no question; for a card
// the wizard finds the drive, and the target stays as it is unless the wizard ends with 1.
void CLayoutDeskDlg::ChangeTarget(int command) {
  if (command == kCommandTargetPv) {
    if (app_->GetTargetKind() == app::kTargetPv) return;
    const std::string& selected = selection_.folder();
    // Choosing the library while the local side shows it, or the older library, is refused, as the
    // tree's check refuses the target's folder.
    if (!selected.empty() && (SameSystemPath(selected, app_->GetLayoutLibraryFolder()) ||
                              SameSystemPath(selected, app_->GetOlderLibraryFolder()))) {
      Stop("ERR_SELECT_SAME_TARGET");
      return;
    }
    // Painting is held back until list and settings agree again, so no half-changed state shows.
    setUpdatesEnabled(false);
    target_model_.set_camera_mode(false);
    FillTargetList(app_->GetLayoutLibraryFolder());
    app_->SetTargetKind(app::kTargetPv);
    setUpdatesEnabled(true);
    // The fill wrote the status line while the old target kind was still stored; this writes it
    // again with the new one.
    SetTargetTexts();
    return;
  }
  std::string drive;
  // A runner set on the window takes the dialog's place and has to fill in the drive and return a
  // result in the same way.
  const int result = wizard_runner_ ? wizard_runner_(selection_.folder(), &drive)
                                    : CMemoryCardWizard::Run(this, selection_.folder(), &drive);
  if (result == 1) {
    setUpdatesEnabled(false);
    target_model_.set_camera_mode(command == kCommandTargetDsc);
    FillTargetList(drive + app::kCardLayoutFolderName);
    app_->SetTargetKind(command == kCommandTargetMemoryCard ? app::kTargetMemoryCard : app::kTargetDsc);
    app_->SetCardDrive(drive);
    setUpdatesEnabled(true);
  }
  SetTargetTexts();
}

void CLayoutDeskDlg::Sort(std::int32_t mode) {
  // Stored as well as applied, because UpdateMenus() takes the mark of the sort items from the
  // application.
  app_->SetSortMode(mode);
  local_list_->Sort(mode);
  target_list_->Sort(mode);
}

void CLayoutDeskDlg::Refresh() {
  setUpdatesEnabled(false);
  // The rebuilt tree looks for the stored folder.
  app_->WriteCurrentFolder(selection_.folder());
  {
    const QSignalBlocker block(tree_);
    tree_->Build();
  }
  // Forgetting the entries renumbers the thumbnails, so the pixmaps kept under the old numbers
  // have to go before the lists are filled again.
  catalog_.ForgetAllEntries();
  resources_.ForgetThumbnailPixmaps();
  FillTargetList(app_->GetTargetFolder());
  Apply(selection_.Reset(tree_->GetSelectedFolder()));
  setUpdatesEnabled(true);
}

// Looks for the manual beside the program, then in the shared folder one level up, and takes the
// first that exists and is a file. Empty when neither does.
std::string CLayoutDeskDlg::ManualPath() {
  std::string program;
  if (!platform::ProgramFilePath(&program)) return std::string();
  const std::string folder = program.substr(0, platform::FindLastSingleByte(program, '\\') + 1);
  for (const char* candidate : {"Manual\\index.htm", "..\\share\\layoutdesk\\Manual\\index.htm"}) {
    const std::string path = folder + candidate;
    if (platform::PathExists(path) && !platform::IsFolder(path)) return path;
  }
  return std::string();
}

void CLayoutDeskDlg::OpenManual() { ShowManual(ManualPath()); }

void CLayoutDeskDlg::ShowManual(const std::string& path) {
  // One manual window is kept: asking again brings it to the front and does not load the page
  // anew.
  if (manual_window_ != nullptr) {
    BringToFront(manual_window_);
    return;
  }
  std::string host;
  auto* window = new ManualWindow(this);
  if (path.empty() || !platform::ToHostPath(path, &host) ||
      !window->Load(QString::fromStdString(host))) {
    delete window;
    Stop("ERR_MANUAL_NOT_FOUND");
    return;
  }
  // Remembered only once the page has loaded; a window that failed is deleted above and must not
  // be found by the next call.
  manual_window_ = window;
  window->show();
}

// Decodes the picture directly on the calling thread, without the kept pixmaps. An empty image
// stands for no folder, no entry or an entry without a thumbnail.
QImage CLayoutDeskDlg::ThumbnailOf(const std::string& file_name) {
  const std::string folder = local_model_.folder();
  if (folder.empty()) return QImage();
  // The name is appended as it is, so the model's folder has to end with its backslash.
  const catalog::CatalogEntry* entry = catalog_.GetEntry(folder + file_name);
  if (entry == nullptr || entry->thumbnail_index == catalog::kNoThumbnail) return QImage();
  return ThumbnailToImage(catalog_.thumbnails().Picture(entry->thumbnail_index));
}

void CLayoutDeskDlg::ShowAbout() { CAboutDlg(this).exec(); }

void CLayoutDeskDlg::PlaceWindow() {
  std::int32_t left, top, right, bottom;
  bool zoomed = false;
  app_->GetWindowState(&left, &top, &right, &bottom, &zoomed);
  const QRect available = AvailableArea();
  // Before the native window exists its frame is unknown and counts as zero. FitFrameOnScreen()
  // corrects the place after the window is shown.
  const QMargins frame = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
  setMinimumSize(MinimumMainWindowSize(available, frame));
  setGeometry(PlaceMainWindow(left, top, right - left, bottom - top, available, frame));
  // The geometry is set first, so that it is the one the window returns to when it is no longer
  // maximised.
  if (zoomed) setWindowState(windowState() | Qt::WindowMaximized);
}

QRect CLayoutDeskDlg::AvailableArea() const { return AvailableScreenArea(); }

void CLayoutDeskDlg::FitFrameOnScreen() {
  if (isMaximized() || windowHandle() == nullptr) return;
  const QMargins frame = windowHandle()->frameMargins();
  const QRect available = AvailableArea();
  setMinimumSize(MinimumMainWindowSize(available, frame));
  // A window that lies wholly on the screen, frame included, keeps its place.
  if (available.contains(frameGeometry())) return;
  // Placed before the window manager framed it: the title bar may lie off
  // the screen.
  setGeometry(
      PlaceMainWindow(geometry().left(), geometry().top(), width(), height(), available, frame));
}

void CLayoutDeskDlg::StoreWindowState() {
  // Reached from done() and again from the destructor; the first call that finds the window opened
  // stores the state, later ones do nothing.
  if (!opened_ || state_stored_) return;
  state_stored_ = true;
  // Ended before the lists were filled: the stored folder stays.
  if (!lists_pending_) app_->WriteCurrentFolder(selection_.folder());
  app_->WriteViewSizes(view_sizes());
  const bool zoomed = isMaximized();
  // A maximised window stores the geometry it will return to, not the size of the screen.
  const QRect rect = zoomed ? normalGeometry() : geometry();
  // The right edge is left plus width, not QRect::right(), which is one less. Left 100 and width
  // 800 store 900, and PlaceWindow() gets 900 - 100 = 800 back; with right() the window would
  // shrink by a pixel each time.
  app_->StoreWindowState(rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height(), zoomed);
}

void CLayoutDeskDlg::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      event->accept();  // no default OK or Cancel in this window
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

void CLayoutDeskDlg::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // A theme change recolours the disabled button pictures.
  if (event->type() == QEvent::PaletteChange) {
    for (const auto& [button, kind] : button_kinds_) button->setIcon(ButtonIcon(kind, palette()));
  }
}

void CLayoutDeskDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  LayOut();
}

void CLayoutDeskDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  LayOut();
  UpdateButtons();
  // The frame is known once the window manager has taken the window.
  QTimer::singleShot(0, this, &CLayoutDeskDlg::FitFrameOnScreen);
}

void CLayoutDeskDlg::closeEvent(QCloseEvent* event) {
  // The event is refused in either case, since done() ends the dialog itself. While a command runs
  // the request has no effect, so the window is not closed under it.
  event->ignore();
  if (!CommandScope::Active()) done(1);
}

void CLayoutDeskDlg::done(int result) {
  // Stored before the dialog is hidden, while its geometry and maximised state are still those the
  // user sees.
  StoreWindowState();
  QDialog::done(result);
}

}  // namespace ui
