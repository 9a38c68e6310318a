// SPDX-License-Identifier: Apache-2.0
// One settings store in memory, and its text form.
//
// A hive holds the keys of one root of the settings store (the per-user or the
// machine-wide one), each with its named values, in the order they were first
// written. Key paths ("Software\KALDO\Setting") and value names compare
// without regard to case; a value name may be empty (the key's default
// value). The text form is the registry export format "REGEDIT4":
//
//   REGEDIT4
//
//   [HKEY_CURRENT_USER\Software\KALDO\KALDO TESSALON Ride2.1\Setting]
//   "SortMode"=dword:00000002
//   "MemoryCardDrive"="E:\\"
//   "Blob"=hex:01,02,ff
//   "Other"=hex(7):61,00,00
//   @="default value"
//
// Text values are written between quotes with "\\" and "\"" escaped; texts
// that this form cannot carry (line breaks, NUL bytes inside, no terminating
// NUL) and values of other types are written as hex(N). Lines starting with
// ";" are comments. Long hex lists continue on the next line after a "\".
//
// Reading also takes what regedit writes and imports: "\n" and "\r" in
// quoted texts, a comma after the last byte of a hex list, "name"=- (no such
// value: removes one given earlier) and [-key] (removes the key and the keys
// below it), and the Unicode form, "Windows Registry Editor Version 5.00" in
// UTF-16LE with a byte-order mark, whose hex(1), hex(2) and hex(7) data are
// UTF-16LE text. The Unicode form's names and texts are converted to the code
// page; a value, or a key with its values, that the code page cannot write
// is left out.
#ifndef LAYOUTDESK_PLATFORM_REGISTRY_HIVE_H_
#define LAYOUTDESK_PLATFORM_REGISTRY_HIVE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// Value types, numbered as the export format's hex(N) numbers them.
inline constexpr std::uint32_t kRegString = 1;
inline constexpr std::uint32_t kRegBinary = 3;
inline constexpr std::uint32_t kRegDword = 4;

struct RegistryValue {
  std::uint32_t type = kRegBinary;
  std::string data;  // the stored bytes; a text includes its terminating NUL
};

class RegistryHive {
 public:
  // Parses `text`, the export form of a hive whose key paths all begin with
  // `root_name` + "\" ("HKEY_CURRENT_USER"). Returns false, leaving `*hive`
  // empty, when the text is damaged: no "REGEDIT4" (or Unicode) first line, a
  // line of no known form, a value before any key, a key of another root, a
  // name with a line break, a bad escape, number or hex list, UTF-16 that
  // does not decode.
  static bool Parse(std::string_view text, std::string_view root_name, RegistryHive* hive);

  // The export form of the hive with key paths below `root_name`; Parse()
  // of it gives the same keys and values back. REGEDIT4 while every key
  // path, value name and text is ASCII; otherwise the Unicode form (UTF-16LE
  // with a byte-order mark), since other programs read a REGEDIT4 file in
  // their own ANSI code page. Text the code page cannot convert to Unicode
  // is written as REGEDIT4 in the code page.
  std::string Serialize(std::string_view root_name) const;

  // True when the key or a key below it exists.
  bool HasKey(std::string_view key_path) const;

  // Creates the key (with no values) when it does not exist.
  void CreateKey(std::string_view key_path);

  // The value `name` of key `key_path`, or null. The pointer is valid until
  // the hive changes.
  const RegistryValue* Find(std::string_view key_path, std::string_view name) const;

  // Stores `value` as `name` of `key_path`, creating the key and replacing a
  // value of that name (which keeps its place and the stored spelling of its
  // name). `key_path` must pass IsValidKeyPath() and `name` must hold no line
  // break or NUL, or the text form would not read back.
  void Set(std::string_view key_path, std::string_view name, RegistryValue value);

  // Removes the value; false when there was none.
  bool Delete(std::string_view key_path, std::string_view name);

  // The names of the keys directly below `key_path` (empty for the root),
  // each once, in the order first met.
  std::vector<std::string> SubKeys(std::string_view key_path) const;

  // True when `key_path` is usable: not empty, no empty component, no leading
  // or trailing "\" and no line break or "]".
  static bool IsValidKeyPath(std::string_view key_path);

 private:
  struct Key {
    std::string path;
    std::vector<std::pair<std::string, RegistryValue>> values;
  };

  // True when a key path, a value name or a text value holds a byte beyond
  // ASCII.
  bool HoldsNonAscii() const;
  // Appends the text form to `*out`: REGEDIT4 in the code page, or with
  // `unicode` the Unicode form's text in UTF-8 (before its UTF-16LE
  // encoding). False when `unicode` and some text has no UTF-8 form.
  bool WriteText(std::string_view root_name, bool unicode, std::string* out) const;

  Key* FindKey(std::string_view key_path);
  const Key* FindKey(std::string_view key_path) const;

  std::vector<Key> keys_;
};

}  // namespace platform

#endif  // LAYOUTDESK_PLATFORM_REGISTRY_HIVE_H_
