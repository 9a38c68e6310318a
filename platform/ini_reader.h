// SPDX-License-Identifier: Apache-2.0
// Reading values from INI text: the program's UI text table and layout headers.
//
// INI text is a sequence of lines ("\n", "\r\n" or "\r" end a line). A line
// "[name]" starts a section; a line "key=value" gives a key of the current
// section; a line starting with ";" and a line without "=" carry no key.
// The rules every lookup follows:
//  - section and key names match without regard to case (single-byte letters
//    only; bytes of double-byte characters compare exactly);
//  - blanks around a name and around a value are dropped;
//  - a value enclosed in one pair of equal quotes (" or ') loses them;
//  - the first section with the name is searched, and in it the first key
//    with the name;
//  - a missing file, section or key gives the caller's default;
//  - the result fits a caller's buffer of `buffer_size` bytes: at most
//    buffer_size - 1 bytes, cut before a double-byte character that would not
//    fit whole; a NUL byte ends a value.
// Bytes are taken as they stand in the code page in force; a UTF-8 byte-order
// mark at the start of the text is skipped. Outside a LookupScope nothing is
// cached: every file lookup reads the file again; within one, ReadIniString
// reads each file once, and again only after the program changed it through
// platform/ (see lookup_scope.h).
#ifndef LAYOUTDESK_PLATFORM_INI_READER_H_
#define LAYOUTDESK_PLATFORM_INI_READER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class FilePlace;

// Files larger than this are not read: every lookup in them gives the default.
inline constexpr std::uint64_t kMaxIniFileBytes = 16u << 20;

// The value of `key` in `section` of the INI text `text`, under the rules
// above, or `default_value` (cut the same way) when there is none.
std::string IniValue(std::string_view text, std::string_view section, std::string_view key,
                     std::string_view default_value, std::size_t buffer_size);

// Reads the INI file `system_path` and returns IniValue() of its contents;
// `default_value` when the file is missing, unreadable or larger than
// kMaxIniFileBytes.
std::string ReadIniString(std::string_view system_path, std::string_view section,
                          std::string_view key, std::string_view default_value,
                          std::size_t buffer_size);

// ReadIniString() for a file asked again and again (the UI text table).
// `*place` remembers where the file was found on the host the first time it
// opened; later lookups outside a LookupScope open it there instead of
// looking `system_path` up again component by component. When nothing is
// there any more, `system_path` is looked up anew and `*place` follows it.
// The file is still read at every lookup (within a scope, once, as
// ReadIniString reads it), so a changed file takes effect at the next one.
// Not thread-safe for one `place`.
std::string ReadIniStringAt(std::string_view system_path, FilePlace* place, std::string_view section,
                            std::string_view key, std::string_view default_value, std::size_t buffer_size);

// The whole contents of one INI file read once, for callers that look up
// several keys of one file (layout headers) and accept reading it only once.
class IniFile {
 public:
  IniFile() = default;

  // Reads `system_path`. Returns false, leaving the object empty (so every
  // lookup gives the default), when the file is missing, unreadable or larger
  // than kMaxIniFileBytes.
  bool Load(std::string_view system_path);

  // IniValue() over the loaded text.
  std::string Value(std::string_view section, std::string_view key,
                    std::string_view default_value, std::size_t buffer_size) const {
    return IniValue(text_, section, key, default_value, buffer_size);
  }

 private:
  std::string text_;
};

}  // namespace platform

#endif  // LAYOUTDESK_PLATFORM_INI_READER_H_
