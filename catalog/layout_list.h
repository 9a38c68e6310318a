// SPDX-License-Identifier: Apache-2.0
// LayoutList: the model of one layout list (the local list or the target list).
//
// A list shows the catalog entries of one folder. It carries what the catalog
// fills it by (the folder, the camera mode, the local flag), what the fill
// leaves behind (the rows in list order, the member set and the link set)
// and what the user does with it (which rows are selected, which has the
// focus). The rows hold paths only: the entry behind a row is looked up in the
// Catalog by its path whenever it is needed, so a row never shows stale data
// of an entry that was forgotten meanwhile.
//
// Rows are made by Catalog::FillList and reordered by Catalog::SortList;
// selection and focus belong to the view and the maintenance operations.
#ifndef LAYOUTDESK_UI_CATALOG_LAYOUT_LIST_H_
#define LAYOUTDESK_UI_CATALOG_LAYOUT_LIST_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace catalog {

class Catalog;

// One row: the full path of its file (the key of its catalog entry) and its
// position number, renumbered before every sort.
struct ListRow {
  std::string path;
  std::int32_t value = 0;
  bool selected = false;
};

class LayoutList {
 public:
  LayoutList() = default;

  // Sets the folder shown: `path` with a "\" appended when it does not end
  // with one; an empty path leaves the list without a folder, which a fill
  // leaves empty. Does not fill the list.
  void SetFolder(std::string_view path);
  // The folder, ending with "\" (empty when none).
  const std::string& folder() const { return folder_; }
  // The folder with its trailing "\" characters removed.
  std::string FolderWithoutBackslash() const;

  // Camera mode: only camera layout sets are listed (the target list of a
  // camera target).
  bool camera_mode() const { return camera_mode_; }
  void set_camera_mode(bool on) { camera_mode_ = on; }

  // The local flag: set on the local list only; packages are listed there.
  bool local() const { return local_; }
  void set_local(bool on) { local_ = on; }

  // The rows in list order.
  const std::vector<ListRow>& rows() const { return rows_; }
  std::int32_t row_count() const { return static_cast<std::int32_t>(rows_.size()); }

  // Upper-cased full paths of the set members listed in the folder, and of
  // the layout set documents that camera link files name; rebuilt by every
  // fill.
  const std::unordered_set<std::string>& member_set() const { return member_set_; }
  const std::unordered_set<std::string>& link_set() const { return link_set_; }

  // Selection: rows out of range are ignored (and never selected).
  void SetSelected(std::int32_t row, bool selected);
  bool IsSelected(std::int32_t row) const;
  // Selects every row, or none.
  void SelectAll(bool selected);
  // The selected rows in list order.
  std::vector<std::int32_t> SelectedRows() const;

  // The row with the focus state, -1 for none. A fill gives it to the first
  // row (unselected) when there is one.
  std::int32_t focus() const { return focus_; }
  // Gives the focus state to `row`; -1 or a row out of range clears it.
  void SetFocus(std::int32_t row);

 private:
  friend class Catalog;

  std::string folder_;
  bool camera_mode_ = false;
  bool local_ = false;
  std::vector<ListRow> rows_;
  std::unordered_set<std::string> member_set_;
  std::unordered_set<std::string> link_set_;
  std::int32_t focus_ = -1;
};

}  // namespace catalog

#endif  // LAYOUTDESK_UI_CATALOG_LAYOUT_LIST_H_
