// SPDX-License-Identifier: Apache-2.0
// UTF-8 text made valid and safe to print.
//
// Whatever bytes a document or a file name holds, what layoutdesk-cli prints
// is valid UTF-8 and, on a terminal, free of control characters.
#ifndef LAYOUTDESK_CLI_LIB_UTF8_TEXT_H_
#define LAYOUTDESK_CLI_LIB_UTF8_TEXT_H_

#include <string>
#include <string_view>

namespace cli {

// Appends `utf8` to `*out` with every invalid UTF-8 sequence replaced by
// U+FFFD (overlong forms, surrogates and values above U+10FFFF included).
void AppendValidUtf8(std::string_view utf8, std::string* out);

// `utf8` made valid and safe to print on a terminal: control characters (C0
// and DEL as "\xNN", C1 as "\u00NN") are written out, so a document cannot
// send escape sequences to the user's terminal.
std::string TerminalTextFromUtf8(std::string_view utf8);

}  // namespace cli

#endif  // LAYOUTDESK_CLI_LIB_UTF8_TEXT_H_
