/*
 * Compares, replaces and removes files named by system paths, turning each path into its host path
 * before the system call.
 */
#include "platform/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/host_path.h"

namespace platform {

bool IsSameFile(std::string_view a, std::string_view b) {
  std::string host_a;
  std::string host_b;
  struct stat st_a;
  struct stat st_b;
  // stat follows links, so a link equals its target. Inode numbers are unique only within one
  // device, hence both fields are compared.
  return ToHostPath(a, &host_a) && ToHostPath(b, &host_b) && stat(host_a.c_str(), &st_a) == 0 &&
         stat(host_b.c_str(), &st_b) == 0 && st_a.st_dev == st_b.st_dev &&
         st_a.st_ino == st_b.st_ino;
}

std::error_code ReplaceFile(std::string_view from, std::string_view to) {
  std::string host_from;
  std::string host_to;
  if (!ToHostPath(from, &host_from) || !ToHostPath(to, &host_to)) {
    return std::error_code(ENOENT, std::generic_category());
  }
  struct stat st;
  // When stat fails, as for a target that does not exist yet, the rename goes ahead and reports
  // its own error.
  if (stat(host_to.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    return std::error_code(EISDIR, std::generic_category());
  }
  if (std::rename(host_from.c_str(), host_to.c_str()) != 0) {
    return std::error_code(errno, std::generic_category());
  }
  return {};
}

std::error_code RemoveCreatedFile(std::string_view system_path) {
  std::string host;
  if (!ToHostPath(system_path, &host)) return std::error_code(ENOENT, std::generic_category());
  // unlink needs write permission on the folder, not on the file.
  if (unlink(host.c_str()) != 0) return std::error_code(errno, std::generic_category());
  return {};
}

}  // namespace platform
