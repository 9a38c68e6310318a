// SPDX-License-Identifier: Apache-2.0
// Folders the platform shell names: the common application-data folder.
//
// The folder shared by all users for application data is a machine-wide
// setting: the text value "CommonAppData" of the machine-wide key
// "SOFTWARE\LayoutDesk\Folders" (registry_store.h), a system path or an
// absolute host path. Without it, a per-user folder stands in for it,
// $XDG_DATA_HOME/layoutdesk, so that a user without administrator rights can
// work on a fresh machine. Nothing is created.
#ifndef LAYOUTDESK_PLATFORM_SHELL_FOLDERS_H_
#define LAYOUTDESK_PLATFORM_SHELL_FOLDERS_H_

#include <string>

namespace platform {

inline constexpr char kShellFoldersKey[] = "SOFTWARE\\LayoutDesk\\Folders";
inline constexpr char kCommonAppDataValue[] = "CommonAppData";

// The common application-data folder as a system path without a trailing
// backslash; empty when neither the setting nor the per-user folder maps to
// a system path.
std::string CommonAppDataFolder();

// Whether CommonAppDataFolder() is the machine-wide folder an administrator
// set for all users (folders made in it are shared by them), not the
// per-user stand-in, which the user alone owns.
bool CommonAppDataFolderIsShared();

}  // namespace platform

#endif  // LAYOUTDESK_PLATFORM_SHELL_FOLDERS_H_
