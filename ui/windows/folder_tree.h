// SPDX-License-Identifier: Apache-2.0
// CFolderTreeCtrl: the folder tree on the left of the main window.
//
// One root item stands for the computer; below it the user's home folder and
// then the drives of the drive table (C: is the file-system root, removable
// volumes show by label and letter). Only folders are shown, and, as Linux
// file managers do, no folder whose name begins with ".". Children are read
// when an item is first expanded and kept afterwards, sorted without regard
// to case. Build selects the folder remembered in "CurrentFolder" (the main
// window stores it, see selected_folder.h); the maintenance commands keep the tree in step with the
// disk through the update operations instead of a rebuild.
#ifndef LAYOUTDESK_UI_WINDOWS_FOLDER_TREE_H_
#define LAYOUTDESK_UI_WINDOWS_FOLDER_TREE_H_

#include <QTreeWidget>
#include <string>
#include <string_view>

namespace platform {
struct Drive;
}  // namespace platform

namespace ui {

class CFolderTreeCtrl : public QTreeWidget {
  Q_OBJECT
 public:
  explicit CFolderTreeCtrl(QWidget* parent = nullptr);

  // The folder selected on the very first start, when nothing is stored
  // (a system path; the bundled sample layouts).
  void SetFirstStartFolder(std::string folder) { first_start_folder_ = std::move(folder); }

  // Deletes all items, inserts the computer as the only root item, expands
  // it, and selects the folder stored in "CurrentFolder" (the first-start
  // folder when nothing is stored); the root when the stored folder is the
  // computer itself or cannot be found.
  void Build();

  // Brings the drive items in step with the drive table, for cards put in or
  // pulled while the program runs: the items of drives gone, or now standing
  // for another folder or readiness, go with their folders (the root is
  // selected first when the selection was among them), the items of new
  // drives come in letter order, and the others get their text anew.
  void UpdateDrives();

  // The selected folder's system path ("C:\" for a drive), or empty when
  // nothing or the computer is selected.
  std::string GetSelectedFolder() const;

  // The system path of the folder shown at `pos` of the viewport (empty for
  // the computer or no item there): where a drop on the tree goes.
  std::string FolderAt(const QPoint& pos) const;

  // Selects the root item.
  void SelectRoot();

  // Selects the item of `path`, expanding on the way; false (selection kept)
  // when there is none.
  bool SelectFolder(std::string_view path);

  // After folder `name` was made in the selected folder. When the selected
  // item was expanded before, inserts the child (sorted) and returns it;
  // otherwise expands the item (reading its children) and returns the child
  // shown as `name`, or null. Nothing is selected.
  QTreeWidgetItem* AddChildFolder(std::string_view name);

  // After a folder of the selected folder got the name `name`: inserts it
  // when the selected item was expanded and it exists and is not shown yet;
  // otherwise only gives the selected item an expand button.
  void AddExistingChild(std::string_view name);

  // After folder `path` of the selected folder was removed: deletes its item
  // when the folder no longer exists (the selected item loses its expand
  // button when that was its only child).
  void RemoveChildFolder(std::string_view path);

  // After folder `path` was made anywhere: inserts it below its parent when
  // the parent's children have been read; otherwise gives the first item on
  // the way that was never expanded an expand button.
  void AddFolderPath(std::string_view path);

  // After folders below `path` may have vanished: removes the items of
  // `path`'s children that no longer exist, and sets the expand button of a
  // never-expanded `path` by whether it has sub-folders.
  void PruneBranch(std::string_view path);

  // Scrolls `index` into view; sideways only as far as needed to show its
  // name, never past the start of the name.
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

  // The item of `path` among the items already made, or null.
  QTreeWidgetItem* FindItem(std::string_view path) const;

  // The system path of `item` (empty for the computer).
  static std::string ItemPath(const QTreeWidgetItem* item);
  // Whether `item`'s children have been read.
  static bool WasExpanded(const QTreeWidgetItem* item);
  // Whether `item` shows an expand button.
  static bool HasExpandButton(const QTreeWidgetItem* item);

 signals:
  // The selected folder changed (by the user or the program).
  void selectionChanged();

 private:
  QTreeWidgetItem* MakeFolderItem(const std::string& path, const QString& text);
  QTreeWidgetItem* MakeDriveItem(const platform::Drive& drive);
  void Populate(QTreeWidgetItem* item);
  void InsertChild(QTreeWidgetItem* parent, const std::string& name);
  void SortChildren(QTreeWidgetItem* item);
  QTreeWidgetItem* ChildNamed(QTreeWidgetItem* parent, std::string_view name) const;
  QTreeWidgetItem* WalkTo(std::string_view path, bool expand);
  void SetExpandButton(QTreeWidgetItem* item, bool shown);

  std::string first_start_folder_;
};

// True when `folder` (a system path) holds at least one folder that the tree
// shows (not hidden).
bool HasShownSubFolder(std::string_view folder);

// Whether a "CurrentFolder" value is stored at all (an empty one stands for
// the computer); none on a first start.
bool CurrentFolderStored();

// `a` and `b` name the same system path: equal without regard to case, a
// final backslash ignored.
bool SameSystemPath(std::string_view a, std::string_view b);

}  // namespace ui

#endif  // LAYOUTDESK_UI_WINDOWS_FOLDER_TREE_H_
