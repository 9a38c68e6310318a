// SPDX-License-Identifier: Apache-2.0
// POSIX helpers shared by the port layer's modules: the errno error channel,
// an owned file descriptor, renaming without ever replacing, copying a
// file's bytes, the nearest existing folder of a path and the "inside this
// folder" test on host paths.
// Internal to platform/: nothing above the port layer includes it.
#ifndef LAYOUTDESK_PLATFORM_HOST_FILES_H_
#define LAYOUTDESK_PLATFORM_HOST_FILES_H_

#include <sys/stat.h>

#include <string>
#include <string_view>
#include <system_error>

namespace platform::internal {

// The errno value `value` as an error code (std::generic_category()).
std::error_code Errno(int value);

// The current errno as an error code.
std::error_code LastErrno();

// A file descriptor owned by one object and closed when it goes; -1 holds
// none.
class OwnedFd {
 public:
  explicit OwnedFd(int fd = -1) : fd_(fd) {}
  ~OwnedFd();
  OwnedFd(OwnedFd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  OwnedFd& operator=(OwnedFd&& other) noexcept;
  OwnedFd(const OwnedFd&) = delete;
  OwnedFd& operator=(const OwnedFd&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

  // Closes the descriptor now and reports the error of the close (a write
  // error that only shows there); holds none afterwards.
  std::error_code Close();

 private:
  int fd_;
};

// Renames `from` (relative to the folder descriptor `from_dir`, or AT_FDCWD)
// to `to` (relative to `to_dir`) unless something exists at `to`, which gives
// EEXIST. renameat2(RENAME_NOREPLACE) where the file system takes the flag;
// otherwise, for anything but a folder, a hard link and the removal of the
// old name (atomic too); where the file system has no hard links either
// (FAT drivers), a check just before a plain rename, the best such a host
// offers.
std::error_code RenameNoReplace(int from_dir, const char* from, int to_dir, const char* to);

// RenameNoReplace() on two host paths.
std::error_code RenameNoReplace(const std::string& from, const std::string& to);

// The permissions to create the copy of a file with `source_mode` with:
// never more readable than the source (cp keeps a private file private),
// and writable by its owner, who fills it.
mode_t CopyMode(mode_t source_mode);

// Copies every byte of the open file `in` (from its start) to the open file
// `out`, in the kernel where the file systems allow it. 0 or an errno value.
int CopyContents(int in, int out);

// Gives the copy `out` of the file `source` describes the source's
// last-write time and, with `keep_read_only`, its read-only state (every
// write bit cleared, which FAT file systems accept too); with `flush`
// flushes it to the disk. 0 or an errno value.
int FinishCopy(int out, const struct stat& source, bool keep_read_only, bool flush);

// Sets `*existing` to the absolute host path `host_path` itself when it
// exists, else to its nearest existing ancestor folder, so that a path about
// to be made can be judged by the folder it will be made in. Symbolic links
// are followed. Fails with the errno of a step that fails for another reason
// than a missing entry (EACCES, ELOOP), or EINVAL for a relative path.
std::error_code NearestExisting(std::string_view host_path, std::string* existing);

// True when the host path `path` is `folder` itself or lies below it, judged
// on the text: whole components only ("/a/bc" is not inside "/a/b"), and
// every absolute path lies inside "/". Neither may end in "/" (but "/").
bool IsInsideFolder(std::string_view folder, std::string_view path);

}  // namespace platform::internal

#endif  // LAYOUTDESK_PLATFORM_HOST_FILES_H_
