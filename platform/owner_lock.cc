// SPDX-License-Identifier: Apache-2.0
#include "platform/owner_lock.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <utility>

#include "platform/host_files.h"
#include "platform/host_path.h"
#include "platform/lookup_cache.h"
#include "platform/system_path_text.h"

namespace platform {

using internal::Errno;

OwnerLock::~OwnerLock() { Release(); }

std::error_code OwnerLock::TryAcquire(std::string_view system_path, bool* held) {
  *held = false;
  Release();
  std::string host;
  if (!ToHostPath(system_path, &host)) return Errno(ENOENT);
  int fd = open(host.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  // A umask that takes the owner's read right left earlier runs' lock files
  // write-only; a lock is taken on any descriptor.
  if (fd < 0 && errno == EACCES) fd = open(host.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return Errno(errno);
  internal::NoteCreated(host);
  // The next run's recovery opens it for reading and writing whatever its
  // maker's umask was.
  struct stat st;
  if (fstat(fd, &st) != 0 || ((st.st_mode & (S_IRUSR | S_IWUSR)) != (S_IRUSR | S_IWUSR) &&
                              fchmod(fd, (st.st_mode & 07777) | S_IRUSR | S_IWUSR) != 0)) {
    int error = errno;
    close(fd);
    return Errno(error);
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int error = errno;
    close(fd);
    return error == EWOULDBLOCK ? std::error_code() : Errno(error);
  }
  fd_ = fd;
  *held = true;
  return {};
}

void OwnerLock::Release() {
  if (fd_ < 0) return;
  close(fd_);  // closing the last descriptor drops the flock
  fd_ = -1;
}

namespace {

// The folders this process holds, by device and inode: the one descriptor
// that holds each lock, and how many FolderLock objects share it.
struct HeldFolder {
  int fd = -1;
  int count = 0;
};

std::mutex& HeldFoldersMutex() {
  static std::mutex mutex;
  return mutex;
}

std::map<std::pair<unsigned long long, unsigned long long>, HeldFolder>& HeldFolders() {
  static auto* held = new std::map<std::pair<unsigned long long, unsigned long long>, HeldFolder>;
  return *held;
}

}  // namespace

FolderLock::~FolderLock() { Release(); }

std::error_code FolderLock::TryAcquire(std::string_view system_path, bool* held) {
  *held = false;
  Release();
  std::string host;
  if (!ToHostPath(system_path, &host)) return Errno(ENOENT);
  int fd = open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Errno(errno);
  struct stat st;
  if (fstat(fd, &st) != 0) {
    int error = errno;
    close(fd);
    return Errno(error);
  }
  std::pair<unsigned long long, unsigned long long> key{st.st_dev, st.st_ino};
  std::lock_guard<std::mutex> guard(HeldFoldersMutex());
  HeldFolder& folder = HeldFolders()[key];
  if (folder.count == 0) {
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      int error = errno;
      close(fd);
      HeldFolders().erase(key);
      return error == EWOULDBLOCK ? std::error_code() : Errno(error);
    }
    folder.fd = fd;
  } else {
    close(fd);
  }
  ++folder.count;
  device_ = key.first;
  inode_ = key.second;
  held_ = true;
  *held = true;
  return {};
}

void FolderLock::Release() {
  if (!held_) return;
  held_ = false;
  std::lock_guard<std::mutex> guard(HeldFoldersMutex());
  auto found = HeldFolders().find({device_, inode_});
  if (found == HeldFolders().end() || --found->second.count > 0) return;
  close(found->second.fd);  // closing the one descriptor drops the flock
  HeldFolders().erase(found);
}

std::error_code CreatePrivateFolder(std::string_view parent_system, std::string_view prefix,
                                    std::string* system_path) {
  std::string parent(parent_system);
  if (EndsWithBackslash(parent)) parent.pop_back();
  std::string host;
  if (!ToHostPath(parent + "\\" + std::string(prefix), &host)) return Errno(ENOENT);
  host += "XXXXXX";
  // mkdtemp makes a new folder with mode 0700 and fails rather than reuse
  // anything that is there, a planted link included.
  if (mkdtemp(host.data()) == nullptr) return Errno(errno);
  internal::NoteCreated(host);
  // mkdtemp's mode is less the umask: one that takes the owner's read right
  // would make the folder one its maker cannot list, and so never empty.
  // (Only then is it changed: some card drivers take no mode changes.)
  struct stat st;
  if (stat(host.c_str(), &st) != 0 ||
      ((st.st_mode & S_IRWXU) != S_IRWXU && chmod(host.c_str(), 0700) != 0)) {
    int error = errno;
    rmdir(host.c_str());
    return Errno(error);
  }
  std::string name = host.substr(host.size() - prefix.size() - 6);
  *system_path = parent + "\\" + name;
  return {};
}

bool IsOwnPlainFolder(std::string_view system_path) {
  std::string host;
  struct stat st;
  if (!ToHostPath(system_path, &host) || lstat(host.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == geteuid();
}

}  // namespace platform
