// SPDX-License-Identifier: Apache-2.0
// Locks that say a running process works in a folder.
//
// Work folders and staging folders outlive their process when it is killed;
// the next run must tell a folder left behind from one a running copy (the
// command-line tool beside the windows, say) is still using. The owner holds
// an exclusive flock(2) on a lock file inside the folder for as long as it
// works there; the lock dies with the process however that ends, so a lock
// file nobody holds marks a folder left behind.
#ifndef LAYOUTDESK_PLATFORM_OWNER_LOCK_H_
#define LAYOUTDESK_PLATFORM_OWNER_LOCK_H_

#include <string>
#include <string_view>
#include <system_error>

namespace platform {

class OwnerLock {
 public:
  OwnerLock() = default;
  ~OwnerLock();
  OwnerLock(const OwnerLock&) = delete;
  OwnerLock& operator=(const OwnerLock&) = delete;

  // Opens (creating, mode 0600, never through a link) the lock file
  // `system_path` and tries to take the lock without waiting. `*held` tells
  // whether this object now holds it; false means another process does.
  // Fails when the file cannot be opened; nothing is held then.
  std::error_code TryAcquire(std::string_view system_path, bool* held);

  // Lets go of the lock (the file stays). The destructor calls it.
  void Release();

  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// A lock on a folder for the length of one command, so that two commands
// (the windows and the command-line tool, or two tools) never work in one
// folder at once, and a recovery never runs beside the command it would
// disturb. It is an flock(2) on a descriptor of the folder itself: nothing
// is written into the folder (a printer reading the card sees no lock
// file), every path to the folder (a link, a bind mount) meets the same
// lock, and the lock dies with its process. Within one process the lock is
// shared: taking a folder the process holds already only counts, so that a
// command and the recovery it runs take the same lock without waiting for
// themselves.
class FolderLock {
 public:
  FolderLock() = default;
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Tries to take the lock of the folder `system_path` without waiting.
  // `*held` tells whether this object now holds it; false means another
  // process does. Fails, holding nothing, when the folder cannot be opened
  // or its file system keeps no locks.
  std::error_code TryAcquire(std::string_view system_path, bool* held);

  // Lets go of the lock. The destructor calls it.
  void Release();

  bool held() const { return held_; }

 private:
  bool held_ = false;
  unsigned long long device_ = 0;
  unsigned long long inode_ = 0;
};

// Creates a new folder inside the folder `parent_system`, named `prefix`
// followed by six random characters, that only the current user may enter
// (mode 0700). It is always a new folder, never an existing one or a link.
// `*system_path` gets its system path.
std::error_code CreatePrivateFolder(std::string_view parent_system, std::string_view prefix,
                                    std::string* system_path);

// True when `system_path` is a folder itself (not a link to one) that
// belongs to the current user.
bool IsOwnPlainFolder(std::string_view system_path);

}  // namespace platform

#endif  // LAYOUTDESK_PLATFORM_OWNER_LOCK_H_
