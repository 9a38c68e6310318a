// SPDX-License-Identifier: Apache-2.0
#include "ui/windows/selected_folder.h"

#include "ui/windows/folder_tree.h"

namespace ui {

// Decides what the window does next when a folder is asked for, holding back requests that arrive
// between a kFill step and its FillDone().
SelectedFolder::Step SelectedFolder::Take(const std::string& folder) {
  folder_ = folder;
  filling_ = true;
  return Step{Step::kFill, nullptr};
}

SelectedFolder::Step SelectedFolder::Reset(const std::string& folder) {
  // A request held from before must not undo the reset when the fill ends.
  held_.reset();
  return Take(folder.empty() || rule_(folder) != nullptr ? std::string() : folder);
}

SelectedFolder::Step SelectedFolder::Request(const std::string& folder) {
  if (filling_) {
    // Only the latest request survives: B replaces A.
    held_ = folder;
    return Step{};
  }
  if (SameSystemPath(folder, folder_)) return Step{};
  if (!folder.empty()) {
    if (const char* refusal = rule_(folder)) return Step{Step::kRefuse, refusal};
  }
  return Take(folder);
}

SelectedFolder::Step SelectedFolder::FillDone() {
  filling_ = false;
  if (!held_) return Step{};
  const std::string held = std::move(*held_);
  held_.reset();
  // With filling_ already cleared, the held folder passes the usual checks.
  return Request(held);
}

}  // namespace ui
