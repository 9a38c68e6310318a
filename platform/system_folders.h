// SPDX-License-Identifier: Apache-2.0
// Well-known folders of the system, as system paths.
//
// The layout library lives on the drive of the system directory. On this host
// the system directory is the folder of the shared system libraries, seen
// through the drive table like any other host folder. The system drive and
// the library folder on it are computed here only, with one fallback.
#ifndef LAYOUTDESK_PLATFORM_SYSTEM_FOLDERS_H_
#define LAYOUTDESK_PLATFORM_SYSTEM_FOLDERS_H_

#include <string>

namespace platform {

// Sets `*system_path` to the system directory ("C:\usr\lib" with C: on the
// host root) and returns true; returns false, leaving `*system_path` empty,
// when no drive maps that folder.
bool SystemDirectory(std::string* system_path);

// The drive of the system directory ("C:"), or "c:" when the system
// directory cannot be determined.
std::string SystemDrive();

// The layout library folder on the system drive, "<drive>\Program
// Files\Common Files\UDL" (the older library folder of the application). Not
// checked for existence.
std::string SystemLibraryFolder();

}  // namespace platform

#endif  // LAYOUTDESK_PLATFORM_SYSTEM_FOLDERS_H_
