// SPDX-License-Identifier: Apache-2.0
#include "platform/system_path_text.h"

#include "platform/code_page.h"

namespace platform {

// Trims and joins system paths; the other functions decide through EndsWithBackslash(), directly
// or by way of FolderWithBackslash(), so none cuts a double-byte character in half.
bool EndsWithBackslash(std::string_view path) {
  return !path.empty() && path.back() == '\\' && IsSingleByteAt(path, path.size() - 1);
}

void TrimTrailingBackslashes(std::string* path, std::size_t keep) {
  while (path->size() > keep && EndsWithBackslash(*path)) path->pop_back();
}

std::string ChildPath(std::string_view folder, std::string_view name) {
  std::string path = FolderWithBackslash(std::string(folder));
  path += name;
  return path;
}

std::string FolderWithBackslash(std::string folder) {
  if (!EndsWithBackslash(folder)) folder += '\\';
  return folder;
}

std::string FolderWithoutBackslash(std::string folder) {
  if (EndsWithBackslash(folder)) folder.pop_back();
  return folder;
}

}  // namespace platform
