// SPDX-License-Identifier: Apache-2.0
#include "platform/access.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/host_files.h"
#include "platform/host_path.h"
#include "platform/lookup_cache.h"

namespace platform {
namespace {

// The folder holding the entry `host_path` ("/" for "/a"), or empty for "/".
std::string ParentFolder(std::string_view host_path) {
  while (host_path.size() > 1 && host_path.back() == '/') host_path.remove_suffix(1);
  std::size_t slash = host_path.find_last_of('/');
  if (slash == std::string_view::npos || host_path == "/") return {};
  return std::string(slash == 0 ? std::string_view("/") : host_path.substr(0, slash));
}

bool MayDelete(const std::string& entry) {
  std::string parent = ParentFolder(entry);
  if (parent.empty()) return false;
  if (faccessat(AT_FDCWD, parent.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return false;
  struct stat folder, item;
  if (stat(parent.c_str(), &folder) != 0 || lstat(entry.c_str(), &item) != 0) return false;
  if ((folder.st_mode & S_ISVTX) == 0) return true;
  // In a sticky folder only the entry's owner, the folder's owner or a
  // process that may override ownership checks removes an entry.
  uid_t me = geteuid();
  return me == 0 || me == item.st_uid || me == folder.st_uid;
}

// Whether `st` is a regular file of the effective user with the read-only
// attribute (no write bit at all).
bool IsReadOnlyFileOfMine(const struct stat& st) {
  return S_ISREG(st.st_mode) && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 &&
         st.st_uid == geteuid();
}

}  // namespace

bool HostHasAccess(std::string_view host_path, unsigned rights) {
  std::string path(host_path);
  struct stat st;
  if (path.empty() || stat(path.c_str(), &st) != 0) return false;
  int mode = 0;
  if (rights & kAccessRead) mode |= R_OK;
  if (rights & kAccessWrite) mode |= W_OK;
  if (rights & kAccessExecute) mode |= X_OK;
  if (mode != 0 && faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) != 0) {
    // A file with every write bit clear carries the read-only attribute,
    // which is no part of its access rights: its owner may still write it
    // once the attribute is cleared, so only the other rights are asked.
    if (errno != EACCES || !(mode & W_OK) || !IsReadOnlyFileOfMine(st)) return false;
    int others = mode & ~W_OK;
    if (others != 0 && faccessat(AT_FDCWD, path.c_str(), others, AT_EACCESS) != 0) return false;
  }
  if ((rights & kAccessChangeRights) && geteuid() != 0 && geteuid() != st.st_uid) return false;
  if ((rights & kAccessDelete) && !MayDelete(path)) return false;
  return true;
}

bool HasEffectiveAccess(std::string_view system_path, unsigned rights) {
  std::string host;
  return ToHostPath(system_path, &host) && HostHasAccess(host, rights);
}

Status CreateSharedFolder(std::string_view system_path) {
  std::string host;
  if (!ToHostPath(system_path, &host)) return Status::Error("mkdir", system_path, EINVAL);
  // Created private first and widened afterwards: the umask cannot strip the
  // shared mode, and a folder whose mode cannot be set never appears shared.
  if (mkdir(host.c_str(), 0700) != 0) return Status::FromErrno("mkdir", system_path);
  if (chmod(host.c_str(), S_ISVTX | S_IRWXU | S_IRWXG | S_IRWXO) != 0) {
    Status failed = Status::FromErrno("chmod", system_path);
    rmdir(host.c_str());
    return failed;
  }
  internal::NoteCreated(host);
  return {};
}

}  // namespace platform
