/*
 * Resolves the path to a host path and tests it with lstat, which, unlike stat, does not follow a
 * final link.
 */
#include "platform/link.h"

#include <sys/stat.h>

#include <string>

#include "platform/host_path.h"

namespace platform {

bool IsSymbolicLink(std::string_view system_path) {
  std::string host;
  struct stat st;
  return ToHostPath(system_path, &host) && lstat(host.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

}  // namespace platform
