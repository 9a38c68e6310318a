// SPDX-License-Identifier: Apache-2.0
// What the maintenance operations need of whoever drives them.
//
// The operations run without a window: the windows, the command-line tool
// and the tests each implement this port. Messages do not come through here:
// every message goes through the application object's message box
// (CLayoutDeskApp::MessageBox and its presenter); the port is only told each
// message's key first, so that a caller without a screen can report it.
// The wait cursor and the repaint pump are the shell's (app/wait_cursor.h,
// app/repaint_pump.h). Every call is made on the one thread that runs the
// operation, and none may start another operation.
#ifndef LAYOUTDESK_OPS_USER_PORT_H_
#define LAYOUTDESK_OPS_USER_PORT_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ops {

// How the name dialog edits its text.
enum class NameDialogMode {
  kMakeFolder = 1,  // a new folder's name
  kRename = 2,      // a layout's new name; no input-method composition
  kRenameStem = 3,  // a camera set's stem; the fixed two-character suffix is shown beside it
};

struct NameRequest {
  std::string text;             // in: the initial text; out: what the user confirmed
  std::size_t max_length = 0;   // the most bytes the field takes
  NameDialogMode mode = NameDialogMode::kRename;
  std::string suffix;           // kRenameStem: the suffix shown beside the field
};

// The state of a long transfer, given at each point where the windows are
// repainted.
struct Progress {
  std::size_t item = 0;         // 1-based number of the item being transferred
  std::size_t items = 0;        // items of the command
  std::string file;             // system path of the file being copied ("" between files)
  std::uint64_t bytes_done = 0;
  std::uint64_t bytes_estimated = 0;  // of the item, with allowances; may be below bytes_done
};

class UserPort {
 public:
  virtual ~UserPort();

  // Told the UI text key of a message just before it is shown.
  virtual void MessageKey(std::string_view key) {}

  // Asks whether `incoming` may replace `replaced` (one or two paths, the
  // package first). True for OK, false for Cancel.
  virtual bool ConfirmOverwrite(std::string_view incoming, const std::vector<std::string>& replaced) = 0;

  // Shows the name dialog for `request`. True for OK with request->text set
  // to the field's content (without the suffix); false for Cancel.
  virtual bool AskName(NameRequest* request) = 0;

  // The rename confirmation, asked only while the application object's
  // rename-confirmation flag is set; the port clears the flag when the user
  // asks not to be asked again. True for OK.
  virtual bool ConfirmRename() = 0;

  // Told that the command starts on the item `path` (a system path), and
  // how it ended: kDone with `to` the item's new path ("" for none) when it
  // went through, kSkipped when the user passed it over. An item whose
  // command was refused or failed gets no end; the message key told why.
  enum class ItemEnd { kDone, kSkipped };
  virtual void ItemStarted(std::string_view path) {}
  virtual void ItemEnded(std::string_view path, ItemEnd end, std::string_view to) {}

  // Told that the command waits for another command (another window, the
  // command-line tool) working in one of `folders` (system paths), the
  // folders this one works in; it goes on when that one ends, or refuses
  // with "ERR_FOLDER_BUSY" when the wait is over.
  virtual void WaitingForFolders(const std::vector<std::string>& folders) {}

  // The state of the transfer under way; called often, must be cheap.
  virtual void ShowProgress(const Progress& progress) {}

  // --- The folder tree ---
  // True when the tree's selection is a folder of the file system.
  virtual bool IsFileSystemSelection() = 0;
  // The selected folder's system path (no trailing "\"); "" for none.
  virtual std::string GetSelectedFolder() = 0;
  // A folder appeared at `path`: show it (and the folders on the way).
  virtual void AddFolderPath(std::string_view path) {}
  // The folder `path` is gone: remove it from the tree.
  virtual void RemoveChildFolder(std::string_view path) {}
  // A folder `name` now exists in the selected folder (renamed or made).
  virtual void AddExistingChild(std::string_view name) {}
  // The folder `name` was made in the selected folder: add and show it.
  virtual void AddChildFolder(std::string_view name) {}
  // Removes the tree entries below `folder` (trailing "\") that no longer exist.
  virtual void PruneBranch(std::string_view folder) {}
  virtual void RedrawTree() {}

  // --- The main window ---
  // Re-reads the titles above the target list.
  virtual void RefreshTargetTitles() {}
};

}  // namespace ops

#endif  // LAYOUTDESK_OPS_USER_PORT_H_
