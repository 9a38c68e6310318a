// SPDX-License-Identifier: Apache-2.0
#include "ops/name_rules.h"

#include <array>

#include "platform/code_page.h"

namespace ops {
namespace {

bool IsAsciiAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Upper(a[i]) != Upper(b[i])) return false;
  }
  return true;
}

// Whether the single-byte character `c` is one of the characters of
// `extra`. The text is stepped through by characters: the trail byte of a
// double-byte character there ('[' is one in code page 932) is not a
// character of its own and permits nothing.
bool IsListed(char c, std::string_view extra) {
  for (std::size_t i = 0; i < extra.size(); i = platform::NextCharIndex(extra, i)) {
    if (extra[i] == c && platform::CharLengthAt(extra, i) == 1) return true;
  }
  return false;
}

// Whether the byte `c` may stand in a name. Path structure never may, even
// when the text table lists it: it would make the name reach outside its
// folder.
bool IsPermitted(char c, std::string_view extra) {
  if (platform::IsLeadByte(static_cast<unsigned char>(c))) return false;
  if (c == '\\' || c == '/' || c == ':' || c == '\0') return false;
  return IsAsciiAlnum(c) || IsListed(c, extra);
}

bool OnlyDots(std::string_view name) { return name.find_first_not_of('.') == std::string_view::npos; }

}  // namespace

bool IsDeviceName(std::string_view name) {
  // Cutting at the first dot and then dropping blanks makes "nul.tar.gz" and "CON .txt" both
  // match.
  name = name.substr(0, name.find('.'));
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  static constexpr std::array<std::string_view, 4> kPlain = {"CON", "PRN", "AUX", "NUL"};
  for (std::string_view device : kPlain) {
    if (EqualsNoCase(name, device)) return true;
  }
  if (name.size() == 4 && name[3] >= '1' && name[3] <= '9') {
    return EqualsNoCase(name.substr(0, 3), "COM") || EqualsNoCase(name.substr(0, 3), "LPT");
  }
  return false;
}

std::string ExtraNameCharacters(const app::CLayoutDeskApp& app) {
  return app.GetText("ERR_FILE_NAME_CHAR");
}

int EightCharacterRule(std::string_view name, std::string_view extra) {
  if (name.empty()) return kNameEmpty;
  if (name.size() > 8) return kNameLength;
  for (char c : name) {
    if (!IsPermitted(c, extra)) return kNameCharacter;
  }
  if (OnlyDots(name) || IsDeviceName(name)) return kNameCharacter;
  // "ABCDEF_1" is reserved here, while the seven-byte "ABCDE_1" passes.
  if (name.size() == 8 && name[6] == '_' && IsAsciiAlnum(name[7])) return kNameReserved;
  return kNameOk;
}

int CameraNameRule(std::string_view name, std::string_view extra) {
  if (name.empty()) return kNameEmpty;
  if (name.size() != 8) return kNameLength;
  // The exact length test above makes indexes 6 and 7 valid.
  if (name[6] != '_' || !IsAsciiAlnum(name[7])) return kNameCharacter;
  if (EqualsNoCase(name.substr(0, 6), "KLDO00")) return kNameReserved;
  for (char c : name.substr(0, 6)) {
    if (!IsPermitted(c, extra)) return kNameCharacter;
  }
  return kNameOk;
}

}  // namespace ops
