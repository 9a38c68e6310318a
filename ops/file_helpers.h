// SPDX-License-Identifier: Apache-2.0
// The file-system helpers of the maintenance operations and the catalog.
//
// Tests on paths, path splitting and resolution, attribute changes, copying
// and deleting whole folder trees (running the repaint pump after each file),
// deleting to the trash, creating folders that every local user may add to,
// the current user's rights on a file, and a few system tests. Every path in
// and out is a system path ("E:\KDUDL\A.usd"); none of these shows a message,
// callers choose the texts. This is the only place the maintenance code
// reaches the port layer through.
//
// Host meanings: a volume "keeps access rights" (the role NTFS has on the
// original system) unless it is of the FAT family (vfat, msdos, exfat, also
// behind a FUSE driver); rights are the process's effective POSIX rights;
// the recycle bin is the desktop trash (platform/trash.h).
#ifndef LAYOUTDESK_OPS_FILE_HELPERS_H_
#define LAYOUTDESK_OPS_FILE_HELPERS_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/folder_handle.h"
#include "platform/path_limits.h"
#include "platform/status.h"

#include "app/path_text.h"

namespace ops {

// Access rights as the maintenance operations ask for them (access-mask bits).
enum : std::uint32_t {
  kRightReadData = 0x00000001,        // read a file, list a folder
  kRightWriteData = 0x00000002,       // write a file, add a file to a folder
  kRightAppendData = 0x00000004,      // append to a file, add a sub-folder
  kRightReadEa = 0x00000008,
  kRightWriteEa = 0x00000010,
  kRightExecute = 0x00000020,         // run a file, pass through a folder
  kRightDeleteChild = 0x00000040,     // delete entries of a folder
  kRightReadAttributes = 0x00000080,
  kRightWriteAttributes = 0x00000100,
  kRightDelete = 0x00010000,
  kRightReadControl = 0x00020000,
  kRightWriteDac = 0x00040000,
  kRightWriteOwner = 0x00080000,
  kRightSynchronize = 0x00100000,
  kRightGenericAll = 0x10000000,
  kRightGenericExecute = 0x20000000,
  kRightGenericWrite = 0x40000000,
  kRightGenericRead = 0x80000000,
};

// The longest path the system handles, without its terminator.
inline constexpr std::size_t kMaxPath = platform::kMaxPathLength;

// True when `path` exists and is a folder.
bool IsFolder(std::string_view path);

// True when `path` exists and is not a folder.
bool IsFile(std::string_view path);

// True when `path` exists.
bool PathExists(std::string_view path);

// The path text helpers (app/path_text.h), under the names the maintenance
// code has always used; the catalog below ops shares them.
using app::ExtensionOf;
using app::UpperExtensionOf;
using app::MakeFullPath;
using app::PathFileName;
using app::PathFolder;
using app::StripComment;
using app::StripQuotes;

// Gives the file normal attributes (not read-only; hidden and system have no
// host form).
platform::Status SetNormalAttributes(std::string_view path);

// Removes the read-only attribute when set: ok when the file is (now)
// writable.
platform::Status ClearReadOnly(std::string_view path);

// Creates every missing folder of `path`. With `shared`, folders on a volume
// that keeps access rights are created so that every local user may add to
// them and only an owner may delete (platform/access.h). Ok when the last
// creation attempted succeeded or the folder already existed.
platform::Status CreateFolderPath(std::string_view path, bool shared);

// Copies the folder `source` with everything below it into `destination`
// (created when missing; its parent must exist), overwriting files. The
// trees are walked through open folders (platform/folder_tree.h): `source`
// itself must be a folder, not a link, and a link below it is copied only
// as a regular file inside the folder holding `source`; no copy is more
// readable than its source. With `clear_read_only`, every copied file loses
// its read-only attribute; without it, a destination folder it creates gets
// the source folder's read-only attribute. Each copied file's destination
// path is appended to `copied` when given. Stops at the first failure (a
// missing source, a path over kMaxPath, a link refused, a read-only
// attribute that could not be set, a full volume or quota: IsNoSpace()) and
// leaves what was copied.
// With `flush` false the copies are not flushed to the disk one by one: the
// caller flushes their volume once when it needs them there.
platform::Status CopyFolderTree(std::string_view source, std::string_view destination,
                                bool clear_read_only, std::vector<std::string>* copied = nullptr,
                                bool flush = true);

// Opens the folder holding `path` (a drive's root for a path just below
// it), following links on the way: the caller chose that path. The entry
// `path` names is then reached without following a link in its place
// (FolderHandle::OpenChild). ENOENT for a path without a folder part.
platform::Status OpenFolderOf(std::string_view path, platform::FolderHandle* folder);

// Deletes the folder `folder` with everything below it, going on past
// failures; walked through open folders, so a link, there or below, is
// removed and never followed, even one swapped in half way. A file or link
// at `folder` goes itself. Each deleted file's path is appended to
// `deleted` when given. Ok when nothing is left at `folder`.
platform::Status DeleteFolderTree(std::string_view folder,
                                  std::vector<std::string>* deleted = nullptr);

// Deletes the file or folder tree `path`, as DeleteFolderTree does. Ok
// when nothing is left at `path` (also when nothing was there). Deleted
// files go to `deleted` when given; a folder's files only when the whole
// folder went.
platform::Status DeletePath(std::string_view path, std::vector<std::string>* deleted = nullptr);

// Moves all `paths` to the trash in one request, where the user can restore
// them. On failure nothing was moved when a path is missing or cannot be
// trashed at all, and when a later move fails the ones before it stay in the
// trash.
platform::Status RecycleFiles(const std::vector<std::string>& paths);

// Free bytes for the current user on the volume of `path` (or, for a path
// still to be made, of its nearest existing folder); std::nullopt when that
// cannot be told (no host form, the volume cannot be asked). Unknown is not
// full: a caller refuses a transfer only for a known amount too small, and
// otherwise lets the copy itself report a full volume.
std::optional<std::uint64_t> FreeBytes(std::string_view path);

// True when the current user holds every right of `mask` on the file or
// folder `path`; always true on a volume that keeps no access rights. Read
// rights need read permission, write rights write permission, execute search
// permission, the delete right write and search permission on the folder
// holding the entry (and ownership in a sticky folder), rights changes
// ownership. False for a missing path on a volume that keeps rights.
bool HasAccess(std::string_view path, std::uint32_t mask);

// HasAccess() on every file and folder below `folder` and on `folder`
// itself, running the repaint pump after each entry. False at the first
// entry without the rights, or when a folder cannot be listed.
bool HasTreeAccess(std::string_view folder, std::uint32_t mask);

// The system's temporary folder with a trailing "\" ($TMPDIR or /tmp), so
// that a name appended to it lies inside it.
std::string SystemTempFolder();

// What "NTFS" stands for here: true when the volume holding `path` keeps
// access rights (see above), so on ext4 too, and false on FAT. False for a
// path shorter than three characters or one without a volume.
bool IsNtfsVolume(std::string_view path);

// Writes `length` bytes from `buffer` to the file `path`, created or
// truncated, bytes unchanged. Ok when the whole block was written; a
// failure (EINVAL for an empty path or no buffer, or any file error) leaves
// no partial file at `path`.
platform::Status WriteFileBlock(std::string_view path, const void* buffer, std::size_t length);

}  // namespace ops

#endif  // LAYOUTDESK_OPS_FILE_HELPERS_H_
