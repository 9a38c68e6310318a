// SPDX-License-Identifier: Apache-2.0
#include "ui/windows/folder_tree.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <vector>

#include "app/layout_desk_app.h"
#include "app/profile.h"
#include "app/wait_cursor.h"
#include "platform/code_page.h"
#include "platform/drive_table.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "platform/registry_store.h"
#include "platform/system_path_text.h"
#include "platform/xdg_dirs.h"
#include "ui/windows/system_text.h"
#include "ui/windows/thumbnail_decoder.h"

namespace ui {
namespace {

// Each folder item keeps its system path as raw bytes and a flag that says its children were read.
// The flag, not the view's open or closed state, decides whether the disk is read again.
constexpr int kPathRole = Qt::UserRole;
constexpr int kExpandedRole = Qt::UserRole + 1;
// The computer and home items never get this value, so its mere presence tells a drive item from
// the home folder.
constexpr int kDriveRole = Qt::UserRole + 2;  // on drive items: what the item stands for
constexpr char kCurrentFolderValue[] = "CurrentFolder";

// Case is folded in place, byte for byte, so a prefix has the same length here as in the path it
// came from; WalkTo relies on that when it cuts the original path.
std::string Comparable(std::string_view path) {
  std::string text(path);
  platform::TrimTrailingBackslashes(&text, 1);
  platform::UpperSingleByte(text.data(), text.size());
  return text;
}

// A drive path "E:" gets its backslash.
std::string WithDriveRoot(std::string_view path) {
  std::string text(path);
  if (text.size() == 2 && text[1] == ':') text += '\\';
  return text;
}

// The names of the shown folders inside `folder`, unsorted.
std::vector<std::string> ShownSubFolders(std::string_view folder) {
  std::vector<platform::FileInfo> entries;
  std::vector<std::string> names;
  // A folder that cannot be listed counts as one without sub-folders.
  if (!platform::FindFiles(platform::ChildPath(folder, "*"), &entries).ok()) return names;
  for (const platform::FileInfo& entry : entries) {
    if (entry.is_directory && !entry.hidden) names.push_back(entry.name);
  }
  return names;
}

QString DriveText(const platform::Drive& drive) {
  const QString letter = QStringLiteral("(%1:)").arg(QChar::fromLatin1(drive.letter));
  // The drive that stands for the whole file system gets a fixed title, whatever its label; the
  // others show their label, or a title by kind when they have none.
  if (drive.host_root == "/") return UiText("TITLE_FILE_SYSTEM") + QLatin1Char(' ') + letter;
  QString label = QString::fromUtf8(drive.label.data(), static_cast<qsizetype>(drive.label.size()));
  if (label.isEmpty()) {
    label = UiText(drive.kind == platform::DriveKind::kRemovable ? "TITLE_REMOVABLE_DRIVE" : "TITLE_LOCAL_DRIVE");
  }
  return label + QLatin1Char(' ') + letter;
}

// What a drive item shows and holds: when it changes, the item is made anew.
QString DriveIdentity(const platform::Drive& drive) {
  // The label is left out on purpose: a drive that is only renamed keeps its item and its opened
  // branch, and UpdateDrives just sets the text again.
  return QString::fromUtf8(drive.host_root.data(), static_cast<qsizetype>(drive.host_root.size())) +
         (platform::IsDriveReady(drive) ? QStringLiteral("|ready") : QStringLiteral("|empty"));
}

}  // namespace

bool CurrentFolderStored() {
  app::CProfile profile;
  if (profile.Open(platform::RegistryRoot::kCurrentUser, app::kSettingsKey,
                   app::CProfile::Access::kRead) != 0) {
    return false;
  }
  // ReadText returns this default when the value is absent. An empty default would not do, since a
  // stored empty text is valid and means the computer.
  constexpr char kMissing[] = "\x01";
  return profile.ReadText(app::kSettingSection, kCurrentFolderValue, kMissing) != kMissing;
}

bool SameSystemPath(std::string_view a, std::string_view b) { return Comparable(a) == Comparable(b); }

bool HasShownSubFolder(std::string_view folder) { return !ShownSubFolders(folder).empty(); }

CFolderTreeCtrl::CFolderTreeCtrl(QWidget* parent) : QTreeWidget(parent) {
  setHeaderHidden(true);
  setColumnCount(1);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformRowHeights(true);
  setIndentation(14);
  header()->setStretchLastSection(false);
  header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  // Children are read lazily through this signal, whether the user opens the item or the code
  // calls setExpanded.
  connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { Populate(item); });
  connect(this, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* current, QTreeWidgetItem*) {
            // The current item becomes null when the tree is emptied, as at the start of Build;
            // that is not passed on as a selection.
            if (current != nullptr) emit selectionChanged();
          });
}

void CFolderTreeCtrl::scrollTo(const QModelIndex& index, ScrollHint hint) {
  QScrollBar* bar = horizontalScrollBar();
  // The base class may scroll sideways as well, so the old position is kept to start from.
  const int before = bar->value();
  QTreeWidget::scrollTo(index, hint);
  // Sideways the tree moves only as far as the item needs to be read: names
  // are read from their start, so scrolling further would cut every
  // shallower name at the left edge. A hidden tree has no width to judge by
  // yet; the view scrolls to its current item again once it is shown.
  if (!index.isValid() || !isVisible()) {
    bar->setValue(before);
    return;
  }
  const int left = visualRect(index).left() + bar->value();  // in the tree's whole width
  const int right = left + sizeHintForIndex(index).width();
  // With a viewport 300 wide, an indentation of 14 and the bar at 0, an item from 200 to 350 moves
  // the bar to 50. One from 200 to 600 would need 300, but the cap at left minus indentation stops
  // it at 186, so the start of the name stays in view. The same cap scrolls back for an item
  // further left.
  int value = before;
  if (right - value > viewport()->width()) value = right - viewport()->width();
  bar->setValue(std::max(0, std::min(value, left - indentation())));
}

std::string CFolderTreeCtrl::ItemPath(const QTreeWidgetItem* item) {
  if (item == nullptr) return std::string();
  const QByteArray bytes = item->data(0, kPathRole).toByteArray();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Stays true after the item is collapsed, and is also true for a folder that was read and found
// empty.
bool CFolderTreeCtrl::WasExpanded(const QTreeWidgetItem* item) { return item->data(0, kExpandedRole).toBool(); }

bool CFolderTreeCtrl::HasExpandButton(const QTreeWidgetItem* item) {
  return item->childCount() > 0 || item->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator;
}

// Without the button, Qt still shows an indicator for an item that has children. With it, a
// childless item can be opened, which is what triggers the first read.
void CFolderTreeCtrl::SetExpandButton(QTreeWidgetItem* item, bool shown) {
  item->setChildIndicatorPolicy(shown ? QTreeWidgetItem::ShowIndicator
                                      : QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

// The new item belongs to no tree yet; the caller has to add it to a parent, which then owns it.
QTreeWidgetItem* CFolderTreeCtrl::MakeFolderItem(const std::string& path, const QString& text) {
  auto* item = new QTreeWidgetItem(QStringList{text});
  item->setData(0, kPathRole, QByteArray(path.data(), static_cast<qsizetype>(path.size())));
  item->setData(0, kExpandedRole, false);
  item->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
  // This lists the folder on disk once for each item made, but only to decide about the button;
  // the children themselves stay unread.
  SetExpandButton(item, HasShownSubFolder(path));
  return item;
}

void CFolderTreeCtrl::Build() {
  clear();
  auto* root = new QTreeWidgetItem(QStringList{UiText("TITLE_COMPUTER")});
  root->setIcon(0, style()->standardIcon(QStyle::SP_ComputerIcon));
  // Marked as read before it is expanded below; otherwise Populate would run on the root, which
  // has no path to list.
  root->setData(0, kExpandedRole, true);
  addTopLevelItem(root);

  std::string home;
  if (platform::ToSystemPath(platform::HomeFolder(), &home) && platform::IsFolder(home)) {
    QTreeWidgetItem* item = MakeFolderItem(home, UiText("TITLE_HOME_FOLDER"));
    item->setIcon(0, style()->standardIcon(QStyle::SP_DirHomeIcon));
    root->addChild(item);
  }
  {
    // The inner block ends this object's lifetime right after the refresh, before any items are
    // built.
    const DriveTableChange change;  // no thumbnail decodes meanwhile
    platform::DriveTable::Instance().Refresh();
  }
  for (const platform::Drive& drive : platform::DriveTable::Instance().Drives()) {
    root->addChild(MakeDriveItem(drive));
  }
  root->setExpanded(true);

  std::string stored;
  // A stored but empty value leaves `stored` empty and so leads to the root; the first-start
  // folder is used only when there is no value at all.
  if (CurrentFolderStored()) {
    app::CLayoutDeskApp* running = app::CLayoutDeskApp::Running();
    if (running != nullptr) stored = running->ReadCurrentFolder();
  } else {
    stored = first_start_folder_;
  }
  if (stored.empty() || !SelectFolder(stored)) SelectRoot();
}

QTreeWidgetItem* CFolderTreeCtrl::MakeDriveItem(const platform::Drive& drive) {
  // The path has exactly three characters, such as "E:\"; UpdateDrives takes the letter back out
  // of it and checks that length.
  QTreeWidgetItem* item = MakeFolderItem(std::string(1, drive.letter) + ":\\", DriveText(drive));
  item->setIcon(0, style()->standardIcon(drive.kind == platform::DriveKind::kRemovable
                                             ? QStyle::SP_DriveFDIcon
                                             : QStyle::SP_DriveHDIcon));
  item->setData(0, kDriveRole, DriveIdentity(drive));
  return item;
}

// Works in two passes: first it drops or relabels the existing drive items, then it inserts the
// missing ones. A drive whose identity changed is deleted by the first pass and made anew by the
// second. The table is read as it stands; unlike Build, this does not refresh it.
void CFolderTreeCtrl::UpdateDrives() {
  if (topLevelItemCount() == 0) return;
  QTreeWidgetItem* root = topLevelItem(0);
  const std::vector<platform::Drive> drives = platform::DriveTable::Instance().Drives();
  // Drive items, unlike the home folder's, hold what they stand for.
  auto letter_of = [](const QTreeWidgetItem* item) {
    const std::string path = ItemPath(item);
    return item->data(0, kDriveRole).isValid() && path.size() == 3 ? path[0] : '\0';
  };
  // Runs backwards so that taking out a child does not shift the indexes still to be visited.
  for (int i = root->childCount() - 1; i >= 0; --i) {
    QTreeWidgetItem* item = root->child(i);
    const char letter = letter_of(item);
    if (letter == '\0') continue;
    auto drive = std::find_if(drives.begin(), drives.end(),
                              [letter](const platform::Drive& d) { return d.letter == letter; });
    if (drive != drives.end() && item->data(0, kDriveRole).toString() == DriveIdentity(*drive)) {
      item->setText(0, DriveText(*drive));
      continue;
    }
    // Climbs from the current item to see whether it lies in the doomed branch. Selecting the root
    // first keeps Qt from moving the selection to a neighbouring item when the branch goes.
    for (QTreeWidgetItem* up = currentItem(); up != nullptr; up = up->parent()) {
      if (up == item) {
        SelectRoot();
        break;
      }
    }
    delete root->takeChild(i);
  }
  for (const platform::Drive& drive : drives) {
    // The new item goes before the first higher letter, or at the end. With home, C: and E:
    // present, D: stops at index 2. The home item yields '\0', which is never higher, so it keeps
    // its place in front.
    int at = root->childCount();
    bool shown = false;
    for (int i = 0; i < root->childCount(); ++i) {
      const char letter = letter_of(root->child(i));
      if (letter == drive.letter) shown = true;
      if (letter > drive.letter) {
        at = i;
        break;
      }
    }
    if (!shown) root->insertChild(at, MakeDriveItem(drive));
  }
}

std::string CFolderTreeCtrl::GetSelectedFolder() const { return ItemPath(currentItem()); }

std::string CFolderTreeCtrl::FolderAt(const QPoint& pos) const { return ItemPath(itemAt(pos)); }

void CFolderTreeCtrl::SelectRoot() {
  if (topLevelItemCount() > 0) setCurrentItem(topLevelItem(0));
}

bool CFolderTreeCtrl::SelectFolder(std::string_view path) {
  // Branches read on the way down stay read even when the walk fails.
  QTreeWidgetItem* item = WalkTo(WithDriveRoot(path), /*expand=*/true);
  if (item == nullptr) return false;
  // WalkTo reads children but does not open items in the view, so the ancestors are opened here.
  // They were all read already, and Populate returns at once for them.
  for (QTreeWidgetItem* up = item->parent(); up != nullptr; up = up->parent()) up->setExpanded(true);
  setCurrentItem(item);
  scrollTo(indexFromItem(item));
  return true;
}

void CFolderTreeCtrl::Populate(QTreeWidgetItem* item) {
  if (WasExpanded(item)) return;
  app::ScopedWaitCursor wait;
  // Set whatever the listing yields, so a folder that cannot be read is not tried again on the
  // next expansion.
  item->setData(0, kExpandedRole, true);
  const std::string path = ItemPath(item);
  for (const std::string& name : ShownSubFolders(path)) {
    item->addChild(MakeFolderItem(platform::ChildPath(path, name), FromSystemText(name)));
  }
  // The folder may have lost its sub-folders since the button was decided.
  if (item->childCount() == 0) SetExpandButton(item, false);
  SortChildren(item);
}

void CFolderTreeCtrl::SortChildren(QTreeWidgetItem* item) {
  if (item->parent() == nullptr && indexOfTopLevelItem(item) >= 0) return;  // home, then the drives
  QList<QTreeWidgetItem*> children = item->takeChildren();
  // Being stable, the sort keeps names that differ only in case in the order they had.
  std::stable_sort(children.begin(), children.end(), [](QTreeWidgetItem* a, QTreeWidgetItem* b) {
    return a->text(0).compare(b->text(0), Qt::CaseInsensitive) < 0;
  });
  item->addChildren(children);
}

// Callers first make sure that the parent's children were read and that no such child is shown. In
// an unread parent, a later Populate would append the same folder a second time.
void CFolderTreeCtrl::InsertChild(QTreeWidgetItem* parent, const std::string& name) {
  parent->addChild(MakeFolderItem(platform::ChildPath(ItemPath(parent), name), FromSystemText(name)));
  SetExpandButton(parent, true);
  SortChildren(parent);
}

QTreeWidgetItem* CFolderTreeCtrl::ChildNamed(QTreeWidgetItem* parent, std::string_view name) const {
  // Compares whole system paths without regard to case rather than the shown texts, which have
  // been through a conversion.
  const std::string wanted = platform::ChildPath(ItemPath(parent), name);
  for (int i = 0; i < parent->childCount(); ++i) {
    if (SameSystemPath(ItemPath(parent->child(i)), wanted)) return parent->child(i);
  }
  return nullptr;
}

// The item of `path`: from the root child whose folder holds the path most
// closely (the home folder before C:), one component at a time. With
// `expand`, children are read on the way; otherwise only items already made
// are walked.
QTreeWidgetItem* CFolderTreeCtrl::WalkTo(std::string_view path, bool expand) {
  if (topLevelItemCount() == 0) return nullptr;
  QTreeWidgetItem* root = topLevelItem(0);
  const std::string wanted = Comparable(path);
  QTreeWidgetItem* best = nullptr;
  std::size_t best_length = 0;
  for (int i = 0; i < root->childCount(); ++i) {
    std::string base = Comparable(ItemPath(root->child(i)));
    if (base.size() == 3 && base.back() == '\\') base.pop_back();  // "C:\" compares as "C:"
    // The character after the prefix must be a backslash: "C:\HOME\ANN" holds "C:\HOME\ANN\PICS"
    // but not "C:\HOME\ANNA".
    const bool holds = wanted == base || (wanted.size() > base.size() && wanted.compare(0, base.size(), base) == 0 &&
                                          wanted[base.size()] == '\\');
    // The longest base wins. If the walk below it fails, the shorter matches are not tried.
    if (holds && (best == nullptr || base.size() > best_length)) {
      best = root->child(i);
      best_length = base.size();
    }
  }
  if (best == nullptr) return nullptr;
  QTreeWidgetItem* item = best;
  // Cuts the original path, not the upper-case copy. For "C:\Home\ann\Pics" and a home item of 11
  // characters, "\Pics" is left to walk; from the drive C:, with length 2, "\Home\ann\Pics" would
  // be.
  std::string_view rest = path.substr(std::min(path.size(), best_length));
  while (!rest.empty()) {
    while (!rest.empty() && rest.front() == '\\') rest.remove_prefix(1);
    if (rest.empty()) break;
    const std::size_t end = platform::FindSingleByte(rest, '\\');
    const std::string_view name = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    // Without `expand`, null here means only that the item was not made yet; the folder may well
    // exist on disk.
    if (!WasExpanded(item)) {
      if (!expand) return nullptr;
      Populate(item);
    }
    item = ChildNamed(item, name);
    if (item == nullptr) return nullptr;
  }
  return item;
}

QTreeWidgetItem* CFolderTreeCtrl::FindItem(std::string_view path) const {
  // The cast is sound because WalkTo changes items only through Populate, which it does not reach
  // when `expand` is false.
  return const_cast<CFolderTreeCtrl*>(this)->WalkTo(WithDriveRoot(path), /*expand=*/false);
}

QTreeWidgetItem* CFolderTreeCtrl::AddChildFolder(std::string_view name) {
  QTreeWidgetItem* selected = currentItem();
  if (selected == nullptr || ItemPath(selected).empty()) return nullptr;
  if (WasExpanded(selected)) {
    if (!platform::IsFolder(platform::ChildPath(ItemPath(selected), name))) return nullptr;
    QTreeWidgetItem* existing = ChildNamed(selected, name);
    if (existing != nullptr) return existing;
    InsertChild(selected, std::string(name));
    // Looked up again because InsertChild returns nothing and has sorted the children.
    return ChildNamed(selected, name);
  }
  // The item may have been made while the folder was still childless and so lack a button.
  // Expanding it runs Populate, whose listing already includes the new folder, so nothing is
  // inserted by hand.
  SetExpandButton(selected, true);
  selected->setExpanded(true);  // reads the children
  const QString text = FromSystemText(name);
  for (int i = 0; i < selected->childCount(); ++i) {
    if (selected->child(i)->text(0) == text) return selected->child(i);
  }
  return nullptr;
}

void CFolderTreeCtrl::AddExistingChild(std::string_view name) {
  QTreeWidgetItem* selected = currentItem();
  if (selected == nullptr || ItemPath(selected).empty()) return;
  // Inserting a single child into an unread item would leave its siblings missing; the button is
  // enough, as the first expansion reads them all from disk.
  if (!WasExpanded(selected)) {
    SetExpandButton(selected, true);
    return;
  }
  if (!platform::IsFolder(platform::ChildPath(ItemPath(selected), name))) return;
  if (ChildNamed(selected, name) == nullptr) InsertChild(selected, std::string(name));
}

void CFolderTreeCtrl::RemoveChildFolder(std::string_view path) {
  QTreeWidgetItem* selected = currentItem();
  if (selected == nullptr || !WasExpanded(selected)) return;
  for (int i = selected->childCount() - 1; i >= 0; --i) {
    QTreeWidgetItem* child = selected->child(i);
    if (!SameSystemPath(ItemPath(child), path) || platform::PathExists(path)) continue;
    // Taken before the delete, because a deleted item removes itself from its parent and changes
    // the count.
    const bool only_child = selected->childCount() == 1;
    delete child;
    if (only_child) SetExpandButton(selected, false);
  }
}

void CFolderTreeCtrl::AddFolderPath(std::string_view path) {
  const std::string full = WithDriveRoot(path);
  const std::size_t last = platform::FindLastSingleByte(full, '\\');
  // A drive root or a path ending in a backslash has no last name to insert.
  if (last == std::string::npos || last + 1 >= full.size()) return;
  // The parent of "C:\a\b" is "C:\a", but for "C:\a" the last backslash is at 2 and three
  // characters are kept, giving "C:\" and not "C:".
  const std::string parent_path = full.substr(0, last == 2 ? 3 : last);
  const std::string name = full.substr(last + 1);
  // Walk down the items already made; the first one never expanded only
  // learns that it has something to show.
  if (topLevelItemCount() == 0) return;
  QTreeWidgetItem* parent = WalkTo(parent_path, /*expand=*/false);
  if (parent == nullptr) {
    // The parent has no item, so the path is shortened one component at a time until an item turns
    // up. From "C:\a\b" it tries "C:\a", then "C:\".
    std::string prefix = parent_path;
    while (true) {
      const std::size_t cut = platform::FindLastSingleByte(prefix, '\\');
      if (cut == std::string::npos || cut < 2) return;
      prefix.resize(cut == 2 ? 3 : cut);
      QTreeWidgetItem* ancestor = WalkTo(prefix, /*expand=*/false);
      if (ancestor != nullptr) {
        // An ancestor whose children were read is left as it is.
        if (!WasExpanded(ancestor)) SetExpandButton(ancestor, true);
        return;
      }
      // A drive root cannot be shortened further; without this exit the loop would try "C:\" for
      // ever.
      if (prefix.size() <= 3) return;
    }
  }
  if (!WasExpanded(parent)) {
    SetExpandButton(parent, true);
    return;
  }
  // The disk is asked last, and only when the child is not shown already.
  if (ChildNamed(parent, name) == nullptr && platform::IsFolder(full)) InsertChild(parent, name);
}

void CFolderTreeCtrl::PruneBranch(std::string_view path) {
  QTreeWidgetItem* item = WalkTo(WithDriveRoot(path), /*expand=*/false);
  if (item == nullptr) return;
  if (item->childCount() > 0) {
    for (int i = item->childCount() - 1; i >= 0; --i) {
      // Only the direct children are checked; deleting one takes its whole branch along.
      if (!platform::IsFolder(ItemPath(item->child(i)))) delete item->child(i);
    }
    if (item->childCount() == 0) SetExpandButton(item, false);
    SortChildren(item);
  } else if (HasExpandButton(item)) {
    // A button without children marks a folder that was not read yet, since Populate removes the
    // button from an empty one. The disk therefore decides again whether there is something to
    // open.
    SetExpandButton(item, HasShownSubFolder(ItemPath(item)));
  }
}

}  // namespace ui
