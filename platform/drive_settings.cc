// SPDX-License-Identifier: Apache-2.0
#include "platform/drive_settings.h"

#include <string>

#include "platform/registry_store.h"

namespace platform {
namespace {

char UpperLetter(char letter) {
  return (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 'a' + 'A') : letter;
}

// The ids stored for `letter`, the most recent first.
std::vector<std::string> VolumesOfLetter(const RegistryHive& hive, char letter) {
  std::vector<std::string> ids;
  const RegistryValue* value = hive.Find(kVolumeLettersKey, std::string(1, letter));
  if (value == nullptr) return ids;
  std::string_view text(value->data);
  // The value is stored with a terminating NUL, which must not become part of the last id.
  text = text.substr(0, text.find('\0'));
  while (!text.empty()) {
    const std::size_t tab = text.find('\t');
    // A tab at position 0 marks an empty field, which is skipped: "A\t\tB" gives A and B.
    if (tab != 0) ids.emplace_back(text.substr(0, tab));
    text = tab == std::string_view::npos ? std::string_view() : text.substr(tab + 1);
  }
  return ids;
}

// An id holding a tab would be read back as two ids. The explicit length 4 keeps the NUL in the
// set of refused characters.
bool IsStorableVolumeId(const std::string& id) {
  return !id.empty() && id.find_first_of(std::string("\t\r\n\0", 4)) == std::string::npos;
}

}  // namespace

// Turns the values back into configuration lines, so ParseDriveConfig() does the checking: "fixed
// /srv/layouts" under D becomes "D: fixed /srv/layouts". A value with a line break is skipped, as
// its second line could define another letter.
std::vector<Drive> StoredDriveEntries() {
  RegistryHive hive;
  if (LoadRegistry(RegistryRoot::kCurrentUser, &hive)) return {};
  std::string lines;
  for (char letter = 'C'; letter <= 'Z'; ++letter) {
    const RegistryValue* value = hive.Find(kDrivesKey, std::string(1, letter));
    if (value == nullptr) continue;
    std::string text = value->data.substr(0, value->data.find('\0'));
    if (text.find_first_of("\r\n") != std::string::npos) continue;  // one line only
    lines += std::string(1, letter) + ": " + text + "\n";
  }
  return ParseDriveConfig(lines);
}

std::error_code StoreDriveEntry(const Drive& drive) {
  char letter = UpperLetter(drive.letter);
  // A root with a line break would be skipped by StoredDriveEntries(), and one with a NUL would be
  // cut short there, so both are refused before anything is stored.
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

std::map<std::string, char> StoredVolumeLetters() {
  std::map<std::string, char> letters;
  RegistryHive hive;
  if (LoadRegistry(RegistryRoot::kCurrentUser, &hive)) return letters;
  for (char letter = 'D'; letter <= 'Z'; ++letter) {
    // An id found under two letters (a store edited by hand) keeps the first.
    for (const std::string& id : VolumesOfLetter(hive, letter)) letters.emplace(id, letter);
  }
  return letters;
}

// Rebuilds each letter's list with the ids that hold it now in front, then the earlier ids in
// their old order. An id that moved from D to E is dropped from D's list, because it occurs in
// `letters`, and put first in E's. With eight ids stored and one new one, the oldest falls off.
std::error_code StoreVolumeLetters(const std::map<std::string, char>& letters) {
  return UpdateRegistry(RegistryRoot::kCurrentUser, [&](RegistryHive& hive) {
    bool changed = false;
    for (char letter = 'D'; letter <= 'Z'; ++letter) {
      const std::vector<std::string> before = VolumesOfLetter(hive, letter);
      std::vector<std::string> after;
      for (const auto& [id, held] : letters) {
        if (UpperLetter(held) == letter && IsStorableVolumeId(id)) after.push_back(id);
      }
      for (const std::string& id : before) {
        if (letters.count(id) == 0 && after.size() < kVolumesPerLetter) after.push_back(id);
      }
      // Comparing whole lists also notices a mere change of order, as when a known volume becomes
      // the most recent again.
      if (after == before) continue;
      changed = true;
      std::string text;
      for (const std::string& id : after) text += (text.empty() ? "" : "\t") + id;
      if (after.empty()) {
        hive.Delete(kVolumeLettersKey, std::string(1, letter));
      } else {
        hive.Set(kVolumeLettersKey, std::string(1, letter), RegistryValue{kRegString, text + '\0'});
      }
    }
    return changed;
  });
}

}  // namespace platform
