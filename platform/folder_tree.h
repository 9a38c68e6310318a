// SPDX-License-Identifier: Apache-2.0
// Copying and removing whole folder trees through open folders.
//
// A tree named by a path is walked by resolving that path again for every
// entry: a folder swapped for a symbolic link half way (in a folder every
// user may write to, say) sends the rest of the walk into whatever the link
// points at, whose files are then copied or deleted. These walks hold each
// folder open instead and reach every entry relative to the folder that
// holds it, opening folders without following links, so whatever happens to
// the paths meanwhile nothing outside the tree is read, written or deleted.
//
// A copy takes a symbolic link among the files of a tree only when it
// leads to a regular file inside the folder that holds the tree (resolved
// there without ever leaving it), and never enters a linked folder; its
// copies are never more readable than their sources.
//
// Names given and reported are in the code page; a path in a Status is the
// system path given for messages, with the relative path of the entry at
// fault appended.
#ifndef LAYOUTDESK_PLATFORM_FOLDER_TREE_H_
#define LAYOUTDESK_PLATFORM_FOLDER_TREE_H_

#include <functional>
#include <string>
#include <string_view>

#include "platform/folder_handle.h"
#include "platform/status.h"

namespace platform {

// The stored name of the entry of the open folder `folder` that the name
// `name` finds, as a path lookup finds it: `name` itself when an entry has
// exactly that name, else the first in byte order of those that match it
// without regard to case. ENOENT when none does.
Status FindEntry(const FolderHandle& folder, std::string_view name, std::string* stored);

// How CopyTree copies, and whom it tells.
struct TreeCopyOptions {
  // Copies lose the read-only attribute; without it they keep it, and a
  // folder the copy creates gets its source's.
  bool clear_read_only = false;
  // Each copy is flushed to the disk before it takes its name; without it a
  // caller flushes the volume once (FolderHandle::SyncFileSystem).
  bool flush = true;
  // Called after each file is in place, with its path below the copy's root
  // ("SUB\A.JPG").
  std::function<void(const std::string& relative)> copied;
  // Called after each entry of a folder is dealt with.
  std::function<void()> each_entry;
};

// The names `from_name`, `to_name` and RemoveTree's `name` find their
// entries as FindEntry does.
//
// Copies the folder `from_name` of the open folder `from_parent`, with
// everything below it, into the folder `to_name` of the open folder
// `to_parent` (made when missing; one there is filled), replacing files of
// the same names unless they are read-only (EACCES) or folders (EISDIR).
// `from_name` must be a folder, not a link (ELOOP or ENOTDIR); a link below
// it is copied as the regular file it leads to when that lies inside
// `from_parent` (ELOOP otherwise, EINVAL for anything but a regular file: a
// folder, FIFO or device). Stops at the first failure and keeps what was
// copied; each file is in place whole or not at all. `path` is the system
// path of `from_name`, for the Status.
Status CopyTree(const FolderHandle& from_parent, std::string_view from_name,
                FolderHandle& to_parent, std::string_view to_name, const TreeCopyOptions& options,
                std::string_view path);

// Removes the entry `name` of the open folder `parent`: a file or a link
// itself (a link is never followed), a folder with everything below it,
// whatever the files' permissions; nothing there is no failure. Goes on
// past failures and reports the first; `removed` (when set) gets the relative path of each file and
// link removed ("SUB\A.JPG", or "" for `name` itself), `each_entry` runs after each entry. `path`
// is the system path of `name` for the Status.
Status RemoveTree(FolderHandle& parent, std::string_view name,
                  const std::function<void(const std::string& relative)>& removed,
                  const std::function<void()>& each_entry, std::string_view path);

// Calls `file` with the relative path ("SUB\A.JPG") of every entry below
// the folder `name` of the open folder `parent` that is no folder (files,
// links, anything else), folders walked through open folders as RemoveTree
// walks them, in name order; for `name` itself ("") when it is no folder.
// Nothing there is no failure.
Status ListTree(const FolderHandle& parent, std::string_view name,
                const std::function<void(const std::string& relative)>& file,
                std::string_view path);

}  // namespace platform

#endif  // LAYOUTDESK_PLATFORM_FOLDER_TREE_H_
