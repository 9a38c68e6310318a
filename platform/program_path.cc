// SPDX-License-Identifier: Apache-2.0
#include "platform/program_path.h"

#include <limits.h>
#include <unistd.h>

#include "platform/host_path.h"

namespace platform {

bool ProgramFilePath(std::string* system_path) {
  char buffer[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
  // readlink cuts a long target without an error and adds no terminator, so a result that fills
  // the whole buffer counts as cut and fails.
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer) return false;
  return ToSystemPath(std::string_view(buffer, static_cast<std::size_t>(length)), system_path);
}

}  // namespace platform
