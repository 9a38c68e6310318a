// SPDX-License-Identifier: Apache-2.0
// The user's drive entries kept in the per-user settings store.
//
// Key "Software\LayoutDesk\Drives" of the per-user store (registry_store.h)
// holds one text value per drive letter, named by the letter, in the form of a
// drive configuration line without its letter: "removable /home/me/card" or
// "fixed /srv/layouts" (drive_table.h). DriveTable::Refresh() reads them after
// the older drives.conf file, so an entry here wins over a line there. Values
// that do not parse are ignored.
//
// Key "Software\LayoutDesk\VolumeLetters" remembers which removable volumes
// had which letter: one text value per letter, named by the letter, holding
// the ids (Drive::volume_id) of the volumes that had it last, the most recent
// first, separated by tabs, at most kVolumesPerLetter of them.
#ifndef LAYOUTDESK_PLATFORM_DRIVE_SETTINGS_H_
#define LAYOUTDESK_PLATFORM_DRIVE_SETTINGS_H_

#include <cstddef>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "platform/drive_table.h"

namespace platform {

inline constexpr char kDrivesKey[] = "Software\\LayoutDesk\\Drives";
inline constexpr char kVolumeLettersKey[] = "Software\\LayoutDesk\\VolumeLetters";
inline constexpr std::size_t kVolumesPerLetter = 8;

// The drive entries stored for the user; none when the store cannot be read.
std::vector<Drive> StoredDriveEntries();

// Stores `drive` (its letter, kind and absolute host root) for later runs,
// replacing the entry of its letter. EINVAL for a letter outside C to Z or a
// host root that is not absolute; else the store's error. The drive table
// takes it up at its next Refresh().
std::error_code StoreDriveEntry(const Drive& drive);

// Removes the stored entry of `letter`; success when there was none.
std::error_code RemoveStoredDriveEntry(char letter);

// Volume id -> the letter it had last, as stored; empty when the store cannot
// be read.
std::map<std::string, char> StoredVolumeLetters();

// Stores that each volume of `letters` (id -> letter) had that letter last,
// keeping what is stored of other volumes (a letter's oldest ids go beyond
// kVolumesPerLetter). Ids holding a tab, line break or NUL are not stored.
std::error_code StoreVolumeLetters(const std::map<std::string, char>& letters);

}  // namespace platform

#endif  // LAYOUTDESK_PLATFORM_DRIVE_SETTINGS_H_
