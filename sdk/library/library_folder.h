// SPDX-License-Identifier: Apache-2.0
// The shared layout library folder.
//
// Layouts for the companion printing application live in the folder
// "\Program Files\Common Files\UDL" on the drive of the system directory, and
// on drive C: when the system directory cannot be determined. A layout search
// without a folder of its own searches there.
#ifndef LAYOUTDESK_SDK_LIBRARY_LIBRARY_FOLDER_H_
#define LAYOUTDESK_SDK_LIBRARY_LIBRARY_FOLDER_H_

#include <cstdint>

#include "sdk/library/tsl_path.h"

namespace tsl {

// Sets `*out` to the library folder path. Returns 0 when that folder exists;
// 6103 (with the path still set) when it does not exist or is not a folder;
// 6100 for a null `out`.
std::int32_t FindLibraryFolder(TSLPath* out);

}  // namespace tsl

#endif  // LAYOUTDESK_SDK_LIBRARY_LIBRARY_FOLDER_H_
