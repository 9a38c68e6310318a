// SPDX-License-Identifier: Apache-2.0
#include "platform/system_folders.h"

#include "platform/host_path.h"

namespace platform {
namespace {

// Derives the system drive from the system path that the drive table gives one fixed host folder,
// then appends the library folder's text to that drive.
constexpr char kHostSystemDirectory[] = "/usr/lib";
constexpr char kFallbackDrive[] = "c:";
constexpr char kLibraryFolderBelowDrive[] = "\\Program Files\\Common Files\\UDL";

}  // namespace

bool SystemDirectory(std::string* system_path) {
  system_path->clear();
  if (ToSystemPath(kHostSystemDirectory, system_path)) return true;
  // Cleared again so that a false return leaves it empty whatever the failed conversion wrote.
  system_path->clear();
  return false;
}

std::string SystemDrive() {
  std::string system;
  if (SystemDirectory(&system) && system.size() >= 2 && system[1] == ':') return system.substr(0, 2);
  return kFallbackDrive;
}

std::string SystemLibraryFolder() { return SystemDrive() + kLibraryFolderBelowDrive; }

}  // namespace platform
