// Deleting to the desktop trash, so that the user can restore what was
// deleted with a file manager or a trash tool.
//
// The trash layout is the freedesktop.org one. A file on the volume of the
// user's home trash ($XDG_DATA_HOME/Trash, by default ~/.local/share/Trash)
// goes there and its info file names its absolute original path. A file on
// any other volume (a memory card) goes to a trash at that volume's top
// folder: $top/.Trash/$uid when $top/.Trash is a real folder with the sticky
// bit, else $top/.Trash-$uid; its info file names the original path relative
// to $top, so the card keeps working when it is mounted elsewhere. Entries are
// only ever renamed, never copied, and nothing in the trash is replaced: the
// info file is created exclusively first and the entry renamed in without
// replacing anything, under a new name when one is taken. Names too long to
// get an info file are shortened.
#ifndef LAYOUTDESK_PLATFORM_TRASH_H_
#define LAYOUTDESK_PLATFORM_TRASH_H_

#include <string>
#include <system_error>
#include <vector>

namespace platform {

// Moves every file or folder of `host_paths` (absolute host paths) to the
// trash. Every path is checked and its trash prepared before anything moves,
// so a missing path (ENOENT), a mount point (EBUSY) or a trash that cannot be
// made leaves everything in place. A path repeated, or lying inside a folder
// named earlier, goes with that folder. When a move fails afterwards the
// entries moved before it stay in the trash and the error is returned.
std::error_code MoveHostPathsToTrash(const std::vector<std::string>& host_paths);

// MoveHostPathsToTrash() for system paths; EINVAL when one has no host form
// (nothing is moved then).
std::error_code MoveToTrash(const std::vector<std::string>& system_paths);

}  // namespace platform

#endif  // LAYOUTDESK_PLATFORM_TRASH_H_
