// SPDX-License-Identifier: Apache-2.0
// Whether a system path names a symbolic link itself.
//
// The file-system queries of file_system.h follow links, as the system's own
// platform does. Code that writes files it was told about by untrusted input
// must not write through a link that leads elsewhere; it asks here first.
#ifndef LAYOUTDESK_PLATFORM_SYMBOLIC_LINK_H_
#define LAYOUTDESK_PLATFORM_SYMBOLIC_LINK_H_

#include <string_view>

namespace platform {

class File;

// True when the last component of `system_path` is a symbolic link (dangling
// or not). False when nothing is there, for any other entry, and for a path
// that has no host mapping.
bool IsSymbolicLink(std::string_view system_path);

// True when the open file `file`, opened by the system path `system_path`,
// was reached through a symbolic link that leads out of the folder `folder`:
// it is neither inside `folder` (links of both resolved) nor where
// `system_path` names it with no link followed below the part it shares with
// `folder`. So a path that only climbs out with ".." is not refused, nor a
// link that stays inside. Judged on the descriptor, so a link swapped in
// after some earlier check cannot slip through. True as well when a path
// cannot be resolved.
bool ReachedThroughLinkOutside(const File& file, std::string_view system_path, std::string_view folder);

}  // namespace platform

#endif  // LAYOUTDESK_PLATFORM_SYMBOLIC_LINK_H_
