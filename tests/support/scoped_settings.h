// SPDX-License-Identifier: Apache-2.0
// Points the settings store and the per-user folders at a temporary folder for
// one scope: $XDG_CONFIG_HOME, $XDG_CONFIG_DIRS and $XDG_DATA_HOME are set to
// folders below it and put back (or unset) afterwards.
#ifndef LAYOUTDESK_TESTS_SUPPORT_SCOPED_SETTINGS_H_
#define LAYOUTDESK_TESTS_SUPPORT_SCOPED_SETTINGS_H_

#include <filesystem>
#include <string_view>

#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace testing_support {

class ScopedSettings {
 public:
  ScopedSettings() = default;
  ScopedSettings(const ScopedSettings&) = delete;
  ScopedSettings& operator=(const ScopedSettings&) = delete;

  // Host paths of the per-user and the machine-wide store files.
  std::filesystem::path user_store() const { return dir_.host() / "config/layoutdesk/user.reg"; }
  std::filesystem::path machine_store() const { return dir_.host() / "etc/layoutdesk/machine.reg"; }
  // $XDG_DATA_HOME.
  std::filesystem::path data_home() const { return dir_.host() / "data"; }

  // Writes the machine-wide store: "REGEDIT4" and `body` (key and value lines
  // of HKEY_LOCAL_MACHINE).
  void WriteMachineStore(std::string_view body) const;

  const TempDir& dir() const { return dir_; }

 private:
  TempDir dir_;
  ScopedEnv config_home_{"XDG_CONFIG_HOME", (dir_.host() / "config").string()};
  ScopedEnv config_dirs_{"XDG_CONFIG_DIRS", (dir_.host() / "etc").string()};
  ScopedEnv data_home_{"XDG_DATA_HOME", (dir_.host() / "data").string()};
};

}  // namespace testing_support

#endif  // LAYOUTDESK_TESTS_SUPPORT_SCOPED_SETTINGS_H_
