// SPDX-License-Identifier: Apache-2.0
#include "cli/lib/cli_text.h"

#include <algorithm>

#include "cli/lib/utf8_text.h"
#include "platform/code_page.h"

namespace cli {

std::string CodePageToUtf8(std::string_view text) {
  std::string valid;
  if (platform::CodePage() == platform::kCodePageUtf8) {
    // Nothing to convert: only bytes that are no UTF-8 are replaced.
    AppendValidUtf8(text, &valid);
    return valid;
  }
  std::string converted;
  if (platform::ToUtf8(text, &converted)) {
    AppendValidUtf8(converted, &valid);
    return valid;
  }
  // Convert character by character so that only the characters without a
  // UTF-8 form are lost.
  std::string padded(text);  // NextChar needs a terminator after the last byte
  const char* p = padded.c_str();
  const char* end = p + padded.size();
  while (p < end) {
    const char* next = (*p == '\0') ? p + 1 : platform::NextChar(p);
    if (platform::ToUtf8(std::string_view(p, next - p), &converted)) {
      AppendValidUtf8(converted, &valid);
    } else {
      valid += "\xEF\xBF\xBD";
    }
    p = next;
  }
  return valid;
}

std::string TerminalText(std::string_view text) {
  // Printable ASCII in a UTF-8 code page, what most texts are, stands as it
  // is: no conversion, nothing to replace or escape.
  if (platform::CodePage() == platform::kCodePageUtf8 &&
      std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; })) {
    return std::string(text);
  }
  return TerminalTextFromUtf8(CodePageToUtf8(text));
}

}  // namespace cli
