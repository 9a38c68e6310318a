// SPDX-License-Identifier: Apache-2.0
// The current user's effective rights on files, and folders shared by all
// local users.
//
// Rights are judged the way the kernel will judge the operations that follow:
// with the effective user and groups of the process, so a check that passes
// here is one the real operation passes too (unless something changes in
// between). Deleting an entry is a right held on its folder: write and search
// there, and in a folder with the sticky bit also ownership of the entry or
// of the folder.
#ifndef LAYOUTDESK_PLATFORM_ACCESS_H_
#define LAYOUTDESK_PLATFORM_ACCESS_H_

#include <string_view>

#include "platform/status.h"

namespace platform {

// Rights on one file or folder; combine with |.
enum AccessRight : unsigned {
  kAccessRead = 1u << 0,          // read a file's contents, list a folder
  kAccessWrite = 1u << 1,         // change a file's contents, add entries to a folder
  kAccessExecute = 1u << 2,       // run a file, enter a folder
  kAccessDelete = 1u << 3,        // remove or rename the entry in its folder
  kAccessChangeRights = 1u << 4,  // change the entry's permissions or owner
};

// True when the current process holds every right of `rights` (AccessRight
// bits) on the host path `host_path`. False when the path does not exist or
// its rights cannot be read. Symbolic links are followed except for the
// delete right, which concerns the entry itself.
bool HostHasAccess(std::string_view host_path, unsigned rights);

// HostHasAccess() on the system path `system_path`; false without a host form.
bool HasEffectiveAccess(std::string_view system_path, unsigned rights);

// Creates the folder `system_path` (its parent must exist) so that every
// local user may add files and folders to it while only an entry's owner may
// delete or rename it: world-writable with the sticky bit (mode 1777), the
// nearest form of "everyone may add, only an owner may delete" the host has.
// When the mode cannot be set the folder is removed again and the error
// returned; EEXIST when something exists there.
Status CreateSharedFolder(std::string_view system_path);

}  // namespace platform

#endif  // LAYOUTDESK_PLATFORM_ACCESS_H_
