#include "platform/system_folders.h"

#include "platform/host_path.h"

namespace platform {
namespace {

constexpr char kHostSystemDirectory[] = "/usr/lib";

}  // namespace

bool SystemDirectory(std::string* system_path) {
  system_path->clear();
  if (ToSystemPath(kHostSystemDirectory, system_path)) return true;
  system_path->clear();
  return false;
}

}  // namespace platform
