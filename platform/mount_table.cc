// SPDX-License-Identifier: Apache-2.0
#include "platform/mount_table.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>

#include "platform/host_files.h"

namespace platform {
namespace {

constexpr char kMountInfo[] = "/proc/self/mountinfo";
// Far beyond any real table; a bound so that a broken /proc cannot make a
// read run on.
constexpr std::size_t kMaxTableBytes = 16 << 20;

std::atomic<std::uint64_t> table_reads{0};

int OpenTable() { return open(kMountInfo, O_RDONLY | O_CLOEXEC); }

// True when `fd` carries the kernel's mark of a change; polling clears it.
bool MarkedChanged(int fd) {
  pollfd entry = {fd, POLLPRI, 0};
  int ready;
  do {
    ready = poll(&entry, 1, 0);
  } while (ready < 0 && errno == EINTR);
  return ready != 0 && (ready < 0 || (entry.revents & (POLLPRI | POLLERR | POLLNVAL)) != 0);
}

std::error_code ReadTable(std::string* text) {
  int fd = OpenTable();
  if (fd < 0) return internal::LastErrno();
  text->clear();
  char block[16384];
  ssize_t got;
  while (text->size() < kMaxTableBytes && (got = read(fd, block, sizeof block)) != 0) {
    if (got < 0) {
      if (errno == EINTR) continue;
      std::error_code error = internal::LastErrno();
      close(fd);
      return error;
    }
    text->append(block, static_cast<std::size_t>(got));
  }
  close(fd);
  table_reads.fetch_add(1, std::memory_order_relaxed);
  return {};
}

class Table {
 public:
  std::error_code Current(std::shared_ptr<const MountSnapshot>* snapshot) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (watch_ < 0) watch_ = OpenTable();
    // A table read after the descriptor was polled cannot miss a change:
    // one that comes later marks the descriptor again.
    const bool changed = watch_ < 0 || MarkedChanged(watch_);
    if (kept_ == nullptr || changed) {
      std::string text;
      if (std::error_code error = ReadTable(&text)) return error;
      auto fresh = std::make_shared<MountSnapshot>();
      fresh->generation = kept_ == nullptr ? 1 : kept_->generation + 1;
      fresh->mounts = ParseMountInfo(text);
      kept_ = std::move(fresh);
    }
    *snapshot = kept_;
    return {};
  }

 private:
  std::mutex mutex_;
  int watch_ = -1;
  std::shared_ptr<const MountSnapshot> kept_;
};

}  // namespace

bool MountSnapshot::IsMountPoint(const std::string& host_folder) const {
  return std::any_of(mounts.begin(), mounts.end(),
                     [&](const MountEntry& mount) { return mount.mount_point == host_folder; });
}

std::error_code CurrentMounts(std::shared_ptr<const MountSnapshot>* snapshot) {
  static Table* table = new Table();  // never destroyed: asked until the process ends
  return table->Current(snapshot);
}

std::uint64_t MountTableReads() { return table_reads.load(std::memory_order_relaxed); }

MountWatch::MountWatch() : fd_(OpenTable()) {}

MountWatch::~MountWatch() {
  if (fd_ >= 0) close(fd_);
}

bool MountWatch::Changed() { return fd_ >= 0 && MarkedChanged(fd_); }

}  // namespace platform
