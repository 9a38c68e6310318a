#include "tests/support/scoped_settings.h"

#include <stdlib.h>

namespace testing_support {

ScopedSettings::ScopedSettings() {
  const std::pair<const char*, std::filesystem::path> variables[] = {
      {"XDG_CONFIG_HOME", dir_.host() / "config"},
      {"XDG_CONFIG_DIRS", dir_.host() / "etc"},
      {"XDG_DATA_HOME", dir_.host() / "data"},
  };
  for (const auto& [name, value] : variables) {
    const char* old = getenv(name);
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    setenv(name, value.c_str(), 1);
  }
}

ScopedSettings::~ScopedSettings() {
  for (const auto& [name, value] : saved_) {
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
}

void ScopedSettings::WriteMachineStore(std::string_view body) const {
  dir_.Write("etc/layoutdesk/machine.reg", "REGEDIT4\n\n" + std::string(body));
}

}  // namespace testing_support
