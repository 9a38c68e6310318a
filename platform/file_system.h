// SPDX-License-Identifier: Apache-2.0
// File-system services on system paths.
//
// Attributes, directory searches with wildcard patterns, creating and removing
// folders, deleting, moving and copying files, free space, file times and the
// temporary folder. Every path in and out is a system path (see host_path.h);
// a failure is a Status naming the call, the system path and the errno value
// (the values below).
#ifndef LAYOUTDESK_PLATFORM_FILE_SYSTEM_H_
#define LAYOUTDESK_PLATFORM_FILE_SYSTEM_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace platform {

// Seconds since 1970-01-01 00:00:00 UTC.
using UnixTime = std::int64_t;

struct FileInfo {
  std::string name;            // file name in the code page (no folder)
  bool is_directory = false;
  bool is_regular = false;     // a regular file: not a folder, FIFO, device or socket
  bool read_only = false;      // no write permission for the owner
  bool hidden = false;         // name starts with '.'
  std::uint64_t size = 0;
  UnixTime last_write_time = 0;
  UnixTime creation_time = 0;  // birth time where the host keeps one, else the change time
};

// Attributes of the file or folder `system_path` (symbolic links followed).
Status GetFileInfo(std::string_view system_path, FileInfo* info);

// True when `system_path` names an existing file or folder.
bool PathExists(std::string_view system_path);

// True when `system_path` names an existing folder.
bool IsFolder(std::string_view system_path);

// A directory search: `pattern_path` is a folder, a backslash and a pattern
// whose "*" matches any run of characters and "?" any one character, compared
// without regard to case ("C:\UDL\*.usd"). "." and ".." are never reported, nor
// names that cannot be represented in the code page or contain a backslash,
// nor dangling symbolic links. As on Windows, a pattern ending in ".*" also
// matches names without that extension ("*.*" matches all). The entries are
// sorted by name in byte order. ENOENT when the folder is missing, EINVAL when
// there is no pattern; an empty result is not an error.
Status FindFiles(std::string_view pattern_path, std::vector<FileInfo>* entries);

// One entry of a folder listing: its name and type, without its attributes.
struct FolderEntry {
  std::string name;           // file name in the code page (no folder)
  bool is_directory = false;  // a folder, or a link to one
  bool is_link = false;       // a symbolic link (to a file or a folder)
};

// Lists the folder `system_path` once: every entry that FindFiles with "*"
// would report, in the same order, with its type taken from the folder
// listing where the host file system gives it (a stat call only for an entry
// whose type it does not give, and for a link, which is followed). Cheaper
// than FindFiles for a caller that needs no sizes or times; within a
// LookupScope the listing also answers later lookups of names in this
// folder. ENOENT when the folder is missing.
Status ListFolder(std::string_view system_path, std::vector<FolderEntry>* entries);

// Creates one folder (the parent must exist). EEXIST when something is there.
Status CreateFolder(std::string_view system_path);

// Removes an empty folder.
Status RemoveFolder(std::string_view system_path);

// Deletes a file (not a folder: EISDIR). A read-only file is not deleted
// (EACCES), as on Windows, whatever the host would allow.
Status DeleteFile(std::string_view system_path);

// Renames a file or folder; fails with EEXIST when `to` exists, except that a
// name may change only in case ("a.usd" to "A.usd"). Within one drive a file
// moves between host volumes as a copy followed by deleting the source; a
// folder cannot (EXDEV), nor can anything move between drives. A folder on a
// volume whose driver would lose its contents in a rename (fusefat) is not
// moved (ENOTSUP).
Status MoveFile(std::string_view from, std::string_view to);

// Copies a file's contents, read-only attribute and last-write time; the
// copy gets the source's permissions less the umask (its owner may write
// unless the source is read-only), so it is never more readable than the
// source. With `fail_if_exists`, fails with EEXIST when `to` exists;
// otherwise an existing `to` is replaced unless it is read-only (EACCES) or a
// folder (EISDIR). The copy is written to a temporary name beside `to` and
// renamed into place, so a failed copy leaves no partial `to` behind.
// The copy is flushed to the disk before it is renamed into place; with
// `flush` false it is not, for a caller that copies many files and then
// flushes their volume once (FolderHandle::SyncFileSystem) before relying on
// them.
Status CopyFile(std::string_view from, std::string_view to, bool fail_if_exists, bool flush = true);

// Sets or clears the read-only attribute: setting clears every write
// permission, clearing adds the owner's. Succeeds without change when the file
// is already in that state; fails (ENOTSUP, ENOSYS) on a volume whose driver
// cannot keep the attribute.
Status SetReadOnly(std::string_view system_path, bool read_only);

// Sets the last-write time.
Status SetLastWriteTime(std::string_view system_path, UnixTime time);

// Bytes free for the current user on the volume holding `system_path`, or,
// when that does not exist (yet), its nearest existing folder: one drive may
// span several host volumes, and a path about to be made lands on the volume
// of the folder it is made in. Sets `*bytes` to 0 and fails with ENOENT when
// the path has no host form, else with the errno of the walk or of statvfs.
Status FreeBytes(std::string_view system_path, std::uint64_t* bytes);

// The temporary folder as a system path, without a trailing backslash:
// $TMPDIR when set and mapped, else /tmp.
std::string TempFolder();

}  // namespace platform

#endif  // LAYOUTDESK_PLATFORM_FILE_SYSTEM_H_
