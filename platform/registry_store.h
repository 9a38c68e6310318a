// SPDX-License-Identifier: Apache-2.0
// The settings store: the per-user and the machine-wide hive as files.
//
// Each root of the store is one text file in the registry export format
// (registry_hive.h):
//  - per-user: $XDG_CONFIG_HOME/layoutdesk/user.reg ($HOME/.config when
//    XDG_CONFIG_HOME is unset, empty or relative), keys below
//    "HKEY_CURRENT_USER"; this program reads and writes it;
//  - machine-wide: layoutdesk/machine.reg in the first folder of
//    $XDG_CONFIG_DIRS (default /etc/xdg) that has one, keys below
//    "HKEY_LOCAL_MACHINE"; read-only for this program (an administrator
//    writes it).
// The environment is read again at every call, nothing is cached.
//
// A change never loses the settings already stored: under an exclusive lock
// on "user.reg.lock" (flock, so changes by two processes never interleave)
// the file is read, changed in memory and written whole to a new file in the
// same folder, flushed to the disk and renamed over the old one. Readers take
// no lock: they see the old or the new file, never a part. A damaged file
// reads as empty; the next change first moves it aside (to "user.reg.damaged",
// or ".damaged.1" to ".damaged.9" when taken) and starts from an empty hive.
// A file that exists but cannot be read is never replaced.
#ifndef LAYOUTDESK_PLATFORM_REGISTRY_STORE_H_
#define LAYOUTDESK_PLATFORM_REGISTRY_STORE_H_

#include <cstdint>
#include <functional>
#include <string>
#include <system_error>

#include "platform/registry_hive.h"

namespace platform {

enum class RegistryRoot { kCurrentUser, kLocalMachine };

// Store files larger than this are treated as damaged.
inline constexpr std::uint64_t kMaxRegistryFileBytes = 4u << 20;

// "HKEY_CURRENT_USER" or "HKEY_LOCAL_MACHINE".
const char* RegistryRootName(RegistryRoot root);

// The host path of the root's file: for the per-user root where it is (or
// will be) written; for the machine-wide root the first existing one, else
// the one in the first folder of $XDG_CONFIG_DIRS. Empty when no folder can
// be found (no HOME).
std::string RegistryFilePath(RegistryRoot root);

// Reads the root's hive into `*hive`. A missing file gives an empty hive and
// success. Errors (with an empty hive): std::errc::bad_message when the file
// is damaged or too large, else the errno of the failed read.
std::error_code LoadRegistry(RegistryRoot root, RegistryHive* hive);

// Changes the per-user hive: under the lock, reads it, runs `change` on it and
// writes the result as described above when `change` returns true. Errors:
// std::errc::permission_denied for the machine-wide root; the errno of a
// failed lock, read or write (the stored file is then unchanged).
std::error_code UpdateRegistry(RegistryRoot root, const std::function<bool(RegistryHive&)>& change);

}  // namespace platform

#endif  // LAYOUTDESK_PLATFORM_REGISTRY_STORE_H_
