// SPDX-License-Identifier: Apache-2.0
// Translation between system paths and host paths.
//
// A system path is a Windows path in the code page: "C:\UDL\Spring\a.usd".
// Single-byte backslashes separate its components (slashes too, as Windows
// accepts them); a 0x5C byte inside a double-byte character does not.
// Only this module and the rest of platform/ know host paths. Each component
// of a system path resolves to the host name that matches it exactly, or when
// there is none, to the one entry of its folder that matches without regard to
// case (Unicode upper-casing; the first in byte order when several match), as
// a Windows file system behaves. Components that match nothing are kept as
// written, so a path to a file about to be created resolves too.
#ifndef LAYOUTDESK_PLATFORM_HOST_PATH_H_
#define LAYOUTDESK_PLATFORM_HOST_PATH_H_

#include <string>
#include <string_view>

namespace platform {

// Maps `system_path` (absolute, with a drive letter) to an absolute host path
// in UTF-8. Returns false for a path without a drive letter, a drive not in the
// drive table or not ready (a card drive with no card mounted), a network path (leading backslash),
// or text that has no UTF-8 form. "." and ".." components are resolved lexically and never climb
// above the drive's host root.
bool ToHostPath(std::string_view system_path, std::string* host_path);

// Maps a host path (absolute, or relative to the working folder; UTF-8) to a
// system path in the code page, through the drive whose host root is the
// longest prefix. Returns false when no drive maps it or a name cannot be
// represented (not in the code page, or containing a backslash).
bool ToSystemPath(std::string_view host_path, std::string* system_path);

// A key for the code-page name `name` that is equal for two names exactly
// when a path lookup takes them for the same entry of a folder (compared
// without regard to case, Unicode upper-casing), so that a set of names can
// be checked for such clashes through a hash table.
std::string FoldedName(std::string_view name);

}  // namespace platform

#endif  // LAYOUTDESK_PLATFORM_HOST_PATH_H_
