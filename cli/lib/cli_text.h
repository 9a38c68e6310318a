// SPDX-License-Identifier: Apache-2.0
// Text of the system's code page, made printable.
//
// Documents, names and paths inside the system are in its code page; what
// layoutdesk-cli prints is UTF-8. These conversions never fail: a byte
// sequence without a UTF-8 form becomes U+FFFD, so one bad byte in a layout
// title costs that character, not the whole report.
#ifndef LAYOUTDESK_CLI_LIB_CLI_TEXT_H_
#define LAYOUTDESK_CLI_LIB_CLI_TEXT_H_

#include <string>
#include <string_view>

namespace cli {

// `text` (code page in force) as valid UTF-8.
std::string CodePageToUtf8(std::string_view text);

// `text` (code page in force) as UTF-8 safe to print on a terminal (see
// TerminalTextFromUtf8 in utf8_text.h).
std::string TerminalText(std::string_view text);

}  // namespace cli

#endif  // LAYOUTDESK_CLI_LIB_CLI_TEXT_H_
