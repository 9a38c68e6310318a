// SPDX-License-Identifier: Apache-2.0
// Finding the entries that no listing of this layer reports.
//
// Every folder listing here (FindFiles, ListFolder, FolderHandle::List)
// leaves out names that have no code-page form, since the system above can
// neither name nor open them. A command that copies, moves or deletes a
// tree entry by entry therefore passes them by: a copy would lack them and
// a deletion would leave them, with their folder, where no command finds
// them. Such a command asks first and refuses the tree.
#ifndef LAYOUTDESK_PLATFORM_FOREIGN_NAMES_H_
#define LAYOUTDESK_PLATFORM_FOREIGN_NAMES_H_

#include <string>
#include <string_view>
#include <system_error>

namespace platform {

// Looks through the folder `system_path` and every folder below it (links
// are not entered) for an entry whose name has no code-page form; `*found`
// gets the first one's path below `system_path`, as the host spells it
// ("SUB/name"), or "" when there is none. Fails (and `*found` is "") when a
// folder cannot be opened or read to its end; ENOENT when `system_path` has
// no host form.
std::error_code FindForeignName(std::string_view system_path, std::string* found);

}  // namespace platform

#endif  // LAYOUTDESK_PLATFORM_FOREIGN_NAMES_H_
