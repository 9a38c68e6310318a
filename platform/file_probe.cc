// SPDX-License-Identifier: Apache-2.0
#include "platform/file_probe.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host_files.h"
#include "platform/host_names.h"
#include "platform/host_path.h"
#include "platform/io_counters.h"

namespace platform {

namespace {

using internal::Errno;

// The host path `host` cut at its last '/': the folder and the name in it.
bool SplitHost(const std::string& host, std::string* folder, std::string* name) {
  const std::size_t slash = host.rfind('/');
  if (slash == std::string::npos || slash + 1 == host.size()) return false;
  *folder = slash == 0 ? std::string("/") : host.substr(0, slash);
  *name = host.substr(slash + 1);
  return true;
}

}  // namespace

FileProbe::~FileProbe() {
  if (folder_fd_ >= 0) close(folder_fd_);
}

std::error_code FileProbe::Look(std::string_view system_path, FileIdentity* identity, FilePlace* place) {
  std::string folder, name;
  if (internal::SplitForOpening(system_path, &folder, &name)) {
    std::error_code error = LookIn(folder, name, identity, place);
    if (error != std::errc::no_such_file_or_directory) return error;
  }
  // Not there as written: the name is looked up without regard to case.
  std::string host;
  if (!ToHostPath(system_path, &host) || !SplitHost(host, &folder, &name)) return Errno(ENOENT);
  return LookIn(folder, name, identity, place);
}

std::error_code FileProbe::LookIn(const std::string& folder, const std::string& name, FileIdentity* identity,
                                  FilePlace* place) {
  if (folder_fd_ < 0 || folder != folder_) {
    if (folder_fd_ >= 0) close(folder_fd_);
    folder_fd_ = -1;
    folder_.clear();
#ifdef SYS_openat2
    // The folder is walked to without following any link, so a file found
    // in it lies where its path says.
    struct open_how how {};
    how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_NO_SYMLINKS;
    const int fd = static_cast<int>(syscall(SYS_openat2, AT_FDCWD, folder.c_str(), &how, sizeof how));
#else
    errno = ENOSYS;
    const int fd = -1;
#endif
    if (fd < 0) return Errno(errno == EPERM || errno == EINVAL ? ENOSYS : errno);
    folder_fd_ = fd;
    folder_ = folder;
  }
  struct stat st;
  internal::CountStat();
  if (fstatat(folder_fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return Errno(errno);
  if (S_ISLNK(st.st_mode)) return Errno(ELOOP);
  if (S_ISDIR(st.st_mode)) return Errno(EISDIR);
  if (!S_ISREG(st.st_mode)) return Errno(EINVAL);
  *identity = FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                           static_cast<std::uint64_t>(st.st_size), static_cast<std::uint32_t>(st.st_mode & 07777),
                           true};
  place->host_path_ = internal::JoinHost(folder, name);
  return {};
}

}  // namespace platform
