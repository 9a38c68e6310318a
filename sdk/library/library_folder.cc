// SPDX-License-Identifier: Apache-2.0
#include "sdk/library/library_folder.h"

#include "platform/system_folders.h"
#include "sdk/library/tsl_error.h"
#include "sdk/library/tsl_path_util.h"

namespace tsl {

std::int32_t FindLibraryFolder(TSLPath* out) {
  if (out == nullptr) return kErrArgument;
  out->Assign(platform::SystemLibraryFolder());
  return IsDirectory(out->c_str()) ? kOk : kErrLibraryFolder;
}

}  // namespace tsl
