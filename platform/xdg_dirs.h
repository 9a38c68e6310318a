// SPDX-License-Identifier: Apache-2.0
// The per-user and shared base folders of the freedesktop.org base directory
// rules, as host paths.
//
// Each is read from the environment at every call. A variable that is unset,
// empty or not an absolute path is ignored, as the rules say, and its default
// below $HOME is used; $HOME, when unset, comes from the password database.
#ifndef LAYOUTDESK_PLATFORM_XDG_DIRS_H_
#define LAYOUTDESK_PLATFORM_XDG_DIRS_H_

#include <string>
#include <vector>

namespace platform {

// The user's home folder; empty when neither $HOME nor the password database
// gives an absolute path.
std::string HomeFolder();

// $XDG_CONFIG_HOME, else $HOME/.config; empty without a home folder.
std::string ConfigHome();

// $XDG_DATA_HOME, else $HOME/.local/share; empty without a home folder.
std::string DataHome();

// The absolute folders of $XDG_CONFIG_DIRS in order, else {"/etc/xdg"}.
std::vector<std::string> ConfigDirs();

}  // namespace platform

#endif  // LAYOUTDESK_PLATFORM_XDG_DIRS_H_
