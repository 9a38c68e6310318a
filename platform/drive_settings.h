// The user's drive entries kept in the per-user settings store.
//
// Key "Software\LayoutDesk\Drives" of the per-user store (registry_store.h)
// holds one text value per drive letter, named by the letter, in the form of a
// drive configuration line without its letter: "removable /home/me/card" or
// "fixed /srv/layouts" (drive_table.h). DriveTable::Refresh() reads them after
// the older drives.conf file, so an entry here wins over a line there. Values
// that do not parse are ignored.
#ifndef LAYOUTDESK_PLATFORM_DRIVE_SETTINGS_H_
#define LAYOUTDESK_PLATFORM_DRIVE_SETTINGS_H_

#include <system_error>
#include <vector>

#include "platform/drive_table.h"

namespace platform {

inline constexpr char kDrivesKey[] = "Software\\LayoutDesk\\Drives";

// The drive entries stored for the user; none when the store cannot be read.
std::vector<Drive> StoredDriveEntries();

// Stores `drive` (its letter, kind and absolute host root) for later runs,
// replacing the entry of its letter. EINVAL for a letter outside C to Z or a
// host root that is not absolute; else the store's error. The drive table
// takes it up at its next Refresh().
std::error_code StoreDriveEntry(const Drive& drive);

// Removes the stored entry of `letter`; success when there was none.
std::error_code RemoveStoredDriveEntry(char letter);

}  // namespace platform

#endif  // LAYOUTDESK_PLATFORM_DRIVE_SETTINGS_H_
