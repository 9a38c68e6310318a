// SPDX-License-Identifier: Apache-2.0
// An open file named by a system path.
//
// The one way the rest of the system reads and writes file contents. A File
// owns its descriptor and closes it on destruction. Only regular files open
// (a folder gives EISDIR, a FIFO or device EINVAL, without blocking). Opening
// for writing never follows a symbolic link in the last component (ELOOP).
#ifndef LAYOUTDESK_PLATFORM_FILE_H_
#define LAYOUTDESK_PLATFORM_FILE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/status.h"

namespace platform {

struct FileIdentity;

// Where a file opened for reading was found on the host: what its system
// path named then. Opening it again by its place skips looking the system
// path up anew; whether the same file is still there is for the caller to
// check (IdentifyAtOpen against the identity seen the first time).
class FilePlace {
 public:
  bool empty() const { return host_path_.empty(); }

 private:
  friend class File;
  friend class FileProbe;  // finds files without opening them
  std::string host_path_;
};

class File {
 public:
  enum class Mode {
    kRead,          // read only; the file must exist
    kCreateAlways,  // read and write; created, or truncated when it exists
                    // (EACCES, file untouched, when it is read-only)
    kCreateNew,     // read and write; fails (EEXIST) when anything exists there
  };
  // A file either create mode makes has the permissions 0666 less the umask,
  // but always its owner's rights to read and write.

  File() = default;
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Opens `system_path` in `mode`, closing any file open before. On failure
  // the object is closed and the error (errno values) is returned.
  std::error_code Open(std::string_view system_path, Mode mode);

  // Opens for reading, as Open does in Mode::kRead, the file at `place`
  // (from Place()). ENOENT for an empty place.
  std::error_code OpenPlace(const FilePlace& place);

  // Where this file was opened for reading from; empty when it is closed,
  // was opened for writing or was adopted from a folder.
  FilePlace Place() const;

  bool IsOpen() const { return fd_ >= 0; }

  // Closes the file; returns the error of the close, if any.
  std::error_code Close();

  // Reads up to `count` bytes at the current position into `buffer`, retrying
  // short reads until `count` bytes or end of file; `*done` gets the count read.
  std::error_code Read(void* buffer, std::size_t count, std::size_t* done);

  // Reads as Read does, but stops as soon as `least` bytes are in, never
  // reading more than `most` (at least `least`): a file of known length read
  // with room for one byte more is read whole, and known not to have grown,
  // by one call. It reads once at least when `most` is above 0. `*done` gets
  // the count read (below `least` only at end of file or with an error).
  std::error_code ReadAtLeast(void* buffer, std::size_t least, std::size_t most, std::size_t* done);

  // Reads as Read does, but at absolute `offset`, leaving the current
  // position alone.
  std::error_code ReadAt(std::uint64_t offset, void* buffer, std::size_t count, std::size_t* done);

  // Writes `count` bytes from `buffer`, retrying short writes; `*done` gets
  // the count written (less than `count` only with an error).
  std::error_code Write(const void* buffer, std::size_t count, std::size_t* done);

  // Copies `count` bytes from the current position of this file to the
  // current position of `target` inside the host, without passing them
  // through this process, and moves both positions on; `*done` gets the
  // count copied. Stops early at end of file. Fails with
  // std::errc::not_supported where the host cannot copy between these two
  // files (after copying `*done` bytes, maybe none): the caller then reads
  // and writes the rest.
  std::error_code CopyTo(File* target, std::uint64_t count, std::uint64_t* done);

  // Flushes the file's contents to the disk.
  std::error_code Sync();

  // Moves to absolute `offset` from the start.
  std::error_code Seek(std::uint64_t offset);

  // The file's size in bytes: for a file opened for reading (kRead), its
  // size when it was opened, read by the same look that checked it is a
  // regular file; for one opened for writing, its size now.
  std::error_code Size(std::uint64_t* size) const;

  // The host descriptor, for platform/ code only; -1 when closed.
  int native_handle() const { return fd_; }

 private:
  friend class FolderHandle;  // adopts the files it creates relative to a folder
  // Judges the file by the host path it was opened by.
  friend bool ReachedThroughLinkOutside(const File& file, std::string_view system_path, std::string_view folder);
  // Answers from what the opening found.
  friend Status IdentifyAtOpen(const File& file, FileIdentity* identity);

  // What the look that checked a file opened for reading found.
  struct AtOpen {
    std::int64_t size = -1;  // -1: not opened for reading
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint32_t mode = 0;         // permission bits only
    bool through_no_link = false;  // its host path was walked without following a link
  };

  // Open, once the system path is looked up as `host`.
  std::error_code OpenHost(std::string host, Mode mode);

  int fd_ = -1;
  std::string host_path_;  // what Open opened; empty for an adopted file
  AtOpen at_open_;
};

}  // namespace platform

#endif  // LAYOUTDESK_PLATFORM_FILE_H_
