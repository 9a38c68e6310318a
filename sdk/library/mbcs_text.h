// SPDX-License-Identifier: Apache-2.0
// Character stepping over layout texts (the layout parser, its keys and
// drawing commands, text stamps).
//
// A delimiter (line end, quote, semicolon, percent sign, backslash) counts
// only when it is a single-byte character, never when it is the lead or trail
// byte of a double-byte character. Text is judged from its start: a lead byte
// (as the code page in force says) and the byte after it form one character,
// unless that byte is a NUL or lies past the text.
//
// This deliberately differs from the one rule of the rest of the system
// (platform::CharLengthAt in platform/code_page.h), which also wants a valid
// trail byte. In a layout text a byte that follows a lead byte is never taken
// for a delimiter, so a damaged double-byte character followed by a quote, a
// semicolon, a percent sign or a line end cannot open a quoted stretch, start
// a comment, begin a stamp code or end the line: the text around it keeps its
// meaning, and what the layout shows is the damaged character itself. Paths
// and names, by contrast, must split exactly as the host path mapping splits
// them, so they follow the platform rule. The two agree on every well-formed
// text. Every function here reads only inside the bounds it is given.
#ifndef LAYOUTDESK_SDK_LIBRARY_MBCS_TEXT_H_
#define LAYOUTDESK_SDK_LIBRARY_MBCS_TEXT_H_

#include <cstddef>
#include <cstring>

#include "platform/code_page.h"

namespace tsl {

// The length in bytes (1 or 2) of the character that starts at text[pos],
// looking no further than text[length - 1]. `pos` must be below `length`.
inline std::size_t CharLengthAt(const char* text, std::size_t length, std::size_t pos) {
  // Lead bytes of every double-byte code page lie at 0x81 and above; the
  // test keeps the common single-byte text off the code-page lookup.
  if (static_cast<unsigned char>(text[pos]) < 0x80) return 1;
  if (pos + 1 < length && text[pos + 1] != '\0' &&
      platform::IsLeadByte(static_cast<unsigned char>(text[pos]))) {
    return 2;
  }
  return 1;
}

// The length of the NUL-terminated text, looking at no more than `size`
// bytes; `size` when no NUL occurs among them.
inline std::size_t BoundedLength(const char* text, std::size_t size) {
  const void* nul = std::memchr(text, '\0', size);
  return nul == nullptr ? size : static_cast<std::size_t>(static_cast<const char*>(nul) - text);
}

// The longest prefix of text[0, length) of at most `limit` bytes that does
// not end inside a double-byte character: where a text is cut to fit a
// field, a character is kept whole or not at all.
inline std::size_t CutLength(const char* text, std::size_t length, std::size_t limit) {
  if (length <= limit) return length;
  std::size_t pos = 0;
  while (pos < limit) {
    std::size_t step = CharLengthAt(text, length, pos);
    if (pos + step > limit) break;
    pos += step;
  }
  return pos;
}

}  // namespace tsl

#endif  // LAYOUTDESK_SDK_LIBRARY_MBCS_TEXT_H_
