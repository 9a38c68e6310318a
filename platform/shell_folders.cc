// SPDX-License-Identifier: Apache-2.0
#include "platform/shell_folders.h"

#include <string_view>

#include "platform/host_path.h"
#include "platform/registry_store.h"
#include "platform/system_path_text.h"
#include "platform/xdg_dirs.h"

namespace platform {
namespace {

// Resolves the application-data folder afresh on each call, first from the machine-wide setting,
// then from the user's data home. Both public functions go through ConfiguredFolder(), so a
// setting that is unreadable, empty or unmappable counts as absent for both.
std::string WithoutTrailingSeparator(std::string path) {
  TrimTrailingBackslashes(&path, 3);
  return path;
}

// The configured folder as a system path, or empty.
std::string ConfiguredFolder() {
  RegistryHive hive;
  if (LoadRegistry(RegistryRoot::kLocalMachine, &hive)) return std::string();
  const RegistryValue* value = hive.Find(kShellFoldersKey, kCommonAppDataValue);
  if (value == nullptr) return std::string();
  // Cuts at the first NUL; without one, find() returns npos and substr() keeps the whole text.
  std::string text = value->data.substr(0, value->data.find('\0'));
  if (text.empty()) return text;
  if (text.front() == '/') {
    std::string system_path;
    return ToSystemPath(text, &system_path) ? WithoutTrailingSeparator(system_path) : std::string();
  }
  return WithoutTrailingSeparator(text);
}

}  // namespace

std::string CommonAppDataFolder() {
  std::string folder = ConfiguredFolder();
  if (!folder.empty()) return folder;
  std::string data_home = DataHome();
  std::string system_path;
  if (data_home.empty() || !ToSystemPath(data_home + "/layoutdesk", &system_path)) return std::string();
  return WithoutTrailingSeparator(system_path);
}

// Loads the setting again, so it agrees with CommonAppDataFolder() only while the stored file
// stays unchanged between the two calls.
bool CommonAppDataFolderIsShared() { return !ConfiguredFolder().empty(); }

}  // namespace platform
