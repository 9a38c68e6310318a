// Symbolic links seen from system paths.
//
// The file-system services follow symbolic links; code that removes whole
// trees must not, or deleting a folder that holds a link to another folder
// would empty the folder the link points to.
#ifndef LAYOUTDESK_PLATFORM_LINK_H_
#define LAYOUTDESK_PLATFORM_LINK_H_

#include <string_view>

namespace platform {

// True when `system_path` names a symbolic link (dangling or not).
bool IsSymbolicLink(std::string_view system_path);

}  // namespace platform

#endif  // LAYOUTDESK_PLATFORM_LINK_H_
