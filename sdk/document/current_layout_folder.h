// SPDX-License-Identifier: Apache-2.0
// The current layout folder: the folder of the layout read most recently.
//
// Every related file name met while a layout is read (thumbnail, sound,
// picture and string files) is resolved against it. It is one process-wide
// value, set by each layout load (and by the layout search); the system has
// one thread, so it has no lock.
#ifndef LAYOUTDESK_SDK_DOCUMENT_CURRENT_LAYOUT_FOLDER_H_
#define LAYOUTDESK_SDK_DOCUMENT_CURRENT_LAYOUT_FOLDER_H_

#include <cstdint>

#include "sdk/library/tsl_path.h"

namespace tsl {

// The folder (a system path, possibly empty). Valid until the next set.
const char* CurrentLayoutFolder();

// Makes `folder` the current layout folder. A null folder, or one that is not
// terminated within 261 bytes, makes it empty (names then resolve only when
// they carry their own drive).
void SetCurrentLayoutFolder(const char* folder);

// Resolves the related file name `name` against the current layout folder
// (ResolvePath of tsl_path_util.h) into `*out`. Returns its code.
std::int32_t ResolveRelatedName(const char* name, TSLPath* out);

}  // namespace tsl

#endif  // LAYOUTDESK_SDK_DOCUMENT_CURRENT_LAYOUT_FOLDER_H_
