#include "platform/symbolic_link.h"

#include <sys/stat.h>

#include <string>

#include "platform/host_path.h"
#include "platform/io_counters.h"

namespace platform {

bool IsSymbolicLink(std::string_view system_path) {
  std::string host;
  if (!ToHostPath(system_path, &host)) return false;
  struct stat status;
  internal::CountStat();
  return lstat(host.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

}  // namespace platform
