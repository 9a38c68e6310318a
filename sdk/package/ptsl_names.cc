// SPDX-License-Identifier: Apache-2.0
#include "sdk/package/ptsl_names.h"

#include <algorithm>
#include <cstring>

#include "platform/code_page.h"

namespace tsl::package_names {

namespace {

// The positions of the single-byte backslashes of `text`, up to a NUL.
std::vector<std::size_t> Backslashes(std::string_view text) {
  std::vector<std::size_t> found;
  std::size_t i = 0;
  while (i < text.size() && text[i] != '\0') {
    if (text[i] == '\\') found.push_back(i);
    // Stepping by whole characters keeps the second byte of a double-byte character from being
    // tested, even when it equals a backslash.
    i = platform::NextCharIndex(text, i);
  }
  return found;
}

}  // namespace

std::size_t LastBackslash(std::string_view text) {
  return platform::FindLastSingleByte(text.substr(0, text.find('\0')), '\\');
}

std::vector<std::string_view> SplitAtBackslashes(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t cut : Backslashes(text)) {
    parts.push_back(text.substr(start, cut - start));
    start = cut + 1;
  }
  // The cuts stop at a NUL, so this last part runs to the end of the text, any NUL included. All
  // parts are views and must not outlive the text.
  parts.push_back(text.substr(start));
  return parts;
}

std::string_view FileNamePart(std::string_view path) {
  std::size_t cut = LastBackslash(path);
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

void SplitFolderAndName(std::string_view value, std::string* folder, std::string* name) {
  // The cut comes before the search: in a 300-byte value whose only backslash is at 280, none is
  // found, and the first 255 bytes become the name with an empty folder.
  value = value.substr(0, std::min<std::size_t>(value.size(), 255));
  std::size_t nul = value.find('\0');
  if (nul != std::string_view::npos) value = value.substr(0, nul);
  std::size_t cut = LastBackslash(value);
  if (cut == std::string_view::npos) {
    folder->clear();
    name->assign(value);
    return;
  }
  folder->assign(value.substr(0, cut));
  name->assign(value.substr(cut + 1));
}

std::string UpperSingleByte(std::string_view text) {
  std::string upper(text);
  platform::UpperSingleByte(upper.data(), upper.size());
  return upper;
}

bool SameNameNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && UpperSingleByte(a) == UpperSingleByte(b);
}

void CopyToField(std::string_view text, char* out, std::size_t size) {
  // The size must be at least 1, since one byte is kept for the closing NUL: "abcdef" in a 4-byte
  // field gives count 3 and one zero behind "abc".
  std::size_t count = std::min(text.size(), size - 1);
  std::memcpy(out, text.data(), count);
  std::memset(out + count, 0, size - count);
}

}  // namespace tsl::package_names
