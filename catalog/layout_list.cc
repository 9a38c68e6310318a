// SPDX-License-Identifier: Apache-2.0
#include "catalog/layout_list.h"

#include "platform/system_path_text.h"

namespace catalog {

// Keeps a list's folder text and its per-row view state. Selection is a flag inside each row, so
// it travels with the row, while the focus is a bare position checked against the row count only
// at the moment it is set.
void LayoutList::SetFolder(std::string_view path) {
  folder_ = path;
  // The empty test keeps "no folder" from becoming a lone "\"; "C:\Data" is stored as "C:\Data\".
  if (!folder_.empty() && !platform::EndsWithBackslash(folder_)) folder_ += '\\';
}

std::string LayoutList::FolderWithoutBackslash() const {
  std::string folder = folder_;
  platform::TrimTrailingBackslashes(&folder);
  return folder;
}

void LayoutList::SetSelected(std::int32_t row, bool selected) {
  if (row >= 0 && row < row_count()) rows_[static_cast<std::size_t>(row)].selected = selected;
}

bool LayoutList::IsSelected(std::int32_t row) const {
  return row >= 0 && row < row_count() && rows_[static_cast<std::size_t>(row)].selected;
}

void LayoutList::SelectAll(bool selected) {
  for (ListRow& row : rows_) row.selected = selected;
}

std::vector<std::int32_t> LayoutList::SelectedRows() const {
  std::vector<std::int32_t> selected;
  for (std::int32_t i = 0; i < row_count(); ++i) {
    if (rows_[static_cast<std::size_t>(i)].selected) selected.push_back(i);
  }
  return selected;
}

void LayoutList::SetFocus(std::int32_t row) { focus_ = (row >= 0 && row < row_count()) ? row : -1; }

}  // namespace catalog
