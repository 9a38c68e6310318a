/*
 * Holds an exclusive flock through an open descriptor, so that the lock lasts as long as the
 * descriptor does. Two helpers make a private folder and tell whether a folder belongs to this
 * user.
 */
#include "platform/owner_lock.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host_files.h"
#include "platform/host_path.h"
#include "platform/lookup_cache.h"
#include "platform/system_path_text.h"

namespace platform {

using internal::Errno;

OwnerLock::~OwnerLock() { Release(); }

std::error_code OwnerLock::TryAcquire(std::string_view system_path, bool* held) {
  *held = false;
  // The old lock must go first: flock treats a second open of the same file as a rival, so taking
  // it again would report it as held elsewhere.
  Release();
  std::string host;
  if (!ToHostPath(system_path, &host)) return Errno(ENOENT);
  int fd = open(host.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return Errno(errno);
  internal::NoteCreated(host);
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first, because close may overwrite errno.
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
  // mkdtemp replaced the six X's in place. With the prefix "work" the name is the last 4 + 6 = 10
  // bytes of the host path.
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
