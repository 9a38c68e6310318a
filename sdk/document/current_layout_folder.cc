// SPDX-License-Identifier: Apache-2.0
#include "sdk/document/current_layout_folder.h"

#include <cstring>

#include "sdk/library/tsl_path_util.h"

namespace tsl {
namespace {

// One per thread: packed layouts are parsed on several threads at once.
TSLPath& Folder() {
  thread_local TSLPath folder;
  return folder;
}

}  // namespace

const char* CurrentLayoutFolder() { return Folder().c_str(); }

void SetCurrentLayoutFolder(const char* folder) {
  Folder().Clear();
  if (folder != nullptr && IsTerminated(folder, kPathRecordSize)) {
    Folder().Assign(std::string_view(folder, std::strlen(folder)));
  }
}

std::int32_t ResolveRelatedName(const char* name, TSLPath* out) {
  return ResolvePath(name, CurrentLayoutFolder(), out);
}

}  // namespace tsl
