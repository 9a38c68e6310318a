// SPDX-License-Identifier: Apache-2.0
#include "platform/file.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <string>

#include "platform/host_files.h"
#include "platform/host_names.h"
#include "platform/host_path.h"
#include "platform/io_counters.h"
#include "platform/lookup_cache.h"

namespace platform {

namespace {

using internal::Errno;

// Opens `host` as open(2) would with `flags`, but fails with ELOOP instead of
// following a link anywhere on the way, so that a file opened this way is
// known to lie where its path says without asking the host where it went.
// ENOSYS (or EPERM from a filter) where the host has no such call.
int OpenThroughNoLink(const std::string& host, int flags) {
#ifdef SYS_openat2
  struct open_how how {};
  how.flags = static_cast<std::uint64_t>(flags);
  how.resolve = RESOLVE_NO_SYMLINKS;
  return static_cast<int>(syscall(SYS_openat2, AT_FDCWD, host.c_str(), &how, sizeof how));
#else
  errno = ENOSYS;
  return -1;
#endif
}

// Only regular files are opened: reading a FIFO or device named in a layout
// could block or never end.
std::error_code CheckRegular(int fd, struct stat* status) {
  struct stat& st = *status;
  if (fstat(fd, &st) != 0) return Errno(errno);
  if (S_ISDIR(st.st_mode)) return Errno(EISDIR);
  if (!S_ISREG(st.st_mode)) return Errno(EINVAL);
  return {};
}

}  // namespace

File::~File() { Close(); }

File::File(File&& other) noexcept
    : fd_(other.fd_), host_path_(std::move(other.host_path_)), at_open_(other.at_open_) {
  other.fd_ = -1;
}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    host_path_ = std::move(other.host_path_);
    at_open_ = other.at_open_;
    other.fd_ = -1;
  }
  return *this;
}

std::error_code File::Open(std::string_view system_path, Mode mode) {
  Close();
  std::string host, name;
  if (mode == Mode::kRead && internal::SplitForOpening(system_path, &host, &name)) {
    // A file there under its name as written is opened without the lookup
    // of the name; the lookup runs only when it is not.
    std::error_code error = OpenHost(internal::JoinHost(host, name), mode);
    if (error != std::errc::no_such_file_or_directory) return error;
  }
  if (!ToHostPath(system_path, &host)) return Errno(ENOENT);
  return OpenHost(std::move(host), mode);
}

std::error_code File::OpenPlace(const FilePlace& place) {
  Close();
  if (place.empty()) return Errno(ENOENT);
  return OpenHost(place.host_path_, Mode::kRead);
}

FilePlace File::Place() const {
  FilePlace place;
  if (fd_ >= 0 && at_open_.size >= 0) place.host_path_ = host_path_;
  return place;
}

std::error_code File::OpenHost(std::string host, Mode mode) {
  const int common = O_CLOEXEC | O_NONBLOCK;
  int fd = -1;
  bool created = false;
  bool through_no_link = false;
  switch (mode) {
    case Mode::kRead:
      fd = OpenThroughNoLink(host, O_RDONLY | common);
      through_no_link = fd >= 0;
      if (fd < 0 && (errno == ELOOP || errno == ENOSYS || errno == EPERM || errno == EINVAL)) {
        fd = open(host.c_str(), O_RDONLY | common);
      }
      break;
    case Mode::kCreateNew:
      fd = open(host.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | common, 0666);
      created = fd >= 0;
      break;
    case Mode::kCreateAlways:
      fd = open(host.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | common, 0666);
      created = fd >= 0;
      if (fd < 0 && errno == EEXIST) {
        fd = open(host.c_str(), O_RDWR | O_NOFOLLOW | common);
        if (fd >= 0) {
          // A read-only file is not replaced, even for a user (root) whom the
          // host would let write it.
          struct stat st;
          int error = 0;
          if (fstat(fd, &st) != 0) {
            error = errno;
          } else if (S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0) {
            error = EACCES;
          } else if (S_ISREG(st.st_mode) && ftruncate(fd, 0) != 0) {
            error = errno;
          }
          if (error != 0) {
            close(fd);
            return Errno(error);
          }
        }
      }
      break;
  }
  if (fd < 0) return Errno(errno);
  internal::CountOpen();
  if (mode != Mode::kRead) internal::NoteCreated(host);
  fd_ = fd;
  struct stat st;
  std::error_code error = CheckRegular(fd_, &st);
  // A umask may take the owner's own rights (0477 leaves 0200): the file is
  // made to be read back, by this process or the next run's recovery.
  constexpr mode_t kOwnerReadWrite = S_IRUSR | S_IWUSR;
  if (!error && created && (st.st_mode & kOwnerReadWrite) != kOwnerReadWrite &&
      fchmod(fd_, (st.st_mode & 07777) | kOwnerReadWrite) != 0) {
    error = Errno(errno);
  }
  if (!error && mode == Mode::kRead) {
    at_open_ = AtOpen{static_cast<std::int64_t>(st.st_size), static_cast<std::uint64_t>(st.st_dev),
                      static_cast<std::uint64_t>(st.st_ino), static_cast<std::uint32_t>(st.st_mode & 07777),
                      through_no_link};
  }
  // O_NONBLOCK kept the open from waiting on a FIFO; on the regular file
  // that was opened it changes nothing, so it is left set rather than
  // cleared by one more call per file.
  if (error) {
    // A file this call made and cannot hand over is not left behind.
    if (created && unlink(host.c_str()) == 0) internal::NoteRemoved(host);
    close(fd_);
    fd_ = -1;
    at_open_ = AtOpen{};
    return error;
  }
  host_path_ = std::move(host);
  return error;
}

std::error_code File::Close() {
  if (fd_ < 0) return {};
  int result = close(fd_);
  fd_ = -1;
  host_path_.clear();
  at_open_ = AtOpen{};
  // After close the descriptor is gone even on EINTR; do not retry.
  return result == 0 || errno == EINTR ? std::error_code() : Errno(errno);
}

std::error_code File::Read(void* buffer, std::size_t count, std::size_t* done) {
  *done = 0;
  if (fd_ < 0) return Errno(EBADF);
  char* out = static_cast<char*>(buffer);
  while (*done < count) {
    ssize_t got = read(fd_, out + *done, count - *done);
    if (got < 0) {
      if (errno == EINTR) continue;
      return Errno(errno);
    }
    if (got == 0) break;
    *done += static_cast<std::size_t>(got);
  }
  return {};
}

std::error_code File::ReadAtLeast(void* buffer, std::size_t least, std::size_t most, std::size_t* done) {
  *done = 0;
  if (fd_ < 0) return Errno(EBADF);
  if (most < least) return Errno(EINVAL);
  char* out = static_cast<char*>(buffer);
  while (*done < least || (*done == 0 && most > 0)) {
    ssize_t got = read(fd_, out + *done, most - *done);
    if (got < 0) {
      if (errno == EINTR) continue;
      return Errno(errno);
    }
    if (got == 0) break;
    *done += static_cast<std::size_t>(got);
  }
  return {};
}

std::error_code File::CopyTo(File* target, std::uint64_t count, std::uint64_t* done) {
  *done = 0;
  if (fd_ < 0 || target->fd_ < 0) return Errno(EBADF);
  while (*done < count) {
    // Large steps, within what one call may copy.
    const std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(count - *done, std::uint64_t{1} << 30));
    ssize_t copied = copy_file_range(fd_, nullptr, target->fd_, nullptr, step, 0);
    if (copied < 0) {
      if (errno == EINTR) continue;
      if (errno == ENOSYS || errno == EXDEV || errno == EINVAL || errno == EOPNOTSUPP || errno == EBADF) {
        return std::make_error_code(std::errc::not_supported);
      }
      return Errno(errno);
    }
    if (copied == 0) break;
    *done += static_cast<std::uint64_t>(copied);
  }
  return {};
}

std::error_code File::ReadAt(std::uint64_t offset, void* buffer, std::size_t count, std::size_t* done) {
  *done = 0;
  if (fd_ < 0) return Errno(EBADF);
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()) - count) return Errno(EINVAL);
  char* out = static_cast<char*>(buffer);
  while (*done < count) {
    ssize_t got = pread(fd_, out + *done, count - *done, static_cast<off_t>(offset + *done));
    if (got < 0) {
      if (errno == EINTR) continue;
      return Errno(errno);
    }
    if (got == 0) break;
    *done += static_cast<std::size_t>(got);
  }
  return {};
}

std::error_code File::Write(const void* buffer, std::size_t count, std::size_t* done) {
  *done = 0;
  if (fd_ < 0) return Errno(EBADF);
  const char* in = static_cast<const char*>(buffer);
  while (*done < count) {
    internal::CountWrite();
    ssize_t put = write(fd_, in + *done, count - *done);
    if (put < 0) {
      if (errno == EINTR) continue;
      return Errno(errno);
    }
    if (put == 0) return Errno(ENOSPC);
    *done += static_cast<std::size_t>(put);
  }
  return {};
}

std::error_code File::Sync() {
  if (fd_ < 0) return Errno(EBADF);
  if (fsync(fd_) != 0 && errno != EINVAL) return Errno(errno);
  return {};
}

std::error_code File::Seek(std::uint64_t offset) {
  if (fd_ < 0) return Errno(EBADF);
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return Errno(EINVAL);
  if (lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) return Errno(errno);
  return {};
}

std::error_code File::Size(std::uint64_t* size) const {
  *size = 0;
  if (fd_ < 0) return Errno(EBADF);
  if (at_open_.size >= 0) {
    *size = static_cast<std::uint64_t>(at_open_.size);
    return {};
  }
  struct stat st;
  if (fstat(fd_, &st) != 0) return Errno(errno);
  *size = static_cast<std::uint64_t>(st.st_size);
  return {};
}

}  // namespace platform
