// SPDX-License-Identifier: Apache-2.0
#include "sdk/library/tsl_file_search.h"

#include <cerrno>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "sdk/library/tsl_error.h"
#include "sdk/library/tsl_path_util.h"

namespace tsl {
namespace {

// The entries of `folder` (ending with a backslash); a folder that is gone
// by now holds none.
std::vector<platform::FolderEntry> Entries(const std::string& folder) {
  std::vector<platform::FolderEntry> entries;
  std::error_code error = platform::ListFolder(folder, &entries).code();
  if (error && error != std::errc::no_such_file_or_directory) Raise(kErrUnexpected);
  return entries;
}

}  // namespace

TSLFileSearch::TSLFileSearch() = default;

TSLFileSearch::~TSLFileSearch() = default;

std::int32_t TSLFileSearch::Search(std::int32_t* count, const char* folder,
                                   std::uint8_t subfolders) {
  files_.clear();
  if (count == nullptr) return kErrArgument;
  *count = 0;
  std::int32_t code = ReturnCode([&] {
    if (folder == nullptr || !IsTerminated(folder, kPathRecordSize)) Raise(kErrArgument);
    if (!IsDirectory(folder)) Raise(kErrSearchFolder);
    std::string start = folder;
    if (!EndsWithBackslash(folder)) start += '\\';
    Visit(start, subfolders == 1);
  });
  if (code != kOk) {
    files_.clear();
    return code;
  }
  *count = this->count();
  return kOk;
}

void TSLFileSearch::Visit(const std::string& folder, bool subfolders) {
  // One listing gives both the subfolders and the layouts.
  const std::vector<platform::FolderEntry> entries = Entries(folder);
  if (subfolders) {
    for (const platform::FolderEntry& entry : entries) {
      if (!entry.is_directory) continue;
      std::string sub = folder + entry.name;
      // A folder whose path no longer fits a record holds no path that does.
      if (sub.size() >= kMaxPathLength) continue;
      // A linked folder can lead back up the tree, a loop the host refuses
      // after a few dozen turns, failing the whole search; or list a folder
      // twice. Only the folders really below are visited.
      if (entry.is_link) continue;
      Visit(sub + '\\', true);
    }
  }
  for (const platform::FolderEntry& entry : entries) {
    if (entry.is_directory || !HasExtension(".usd", entry.name.c_str())) continue;
    TSLPath path;
    if (path.Assign(folder + entry.name)) files_.push_back(path);
  }
}

std::int32_t TSLFileSearch::GetFile(std::int32_t index, TSLPath* out) const {
  if (out == nullptr) return kErrArgument;
  if (index < 0 || index >= count()) return kErrNotFound;
  *out = files_[static_cast<std::size_t>(index)];
  return kOk;
}

}  // namespace tsl
