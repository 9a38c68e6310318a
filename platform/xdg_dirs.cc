// SPDX-License-Identifier: Apache-2.0
#include "platform/xdg_dirs.h"

#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <string_view>

namespace platform {
namespace {

// The variable's value when it is an absolute path, else empty.
std::string AbsoluteVariable(const char* name) {
  const char* value = getenv(name);
  // An empty value fails the second test too, as its first character is the terminating NUL.
  if (value == nullptr || value[0] != '/') return std::string();
  return value;
}

std::string BelowHome(std::string_view relative) {
  std::string home = HomeFolder();
  // Without this, back() would be called on an empty string, and the result would be a path
  // relative to nothing.
  if (home.empty()) return home;
  // A home of "/" gives "/.config", not "//.config".
  if (home.back() != '/') home += '/';
  return home + std::string(relative);
}

}  // namespace

std::string HomeFolder() {
  std::string home = AbsoluteVariable("HOME");
  if (!home.empty()) return home;
  const passwd* entry = getpwuid(getuid());
  // The entry lies in storage that a later password lookup may overwrite, so its folder is copied
  // into the returned string here.
  if (entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/') return entry->pw_dir;
  return std::string();
}

std::string ConfigHome() {
  std::string folder = AbsoluteVariable("XDG_CONFIG_HOME");
  return folder.empty() ? BelowHome(".config") : folder;
}

std::string DataHome() {
  std::string folder = AbsoluteVariable("XDG_DATA_HOME");
  return folder.empty() ? BelowHome(".local/share") : folder;
}

std::vector<std::string> ConfigDirs() {
  std::vector<std::string> folders;
  const char* value = getenv("XDG_CONFIG_DIRS");
  std::string_view list = value == nullptr ? std::string_view() : std::string_view(value);
  while (!list.empty()) {
    std::size_t colon = list.find(':');
    std::string_view entry = list.substr(0, colon);
    if (!entry.empty() && entry.front() == '/') folders.emplace_back(entry);
    // On the last entry colon is npos, and npos + 1 wraps to 0: without this break the prefix
    // removed would be empty and the loop would not end.
    if (colon == std::string_view::npos) break;
    list.remove_prefix(colon + 1);
  }
  // Also reached when the variable is set but holds no absolute entry, such as "a::b".
  if (folders.empty()) folders.emplace_back("/etc/xdg");
  return folders;
}

}  // namespace platform
