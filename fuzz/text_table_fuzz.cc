// SPDX-License-Identifier: Apache-2.0
// Fuzzes the UI text table reader: the INI reading rules, the line-break
// replacement and the one-placeholder format, over arbitrary table text in
// both kinds of code page. The first byte picks the code page and the buffer
// size; the section and key are the first two lines of the rest. The result
// must fit the buffer and be the whole value, cut at a character boundary
// only as far as the buffer needs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/text_table.h"
#include "platform/code_page.h"
#include "platform/ini_reader.h"

namespace {

std::string_view TakeLine(std::string_view* rest) {
  std::size_t end = rest->find('\n');
  std::string_view line = rest->substr(0, end);
  *rest = end == std::string_view::npos ? std::string_view() : rest->substr(end + 1);
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  platform::SetCodePage((data[0] & 1) ? platform::kCodePageShiftJis : platform::kCodePageUtf8);
  const std::size_t buffer_size = (data[0] >> 1) == 0 ? 1024 : (data[0] >> 1);
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string_view section = TakeLine(&rest);
  std::string_view key = TakeLine(&rest);

  std::string value = platform::IniValue(rest, section, key, "default", buffer_size);
  if (value.size() >= buffer_size) std::abort();
  if (value.find('\0') != std::string::npos) std::abort();
  // The value is the whole value cut at a character boundary, as long as
  // the buffer allows.
  std::string whole = platform::IniValue(rest, section, key, "default", 1 << 20);
  if (whole.compare(0, value.size(), value) != 0) std::abort();
  if (value.size() < whole.size()) {
    std::size_t step = 0;
    for (std::size_t i = 0; i <= value.size(); i += step) {
      step = platform::CharLengthAt(whole, i);
      if (i == value.size()) break;
      if (i + step > value.size()) std::abort();  // a character was split
    }
    if (value.size() + step < buffer_size) std::abort();  // it would have fitted
  }

  std::string expanded = app::ExpandLineBreaks(value);
  if (expanded.size() > value.size()) std::abort();
  std::string formatted = app::FormatText(expanded, "ARG");
  if (formatted.size() > expanded.size() + 3) std::abort();
  return 0;
}
