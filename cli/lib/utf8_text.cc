// SPDX-License-Identifier: Apache-2.0
#include "cli/lib/utf8_text.h"

#include <algorithm>
#include <cstdio>

namespace cli {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the valid UTF-8 sequence at the start of `s`, or 0.
std::size_t ValidSequenceLength(std::string_view s) {
  const auto b0 = static_cast<unsigned char>(s[0]);
  if (b0 < 0x80) return 1;
  std::size_t length;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    if (b0 == 0xE0) low = 0xA0;        // overlong
    if (b0 == 0xED) high = 0x9F;       // surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    if (b0 == 0xF0) low = 0x90;        // overlong
    if (b0 == 0xF4) high = 0x8F;       // above U+10FFFF
  } else {
    return 0;
  }
  if (s.size() < length) return 0;
  const auto b1 = static_cast<unsigned char>(s[1]);
  if (b1 < low || b1 > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80 || b > 0xBF) return 0;
  }
  return length;
}

}  // namespace

void AppendValidUtf8(std::string_view utf8, std::string* out) {
  while (!utf8.empty()) {
    // ASCII is valid as it stands: a run of it is appended whole.
    std::size_t ascii = 0;
    while (ascii < utf8.size() && static_cast<unsigned char>(utf8[ascii]) < 0x80) ++ascii;
    if (ascii > 0) {
      out->append(utf8.substr(0, ascii));
      utf8.remove_prefix(ascii);
      continue;
    }
    std::size_t length = ValidSequenceLength(utf8);
    if (length == 0) {
      out->append(kReplacement);
      length = 1;
    } else {
      out->append(utf8.substr(0, length));
    }
    utf8.remove_prefix(length);
  }
}

std::string TerminalTextFromUtf8(std::string_view utf8) {
  // Printable ASCII, what most names and texts are, is its own terminal text.
  if (std::all_of(utf8.begin(), utf8.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= 0x20 && u < 0x7F;
      })) {
    return std::string(utf8);
  }
  std::string valid;
  AppendValidUtf8(utf8, &valid);
  std::string printable;
  printable.reserve(valid.size());
  char escape[8];
  for (std::size_t i = 0; i < valid.size(); ++i) {
    const auto u = static_cast<unsigned char>(valid[i]);
    if (u < 0x20 || u == 0x7F) {
      std::snprintf(escape, sizeof escape, "\\x%02x", u);
      printable += escape;
    } else if (u == 0xC2 && i + 1 < valid.size() &&
               static_cast<unsigned char>(valid[i + 1]) <= 0x9F) {
      // C1 controls U+0080 to U+009F: 0xC2 then 0x80..0x9F.
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(valid[i + 1]));
      printable += escape;
      ++i;
    } else {
      printable += valid[i];
    }
  }
  return printable;
}

}  // namespace cli
