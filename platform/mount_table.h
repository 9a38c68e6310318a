// SPDX-License-Identifier: Apache-2.0
// The process's mount table, parsed once and again only after it changed.
//
// Volume questions (which mount holds a path, whether a card's folder is a
// volume of its own) come several times for every file a command handles;
// reading and parsing /proc/self/mountinfo for each cost a fifth of a
// transfer's time. The parsed table is kept, and /proc/self/mountinfo is held
// open beside it: the kernel marks that open file (POLLPRI | POLLERR) after
// any mount or unmount, so finding out whether the kept table still holds
// costs one poll() that does not wait. A card pulled in the middle of a
// command is therefore seen at the next question, not at the next command.
//
// Thread-safe. The windows watch the same mark on a descriptor of their own
// (MountWatch) to follow cards coming and going.
#ifndef LAYOUTDESK_PLATFORM_MOUNT_TABLE_H_
#define LAYOUTDESK_PLATFORM_MOUNT_TABLE_H_

#include <cstdint>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "platform/drive_table.h"

namespace platform {

struct MountSnapshot {
  std::uint64_t generation = 0;    // grows by one each time the table is read
  std::vector<MountEntry> mounts;  // in the order of the table (later ones on top)

  // True when `host_folder` (absolute, no trailing slash but on "/") is the
  // mount point of some mount.
  bool IsMountPoint(const std::string& host_folder) const;
};

// The mounts in force now. Fails with the errno of opening or reading the
// table; a later call tries again.
std::error_code CurrentMounts(std::shared_ptr<const MountSnapshot>* snapshot);

// How many times the table was read since the process started (a seam for
// tests: a command must not read it for every file).
std::uint64_t MountTableReads();

// A descriptor that becomes ready for "exceptional conditions" (POLLPRI,
// what QSocketNotifier::Exception waits for) after the mount table changed.
class MountWatch {
 public:
  MountWatch();
  ~MountWatch();
  MountWatch(const MountWatch&) = delete;
  MountWatch& operator=(const MountWatch&) = delete;

  // The descriptor, or -1 when the table could not be opened.
  int fd() const { return fd_; }

  // True once for each change since the last call (or since construction);
  // does not wait.
  bool Changed();

 private:
  int fd_;
};

}  // namespace platform

#endif  // LAYOUTDESK_PLATFORM_MOUNT_TABLE_H_
