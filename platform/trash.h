// SPDX-License-Identifier: Apache-2.0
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
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace platform {

// Moves every file or folder of `host_paths` (absolute host paths) to the
// trash, all or nothing. Every path is checked and its trash prepared before
// anything moves, so a missing path (ENOENT), a mount point (EBUSY) or a
// trash that cannot be made leaves everything in place. A path repeated, or
// lying inside a folder named earlier, goes with that folder. When a move
// fails afterwards, the entries moved before it are put back (an entry whose
// place was taken meanwhile stays in the trash, with its info file) and the
// info files of those that never arrived go. The failure names the path at
// fault, as given. A run killed in the middle leaves a record in the trash
// (a batch file, locked while its process runs) from which the next deletion
// into that trash, or PutBackInterruptedDeletions(), puts back the same way.
Status MoveHostPathsToTrash(const std::vector<std::string>& host_paths);

// MoveHostPathsToTrash() for system paths, naming the one at fault by its
// system path; EINVAL when one has no host form (nothing is moved then).
Status MoveToTrash(const std::vector<std::string>& system_paths);

// Puts back what deletions killed in the middle left in the trash that the
// folder `system_folder` deletes into, so that the layouts of the folder are
// whole there again before a command looks at it. Makes no trash; does
// nothing while the killed deletion's record is locked by a running process.
void PutBackInterruptedDeletions(std::string_view system_folder);

}  // namespace platform

#endif  // LAYOUTDESK_PLATFORM_TRASH_H_
