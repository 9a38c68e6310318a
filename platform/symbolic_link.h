// Whether a system path names a symbolic link itself.
//
// The file-system queries of file_system.h follow links, as the system's own
// platform does. Code that writes files it was told about by untrusted input
// must not write through a link that leads elsewhere; it asks here first.
#ifndef LAYOUTDESK_PLATFORM_SYMBOLIC_LINK_H_
#define LAYOUTDESK_PLATFORM_SYMBOLIC_LINK_H_

#include <string_view>

namespace platform {

// True when the last component of `system_path` is a symbolic link (dangling
// or not). False when nothing is there, for any other entry, and for a path
// that has no host mapping.
bool IsSymbolicLink(std::string_view system_path);

// True when reaching `system_path` goes through a symbolic link (its last
// component included) at or below the point where it leaves the folder
// `folder`, and the file it leads to is not inside that folder (links of both
// resolved). A path that only climbs out with ".." uses no link and is not
// refused here; nor is a link that stays inside. A path that cannot be
// resolved counts as leading outside.
bool LinkLeadsOutside(std::string_view system_path, std::string_view folder);

}  // namespace platform

#endif  // LAYOUTDESK_PLATFORM_SYMBOLIC_LINK_H_
