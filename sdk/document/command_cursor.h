// SPDX-License-Identifier: Apache-2.0
// A bounded cursor over the text of one drawing command
// ("DrawLine(10,10,200,10,3,0,0,0)"), for the objects' argument parsers.
//
// The cursor never reads outside the text it is given (which ends early at a
// NUL byte) and moves character by character, so a delimiter is recognised
// only as a single-byte character.
#ifndef LAYOUTDESK_SDK_DOCUMENT_COMMAND_CURSOR_H_
#define LAYOUTDESK_SDK_DOCUMENT_COMMAND_CURSOR_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace tsl {

// A numeric argument keeps at most this many characters; a longer one is
// malformed.
inline constexpr std::size_t kMaxNumberLength = 128;

class CommandCursor {
 public:
  CommandCursor(const char* text, std::size_t length);

  // Moves past the next single-byte `c`. False (the cursor at the end) when
  // there is none.
  bool SkipPast(char c);

  // Just after an opening quote: takes the characters up to the next
  // single-byte '"', keeping the first `keep` bytes, and moves past that
  // quote; `*out` views the kept bytes in the cursor's text. With
  // `percent_escapes` a single-byte '%' and the character after it are
  // taken together, so %" does not end the text. False when there is no
  // closing quote.
  bool ReadQuoted(std::string_view* out, std::size_t keep, bool percent_escapes);

  // Takes the characters up to the next single-byte ',' (or also ')' with
  // `paren_ends`), dropping spaces, into `*out`, and moves past that
  // delimiter. `*ended_by` receives the delimiter, or '\0' when the text ran
  // out first. False when the argument is longer than 128 characters.
  bool ReadArgument(std::string* out, bool paren_ends, char* ended_by);

  // Reads the last `count` arguments of a command into args[0, count): each
  // but the last closed by ',', the last by ')' or by a ',' with nothing but
  // spaces after it. False for any other shape (fewer or more arguments) or
  // an argument longer than 128 characters.
  bool ReadFinalArguments(std::string* args, std::size_t count);

  // True when nothing but spaces remains.
  bool AtEnd() const;

 private:
  const char* text_;
  std::size_t length_;
  std::size_t pos_ = 0;
};

}  // namespace tsl

#endif  // LAYOUTDESK_SDK_DOCUMENT_COMMAND_CURSOR_H_
