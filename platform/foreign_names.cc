// SPDX-License-Identifier: Apache-2.0
#include "platform/foreign_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host_files.h"
#include "platform/host_names.h"
#include "platform/host_path.h"

namespace platform {
namespace {

using internal::Errno;

// Deeper than any tree the system makes; bounds a walk through bind mounts.
constexpr int kMaxDepth = 64;

// Looks through the open folder `fd` (taken over), whose path below the
// starting folder is `prefix`.
std::error_code FindIn(int fd, const std::string& prefix, int depth, std::string* found) {
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    int error = errno;
    close(fd);
    return Errno(error);
  }
  std::error_code result;
  std::string name;
  for (;;) {
    errno = 0;
    dirent* entry = readdir(dir);
    if (entry == nullptr) {
      if (errno != 0) result = Errno(errno);
      break;
    }
    std::string_view host_name(entry->d_name);
    if (host_name == "." || host_name == "..") continue;
    if (!internal::HostNameToSystem(host_name, &name)) {
      *found = prefix + std::string(host_name);
      break;
    }
    unsigned char type = entry->d_type;
    if (type == DT_UNKNOWN) {
      struct stat st;
      if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        result = Errno(errno);
        break;
      }
      type = S_ISDIR(st.st_mode) ? DT_DIR : DT_REG;
    }
    if (type != DT_DIR) continue;
    if (depth >= kMaxDepth) {
      result = Errno(ELOOP);
      break;
    }
    int child = openat(dirfd(dir), entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (child < 0) {
      result = Errno(errno);
      break;
    }
    result = FindIn(child, prefix + std::string(host_name) + "/", depth + 1, found);
    if (result || !found->empty()) break;
  }
  closedir(dir);
  if (result) found->clear();
  return result;
}

}  // namespace

std::error_code FindForeignName(std::string_view system_path, std::string* found) {
  found->clear();
  std::string host;
  if (!ToHostPath(system_path, &host)) return Errno(ENOENT);
  int fd = open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Errno(errno);
  return FindIn(fd, "", 0, found);
}

}  // namespace platform
