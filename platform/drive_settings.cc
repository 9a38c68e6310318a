/*
 * Translates drive entries to and from text values in the per-user store, one value per letter.
 * Reading rebuilds configuration lines and hands them to ParseDriveConfig, so stored entries obey
 * the same syntax as the drives.conf file. Storing checks an entry before the store is touched.
 */
#include "platform/drive_settings.h"

#include <string>

#include "platform/registry_store.h"

namespace platform {
namespace {

char UpperLetter(char letter) {
  return (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 'a' + 'A') : letter;
}

}  // namespace

std::vector<Drive> StoredDriveEntries() {
  RegistryHive hive;
  if (LoadRegistry(RegistryRoot::kCurrentUser, &hive)) return {};
  std::string lines;
  for (char letter = 'C'; letter <= 'Z'; ++letter) {
    const RegistryValue* value = hive.Find(kDrivesKey, std::string(1, letter));
    if (value == nullptr) continue;
    // Values are stored with a closing NUL, which is cut off here; a value without one is taken
    // whole.
    std::string text = value->data.substr(0, value->data.find('\0'));
    // A line break inside a value would otherwise start a second line that could define another
    // letter.
    if (text.find_first_of("\r\n") != std::string::npos) continue;  // one line only
    lines += std::string(1, letter) + ": " + text + "\n";
  }
  return ParseDriveConfig(lines);
}

std::error_code StoreDriveEntry(const Drive& drive) {
  char letter = UpperLetter(drive.letter);
  // The explicit length 3 keeps the NUL in the set of forbidden characters.
  if (letter < 'C' || letter > 'Z' || drive.host_root.empty() || drive.host_root.front() != '/' ||
      drive.host_root.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) {
    return std::make_error_code(std::errc::invalid_argument);
  }
  std::string text = (drive.kind == DriveKind::kFixed ? "fixed " : "removable ") + drive.host_root;
  return UpdateRegistry(RegistryRoot::kCurrentUser, [&](RegistryHive& hive) {
    hive.Set(kDrivesKey, std::string(1, letter), RegistryValue{kRegString, text + '\0'});
    return true;
  });
}

std::error_code RemoveStoredDriveEntry(char letter) {
  letter = UpperLetter(letter);
  return UpdateRegistry(RegistryRoot::kCurrentUser, [letter](RegistryHive& hive) {
    return hive.Delete(kDrivesKey, std::string(1, letter));
  });
}

}  // namespace platform
