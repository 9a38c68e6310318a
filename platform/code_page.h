// SPDX-License-Identifier: Apache-2.0
// The system's multibyte code page.
//
// Text inside the system (layout texts, paths, UI texts) is in one multibyte
// code page. This module says which bytes start a double-byte character, steps
// through text character by character, upper-cases single-byte characters and
// converts names between the code page and the host's UTF-8 at the host
// boundary. The code page is a process-wide setting; its default follows the
// locale's character set (UTF-8 here, where no byte is ever a lead byte).
#ifndef LAYOUTDESK_PLATFORM_CODE_PAGE_H_
#define LAYOUTDESK_PLATFORM_CODE_PAGE_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

inline constexpr int kCodePageUtf8 = 65001;
inline constexpr int kCodePageShiftJis = 932;
inline constexpr int kCodePageWestern = 1252;

// Returns the code page in force: the last one set, else the locale's (a
// locale whose character set has no code page here, such as plain ASCII,
// counts as UTF-8).
int CodePage();

// Makes `code_page` the one in force. Returns false, changing nothing, when the
// code page is not supported (932, 1252 and 65001 always are; the other
// double-byte code pages 936, 949, 950 and the single-byte 874 and 1250 to 1258
// are when the host's converter knows them).
bool SetCodePage(int code_page);

// True when `byte` is the lead byte of a double-byte character in the code
// page in force. Never true under UTF-8 or a single-byte code page.
bool IsLeadByte(unsigned char byte);

// --- Stepping through text ---
//
// One rule for every caller: a lead byte and the byte after it form one
// double-byte character when that byte lies inside the text and is a valid
// trail byte of the code page in force; every other byte is a single-byte
// character. Text is judged from its start. So a delimiter (backslash, line
// end, quote, bracket, dot) never comes from inside a double-byte character,
// and a stray lead byte (at the end, before a NUL, a line end or any other
// byte that cannot trail) stands alone instead of swallowing the byte after
// it. The layout text scanner (sdk/library/mbcs_text.h) deliberately takes
// any non-NUL byte after a lead byte as its second byte; it says why.

namespace internal {
// CharLengthAt for a byte at 0x80 or above that is not the last of `text`.
std::size_t HighCharLengthAt(std::string_view text, std::size_t pos);
}  // namespace internal

// The length in bytes (1 or 2) of the character that starts at `text[pos]`.
// `pos` must be less than `text.size()`. Inline because every scan of text
// asks it for each character: lead bytes of every double-byte code page lie
// at 0x81 and above, so the common single-byte text is answered here.
inline std::size_t CharLengthAt(std::string_view text, std::size_t pos) {
  if (static_cast<unsigned char>(text[pos]) < 0x80 || pos + 1 >= text.size()) return 1;
  return internal::HighCharLengthAt(text, pos);
}

// Returns a pointer to the character after the one at `text`: two bytes on for
// a lead byte followed by a valid trail byte, else one. `text` must not point
// at the terminating NUL.
const char* NextChar(const char* text);

// Bounded form of NextChar for text that need not be terminated: the index of
// the character after the one at `text[pos]`, never past `text.size()`.
// `pos` must be less than `text.size()`.
inline std::size_t NextCharIndex(std::string_view text, std::size_t pos) {
  return pos + CharLengthAt(text, pos);
}

// True when `text[pos]` is a single-byte character (not part of a double-byte
// character), judged by scanning `text` from its start.
bool IsSingleByteAt(std::string_view text, std::size_t pos);

// The position of the first single-byte character `c` of `text` at or after
// `from` (a character boundary), or npos.
std::size_t FindSingleByte(std::string_view text, char c, std::size_t from = 0);

// The position of the last single-byte character `c` of `text`, or npos.
std::size_t FindLastSingleByte(std::string_view text, char c);

// The length of the longest prefix of `text` of at most `limit` bytes that
// does not end inside a double-byte character: where text is cut to fit a
// field, a character is kept whole or not at all.
std::size_t CutLength(std::string_view text, std::size_t limit);

// Upper-cases the single-byte letters a-z of text[0, length), stepping by
// character so that trail bytes of double-byte characters are never touched.
// Stops early at a NUL.
void UpperSingleByte(char* text, std::size_t length);

// Converts `text` from the code page in force to UTF-8 into `*utf8`.
// Returns false (leaving `*utf8` unspecified) when a byte sequence has no
// UTF-8 form.
bool ToUtf8(std::string_view text, std::string* utf8);

// Converts UTF-8 `utf8` into the code page in force into `*text`. Returns
// false when `utf8` is not valid UTF-8 or a character cannot be represented in
// the code page.
bool FromUtf8(std::string_view utf8, std::string* text);

}  // namespace platform

#endif  // LAYOUTDESK_PLATFORM_CODE_PAGE_H_
