// SPDX-License-Identifier: Apache-2.0
// An open folder, and the files and folders made relative to it.
//
// Writing files that untrusted input names (the folders of an unpacked
// package) by path leaves a window between checking a folder and creating a
// file in it: a folder swapped for a symbolic link in that window sends the
// file elsewhere. A FolderHandle holds the folder's descriptor instead: child
// folders open without following links, and every file is created, renamed
// and removed relative to the folder it is opened on, so nothing it makes can
// land outside that folder whatever happens to the paths around it.
//
// Files are written without a name (CreateAnonymous) and linked in by
// LinkAnonymous only when complete, so an interrupted writer leaves nothing;
// where the file system has no such files, under a hidden temporary name of
// their own (CreateTemporary), put in place by RenameNoReplace. A temporary is
// locked while its writer lives; RemoveStaleTemporary removes one whose writer
// has gone.
//
// Names given and returned are single names in the code page; a failure is
// a Status naming the call, the system path of the entry and the errno value
// (the values below).
#ifndef LAYOUTDESK_PLATFORM_FOLDER_HANDLE_H_
#define LAYOUTDESK_PLATFORM_FOLDER_HANDLE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace platform {

class File;

// What a file or folder is, and which one it is (device and inode), with its
// size and permission bits.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::uint32_t mode = 0;  // permission bits only
  bool regular = false;    // a regular file (not a folder, link, FIFO or device)
  bool SameFile(const FileIdentity& other) const { return device == other.device && inode == other.inode; }
};

// The identity of an open file.
Status IdentifyFile(const File& file, FileIdentity* identity);

// The identity of a file opened for reading (File::Mode::kRead) as its
// opening found it, without asking the host again: for a check that the file
// opened is the one seen before. EBADF when the file is closed or was opened
// for writing; IdentifyFile says what a file is now.
Status IdentifyAtOpen(const File& file, FileIdentity* identity);

// The identity of the file or folder `system_path` names (a link in its last
// component is followed).
Status IdentifyPath(std::string_view system_path, FileIdentity* identity);

class FolderHandle {
 public:
  enum class Kind { kFile, kFolder, kLink, kOther };

  struct Entry {
    std::string name;  // in the code page
    Kind kind;
  };

  FolderHandle() = default;
  ~FolderHandle();
  FolderHandle(FolderHandle&& other) noexcept;
  FolderHandle& operator=(FolderHandle&& other) noexcept;
  FolderHandle(const FolderHandle&) = delete;
  FolderHandle& operator=(const FolderHandle&) = delete;

  // Opens the folder `system_path` names (the caller chose that path: links
  // on it are followed). ENOENT when nothing is there, ENOTDIR for a file.
  Status Open(std::string_view system_path);

  // Opens the child folder `name` of this folder; a symbolic link there is
  // refused (ELOOP or ENOTDIR), never followed.
  Status OpenChild(std::string_view name, FolderHandle* child) const;

  bool IsOpen() const { return fd_ >= 0; }

  // The folder's descriptor, for the walks of platform/folder_tree.h.
  int native_handle() const { return fd_; }

  // The folder's identity.
  Status Identify(FileIdentity* identity) const;

  // Every entry of the folder but "." and "..", in no particular order; names
  // that have no code-page form are left out. One read of the folder.
  Status List(std::vector<Entry>* entries) const;

  // Creates the child folder `name` (EEXIST when anything is there) with the
  // permissions `mode` less the umask and opens it as `*child`, as OpenChild
  // would; `*identity` gets its identity, with the permissions it was given. When they leave its
  // owner unable to fill it, the owner gets read, write and search rights; SetMode with
  // `identity->mode` puts them back once it is filled. On failure after the
  // folder was made, it is removed again.
  Status CreateChild(std::string_view name, FolderHandle* child, FileIdentity* identity,
                     std::uint32_t mode = 0777);

  // Sets the permission bits of the file or folder `name`; a symbolic link
  // there is refused (ELOOP), never followed.
  Status SetMode(std::string_view name, std::uint32_t mode);

  // The identity of the entry `name`, a symbolic link itself when one is
  // there (then neither regular nor a folder's).
  Status IdentifyEntry(std::string_view name, FileIdentity* identity) const;

  // Creates a new empty file under a hidden temporary name of this process,
  // open for reading and writing and locked for as long as it stays open;
  // its permissions are `mode` less the umask. `*number` gets the number
  // that TemporaryName turns into its name.
  Status CreateTemporary(File* file, std::uint32_t* number, std::uint32_t mode = 0666);

  // The name of this process's temporary `number`.
  static std::string TemporaryName(std::uint32_t number);

  // Creates a new empty file in this folder that has no name yet, so that it
  // vanishes with the process unless LinkAnonymous names it; open for reading
  // and writing, its permissions `mode` less the umask. Fails (EOPNOTSUPP,
  // EISDIR, EINVAL) on a file system that has no such files: use
  // CreateTemporary there.
  Status CreateAnonymous(File* file, std::uint32_t mode = 0666);

  // Gives the file `file` made by CreateAnonymous the name `name` in this
  // folder, never replacing anything there (EEXIST).
  Status LinkAnonymous(const File& file, std::string_view name);

  // How many files and folders one operation may keep open at once (files
  // made by CreateAnonymous waiting for their names, the folders they go
  // in), leaving room for what the rest of the process opens. The first call
  // raises the process's limit of open descriptors to the most the system
  // lets it have: nothing here waits on descriptors with select(), which is
  // what the lower default limit protects.
  static std::size_t OpenBudget();

  // Renames the entry `from` to `to` within this folder, never replacing
  // anything at `to` (EEXIST).
  Status RenameNoReplace(std::string_view from, std::string_view to);

  // Renames the file `from` to `to` within this folder, replacing a file
  // that has that name (atomically), never a folder (EISDIR).
  Status Replace(std::string_view from, std::string_view to);

  // Removes the file (or link) `name`, whatever its permissions.
  Status RemoveFile(std::string_view name);

  // Removes the empty child folder `name`.
  Status RemoveFolder(std::string_view name);

  // Flushes the folder's entries to the disk.
  Status Sync();

  // Flushes everything written to the file system holding the folder, files
  // and folders alike: one call in place of one per file.
  Status SyncFileSystem();

  // True when `name` has the form of CreateTemporary's names.
  static bool IsTemporaryName(std::string_view name);

  // Removes the temporary `name` when its writer is gone (no process holds
  // its lock and the process that made it has ended, a zombie included).
  // False when it was left: a live writer's, not a temporary, or not
  // removable.
  bool RemoveStaleTemporary(std::string_view name);

 private:
  FolderHandle(int fd, std::string host_path) : fd_(fd), host_path_(std::move(host_path)) {}
  void Close();
  // Tells the lookups of an open LookupScope what this folder gained or lost.
  void NoteCreated(const std::string& host_name) const;
  void NoteRemoved(const std::string& host_name) const;
  // The failure of `call` on the entry `name` of this folder (the folder
  // itself for ""), named by its system path.
  Status Failure(std::string_view call, std::string_view name, int error_number) const;

  int fd_ = -1;
  std::string host_path_;  // where it was opened, for the lookup cache
};

}  // namespace platform

#endif  // LAYOUTDESK_PLATFORM_FOLDER_HANDLE_H_
