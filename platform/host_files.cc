// SPDX-License-Identifier: Apache-2.0
#include "platform/host_files.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace platform::internal {

std::error_code Errno(int value) { return std::error_code(value, std::generic_category()); }

std::error_code LastErrno() { return Errno(errno); }

OwnedFd::~OwnedFd() {
  if (fd_ >= 0) close(fd_);
}

OwnedFd& OwnedFd::operator=(OwnedFd&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

std::error_code OwnedFd::Close() {
  int fd = fd_;
  // Cleared before the close, so that the destructor cannot close the same number again, even
  // after an error.
  fd_ = -1;
  if (fd < 0) return {};
  return close(fd) == 0 ? std::error_code() : LastErrno();
}

std::error_code RenameNoReplace(int from_dir, const char* from, int to_dir, const char* to) {
  if (renameat2(from_dir, from, to_dir, to, RENAME_NOREPLACE) == 0) return {};
  // Only these errors suggest that the flag is unsupported; any other, such as EEXIST, is the
  // final answer.
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return LastErrno();
  struct stat st;
  if (fstatat(from_dir, from, &st, AT_SYMLINK_NOFOLLOW) != 0) return LastErrno();
  if (!S_ISDIR(st.st_mode)) {
    if (linkat(from_dir, from, to_dir, to, 0) == 0) {
      if (unlinkat(from_dir, from, 0) == 0) return {};
      // Saved first, since taking the new name back may overwrite errno.
      int error = errno;
      unlinkat(to_dir, to, 0);
      return Errno(error);
    }
    // These say the link is impossible for a reason a rename would meet too.
    if (errno == EEXIST || errno == ENOENT || errno == ENOSPC || errno == EACCES) return LastErrno();
  }
  // Links are not followed, so a dangling link at `to` also counts as taken.
  if (fstatat(to_dir, to, &st, AT_SYMLINK_NOFOLLOW) == 0) return Errno(EEXIST);
  if (errno != ENOENT) return LastErrno();
  if (renameat(from_dir, from, to_dir, to) != 0) return LastErrno();
  return {};
}

std::error_code RenameNoReplace(const std::string& from, const std::string& to) {
  return RenameNoReplace(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str());
}

mode_t CopyMode(mode_t source_mode) { return (source_mode & 0666) | S_IWUSR; }

int CopyContents(int in, int out) {
  int error = 0;
  // The kernel copies without bringing the bytes through this process where
  // the file systems allow it: copy_file_range within a file system (and
  // between two of one type), else sendfile, which copies between any two
  // (from a card to the local disk, say). Where neither goes (FUSE drivers),
  // the loop below copies the rest.
  bool copied_in_kernel = false;
  for (bool same_kind = true;;) {
    ssize_t got = same_kind ? copy_file_range(in, nullptr, out, nullptr, std::size_t{1} << 30, 0)
                            : sendfile(out, in, nullptr, std::size_t{1} << 30);
    if (got > 0) {
      copied_in_kernel = true;
      continue;
    }
    if (got == 0) {
      if (copied_in_kernel) break;
      // Nothing at all: an empty file, or one whose size the file system
      // does not report (/proc-like); the loop below settles it.
    } else if (errno == EINTR) {
      continue;
    } else if (errno == ENOSPC || errno == EDQUOT || errno == EIO || errno == EFBIG) {
      error = errno;
    } else if (same_kind && errno == EXDEV) {
      same_kind = false;
      continue;
    }
    break;
  }
  std::unique_ptr<char[]> buffer(new char[1 << 16]);
  while (error == 0) {
    ssize_t got = read(in, buffer.get(), 1 << 16);
    if (got < 0) {
      if (errno != EINTR) error = errno;
      continue;
    }
    if (got == 0) break;
    for (ssize_t put_total = 0; error == 0 && put_total < got;) {
      ssize_t put = write(out, buffer.get() + put_total, static_cast<std::size_t>(got - put_total));
      if (put < 0) {
        if (errno != EINTR) error = errno;
      } else if (put == 0) {
        error = ENOSPC;
      } else {
        put_total += put;
      }
    }
  }
  return error;
}

int FinishCopy(int out, const struct stat& source, bool keep_read_only, bool flush) {
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_NOW;
  times[1] = source.st_mtim;
  struct stat created;
  if (keep_read_only && (source.st_mode & S_IWUSR) == 0 &&
      (fstat(out, &created) != 0 || fchmod(out, created.st_mode & 07555) != 0)) {
    return errno;
  }
  if (futimens(out, times) != 0) return errno;
  if (flush && fsync(out) != 0) return errno;
  return 0;
}

std::error_code NearestExisting(std::string_view host_path, std::string* existing) {
  if (host_path.empty() || host_path[0] != '/') return Errno(EINVAL);
  std::string candidate(host_path);
  for (;;) {
    struct stat st;
    if (stat(candidate.c_str(), &st) == 0) {
      *existing = std::move(candidate);
      return {};
    }
    if (errno != ENOENT && errno != ENOTDIR) return LastErrno();
    std::size_t slash = candidate.find_last_of('/');
    if (candidate == "/") return Errno(ENOENT);
    // With only "/a" present, "/a/b/c" is tried, then "/a/b", then "/a". A slash at index 0 is
    // kept, so "/x" shortens to "/" and not to nothing.
    candidate.erase(slash == 0 ? 1 : slash);
  }
}

bool IsInsideFolder(std::string_view folder, std::string_view path) {
  // The root already ends in the separator that the last test looks for after the folder: in "/a"
  // that position holds 'a'.
  if (folder == "/") return !path.empty() && path[0] == '/';
  if (path.size() < folder.size() || path.compare(0, folder.size(), folder) != 0) return false;
  return path.size() == folder.size() || path[folder.size()] == '/';
}

}  // namespace platform::internal
