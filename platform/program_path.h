// SPDX-License-Identifier: Apache-2.0
// Where the running program file is.
#ifndef LAYOUTDESK_PLATFORM_PROGRAM_PATH_H_
#define LAYOUTDESK_PLATFORM_PROGRAM_PATH_H_

#include <string>

namespace platform {

// The system path of the running program file (from /proc/self/exe). Returns
// false when the host does not tell it or no drive maps it.
bool ProgramFilePath(std::string* system_path);

}  // namespace platform

#endif  // LAYOUTDESK_PLATFORM_PROGRAM_PATH_H_
