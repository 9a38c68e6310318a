// SPDX-License-Identifier: Apache-2.0
// Fuzzes the settings file reader: arbitrary text is parsed as a per-user
// store file. Damaged text must be refused whole; accepted text must write
// back to a text that reads as the same hive, whose text form is stable.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/registry_hive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::string_view kRoot = "HKEY_CURRENT_USER";
  std::string_view text(reinterpret_cast<const char*>(data), size);
  platform::RegistryHive hive;
  if (!platform::RegistryHive::Parse(text, kRoot, &hive)) {
    if (hive.HasKey("Software") || !hive.SubKeys("").empty()) std::abort();
    return 0;
  }
  std::string written = hive.Serialize(kRoot);
  platform::RegistryHive again;
  if (!platform::RegistryHive::Parse(written, kRoot, &again)) std::abort();
  if (again.Serialize(kRoot) != written) std::abort();
  for (const std::string& key : hive.SubKeys("")) {
    if (!again.HasKey(key)) std::abort();
  }
  return 0;
}
