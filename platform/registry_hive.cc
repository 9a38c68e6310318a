// SPDX-License-Identifier: Apache-2.0
#include "platform/registry_hive.h"

#include <algorithm>

#include "platform/code_page.h"

namespace platform {
namespace {

constexpr std::string_view kHeader = "REGEDIT4";
// The header of the Unicode export form: the file is UTF-16LE with a
// byte-order mark, and hex(1), hex(2) and hex(7) data are UTF-16LE text.
constexpr std::string_view kUnicodeHeader = "Windows Registry Editor Version 5.00";
// AppendHex breaks the line after this many bytes. Parse joins lines of any length, so the number
// affects layout only.
constexpr std::size_t kHexBytesPerLine = 25;

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Compares names without regard to the case of single-byte letters; bytes of
// double-byte characters compare exactly.
bool NamesEqual(std::string_view a, std::string_view b) {
  // Folding never changes the length, so names of different length cannot match.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); i = NextCharIndex(a, i)) {
    // The second byte of a double-byte character may have the value of an ASCII letter; folding it
    // would make two different characters equal.
    if (CharLengthAt(a, i) == 2) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
    } else if (UpperAscii(a[i]) != UpperAscii(b[i])) {
      return false;
    }
  }
  return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Parses 1 to `max_digits` hex digits making up all of `text`.
bool ParseHexNumber(std::string_view text, std::size_t max_digits, std::uint32_t* number) {
  // The callers allow at most 8 digits, which just fill the 32 bits, so the shift below loses
  // none.
  if (text.empty() || text.size() > max_digits) return false;
  std::uint32_t result = 0;
  for (char c : text) {
    int digit = HexDigit(c);
    if (digit < 0) return false;
    result = (result << 4) | static_cast<std::uint32_t>(digit);
  }
  *number = result;
  return true;
}

// Parses "aa,bb,cc" (blanks allowed around each byte; empty for no bytes).
// A comma after the last byte is allowed: regedit ends a continued line with
// one, and an edited file may keep it on the last.
bool ParseHexList(std::string_view text, std::string* bytes) {
  text = TrimBlanks(text);
  while (!text.empty()) {
    std::size_t comma = text.find(',');
    std::uint32_t byte = 0;
    // Without a comma, substr takes the rest of the text. An empty item, as in "0a,,ff", fails
    // here because a number needs at least one digit.
    if (!ParseHexNumber(TrimBlanks(text.substr(0, comma)), 2, &byte)) return false;
    bytes->push_back(static_cast<char>(byte));
    if (comma == std::string_view::npos) break;
    // After a final comma nothing is left and the loop ends in success: "0a,ff," gives the two
    // bytes 0A FF.
    text = TrimBlanks(text.substr(comma + 1));
  }
  return true;
}

// Parses a quoted text at the start of `*text` (which begins with '"'),
// resolving the escapes "\\", "\"", and "\n" and "\r" (which regedit writes
// for line breaks); leaves `*text` after the closing quote.
bool ParseQuoted(std::string_view* text, std::string* out) {
  std::string_view rest = text->substr(1);
  for (std::size_t i = 0; i < rest.size(); ++i) {
    char c = rest[i];
    if (c == '"') {
      *text = rest.substr(i + 1);
      return true;
    }
    if (c == '\\') {
      // A backslash as the last character has nothing to escape.
      if (i + 1 >= rest.size()) return false;
      switch (rest[++i]) {
        case '\\': c = '\\'; break;
        case '"': c = '"'; break;
        case 'n': c = '\n'; break;
        case 'r': c = '\r'; break;
        default: return false;
      }
    }
    out->push_back(c);
  }
  // The text ended before a closing quote. `*text` is unchanged, but `*out` may hold the part read
  // so far.
  return false;
}

// Appends the UTF-8 form of the code point `c`.
void AppendUtf8(std::uint32_t c, std::string* out) {
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    // Three-byte form: 0x20AC gives 0xE0 | 2, 0x80 | 0x02 and 0x80 | 0x2C, the bytes E2 82 AC.
    out->push_back(static_cast<char>(0xE0 | (c >> 12)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (c >> 18)));
    out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Converts UTF-16LE `text` to UTF-8. False for an odd number of bytes or a
// surrogate without its partner.
bool Utf16LeToUtf8(std::string_view text, std::string* utf8) {
  if (text.size() % 2 != 0) return false;
  utf8->clear();
  utf8->reserve(text.size());
  auto unit_at = [&text](std::size_t i) {
    // The step through unsigned char matters: a negative char would be sign-extended and set all
    // the higher bits of the unit.
    return static_cast<std::uint32_t>(static_cast<unsigned char>(text[i])) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(text[i + 1])) << 8);
  };
  for (std::size_t i = 0; i < text.size(); i += 2) {
    std::uint32_t unit = unit_at(i);
    if (unit >= 0xDC00 && unit <= 0xDFFF) return false;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      // The second half of the pair takes the bytes i + 2 and i + 3, which must both be there.
      if (i + 3 >= text.size()) return false;
      std::uint32_t low = unit_at(i + 2);
      if (low < 0xDC00 || low > 0xDFFF) return false;
      // Each half carries 10 bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
      i += 2;
    }
    AppendUtf8(unit, utf8);
  }
  return true;
}

// Appends the UTF-16LE form of UTF-8 `utf8`. False when `utf8` is not valid
// UTF-8.
bool AppendUtf16Le(std::string_view utf8, std::string* out) {
  auto unit = [out](std::uint32_t u) {
    out->push_back(static_cast<char>(u & 0xFF));
    out->push_back(static_cast<char>(u >> 8));
  };
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    std::size_t length = lead < 0x80    ? 1
                         : lead >= 0xF0 ? 4
                         : lead >= 0xE0 ? 3
                         : lead >= 0xC0 ? 2
                                        : 0;
    if (length == 0 || lead > 0xF4 || i + length > utf8.size()) return false;
    std::uint32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const unsigned char trail = static_cast<unsigned char>(utf8[i + k]);
      if ((trail & 0xC0) != 0x80) return false;
      c = (c << 6) | (trail & 0x3F);
    }
    static constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kLeast[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    if (c >= 0x10000) {
      unit(0xD800 + ((c - 0x10000) >> 10));
      unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      unit(c);
    }
    i += length;
  }
  return true;
}

// Text value types whose data the Unicode form writes as UTF-16LE.
bool IsTextType(std::uint32_t type) { return type == kRegString || type == 2 || type == 7; }

// Parses the part after "=" of a value line into `*value`.
bool ParseValueData(std::string_view text, RegistryValue* value) {
  text = TrimBlanks(text);
  if (!text.empty() && text.front() == '"') {
    std::string contents;
    // Only blanks may follow the closing quote.
    if (!ParseQuoted(&text, &contents) || !TrimBlanks(text).empty()) return false;
    if (contents.find('\0') != std::string::npos) return false;
    value->type = kRegString;
    // Text data is kept with its terminating zero byte, which FitsQuotedForm looks for and
    // Serialize takes off again. An empty text is thus one byte long.
    value->data = contents + '\0';
    return true;
  }
  constexpr std::string_view kDword = "dword:";
  if (text.substr(0, kDword.size()) == kDword) {
    std::uint32_t number = 0;
    if (!ParseHexNumber(text.substr(kDword.size()), 8, &number)) return false;
    value->type = kRegDword;
    value->data.clear();
    // Lowest byte first, whatever the host's byte order: "dword:00000102" is stored as 02 01 00
    // 00.
    for (int i = 0; i < 4; ++i) value->data.push_back(static_cast<char>((number >> (8 * i)) & 0xFF));
    return true;
  }
  constexpr std::string_view kHex = "hex";
  if (text.substr(0, kHex.size()) != kHex) return false;
  text.remove_prefix(kHex.size());
  // Plain "hex:" keeps this type. A number in parentheses replaces it, so "hex(2):" sets type 2,
  // while "hex()" fails for want of a digit.
  value->type = kRegBinary;
  if (!text.empty() && text.front() == '(') {
    std::size_t close = text.find(')');
    if (close == std::string_view::npos || !ParseHexNumber(text.substr(1, close - 1), 8, &value->type)) {
      return false;
    }
    text.remove_prefix(close + 1);
  }
  if (text.empty() || text.front() != ':') return false;
  value->data.clear();
  return ParseHexList(text.substr(1), &value->data);
}

void AppendQuoted(std::string_view text, std::string* out) {
  out->push_back('"');
  for (char c : text) {
    // Works byte by byte, as ParseQuoted does. A double-byte character that ends in 0x5C gets that
    // byte doubled here, and ParseQuoted makes it one again.
    if (c == '\\' || c == '"') out->push_back('\\');
    out->push_back(c);
  }
  out->push_back('"');
}

// True when the text form "..." carries `value` exactly.
bool FitsQuotedForm(const RegistryValue& value) {
  if (value.type != kRegString || value.data.empty() || value.data.back() != '\0') return false;
  std::string_view text(value.data.data(), value.data.size() - 1);
  // The output is read back line by line and AppendQuoted does not escape line breaks, so such
  // text goes out as hex. The length 3 is given because the set starts with a zero byte, where a
  // plain literal would end.
  return text.find_first_of(std::string_view("\0\r\n", 3)) == std::string_view::npos;
}

void AppendHex(const RegistryValue& value, std::string_view line_end, std::string* out) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string prefix = "hex";
  if (value.type != kRegBinary) {
    prefix += '(';
    bool started = false;
    for (int shift = 28; shift >= 0; shift -= 4) {
      unsigned digit = (value.type >> shift) & 0xF;
      if (digit != 0 || started || shift == 0) {
        prefix += kDigits[digit];
        started = true;
      }
    }
    prefix += ')';
  }
  *out += prefix + ":";
  for (std::size_t i = 0; i < value.data.size(); ++i) {
    unsigned char byte = static_cast<unsigned char>(value.data[i]);
    out->push_back(kDigits[byte >> 4]);
    out->push_back(kDigits[byte & 0xF]);
    if (i + 1 < value.data.size()) {
      out->push_back(',');
      if ((i + 1) % kHexBytesPerLine == 0) {
        *out += "\\";
        *out += line_end;
        *out += "  ";
      }
    }
  }
}

}  // namespace

// CreateKey and Set take their path unchecked, so a path from outside has to pass this test first,
// as Parse does with its key lines.
bool RegistryHive::IsValidKeyPath(std::string_view key_path) {
  // A line break or "]" would spoil the "[...]" line that Serialize writes. The length 4 keeps the
  // zero byte in the set.
  if (key_path.empty() || key_path.find_first_of(std::string_view("\r\n]\0", 4)) != std::string_view::npos) {
    return false;
  }
  // Components are split at single-byte backslashes only: a double-byte
  // character may end in the byte 0x5C.
  bool after_separator = true;  // at the start, an empty component
  for (std::size_t i = 0; i < key_path.size(); i = NextCharIndex(key_path, i)) {
    bool separator = key_path[i] == '\\' && CharLengthAt(key_path, i) == 1;
    // Catches an empty component: "\A" fails because the flag starts true, "A\\B" at its second
    // backslash. "A\" ends the loop with the flag set and fails at the return.
    if (separator && after_separator) return false;
    after_separator = separator;
  }
  return !after_separator;
}

bool RegistryHive::Parse(std::string_view text, std::string_view root_name, RegistryHive* hive) {
  // Cleared before anything can fail, so after a false return the hive is empty, not half filled
  // or still holding its old keys.
  hive->keys_.clear();
  // Lives until the end of the function because `text` views it once UTF-16 input is decoded.
  std::string decoded;
  constexpr std::string_view kUtf16Mark = "\xFF\xFE";
  if (text.substr(0, kUtf16Mark.size()) == kUtf16Mark) {
    if (!Utf16LeToUtf8(text.substr(kUtf16Mark.size()), &decoded)) return false;
    text = decoded;
  }
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  RegistryHive parsed;
  bool header_seen = false;
  bool unicode = false;       // the Unicode form: its text is UTF-8 here, the hive's is the code page's
  bool in_key = false;        // a key line came, and no key removal since
  bool skipping_key = false;  // the key has no code-page form: its values are left out
  std::string current_key;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    // A copy, since continued lines are appended to it. The blanks are trimmed again further down,
    // as some may have stood before the "\r".
    std::string line(TrimBlanks(text.substr(pos, end - pos)));
    // After a last line without "\n" this is one past the end. Both loops test `pos` before
    // calling substr, which would throw there.
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A hex list continues on the next line after a final backslash.
    while (!line.empty() && line.back() == '\\' && line.find("=hex") != std::string::npos &&
           pos < text.size()) {
      line.pop_back();
      end = text.find('\n', pos);
      if (end == std::string_view::npos) end = text.size();
      std::string_view next = TrimBlanks(text.substr(pos, end - pos));
      if (!next.empty() && next.back() == '\r') next.remove_suffix(1);
      line += next;
      pos = end + 1;
    }
    std::string_view view = TrimBlanks(line);
    if (view.empty() || view.front() == ';') continue;
    if (!header_seen) {
      if (view == kUnicodeHeader) {
        // The header decides the form, not the byte-order mark, so a UTF-8 file with this header
        // is converted line by line as well.
        unicode = true;
      } else if (view != kHeader) {
        return false;
      }
      header_seen = true;
      continue;
    }
    std::string converted;
    if (unicode) {
      if (!FromUtf8(view, &converted)) {
        // A name or text this code page cannot write: the line is left out,
        // and with a key line all the values of that key.
        if (view.front() == '[') {
          // Counts as being in a key, so that the value lines that follow are passed over and not
          // refused as values without one.
          in_key = true;
          skipping_key = true;
          continue;
        }
        if (in_key) continue;
        return false;
      }
      view = converted;
    }
    if (view.front() == '[') {
      // Also refuses a lone "[", so the view has at least two characters and size() - 2 cannot
      // wrap.
      if (view.back() != ']') return false;
      std::string_view path = view.substr(1, view.size() - 2);
      // "[-key]" removes the key with everything below it.
      bool remove = !path.empty() && path.front() == '-';
      if (remove) path.remove_prefix(1);
      // The length test comes first so that the index after the root name is in range. With the
      // root "R", "[R\A\B]" gives "A\B", while "[R]" and "[RX\A]" are refused.
      if (path.size() <= root_name.size() || !NamesEqual(path.substr(0, root_name.size()), root_name) ||
          path[root_name.size()] != '\\') {
        return false;
      }
      path.remove_prefix(root_name.size() + 1);
      if (!IsValidKeyPath(path)) return false;
      if (remove) {
        // The match must end at the path's end or at a backslash: removing "A" takes "A" and "A\B"
        // but leaves "AB". Keys that come later in the text may create it anew.
        std::erase_if(parsed.keys_, [path](const Key& key) {
          std::string_view own = key.path;
          return own.size() >= path.size() && NamesEqual(own.substr(0, path.size()), path) &&
                 (own.size() == path.size() || own[path.size()] == '\\');
        });
        // A value line straight after a removal has no key to go to and makes the parse fail.
        in_key = false;
        continue;
      }
      current_key = std::string(path);
      in_key = true;
      skipping_key = false;
      parsed.CreateKey(current_key);
      continue;
    }
    if (!in_key) return false;
    std::string name;
    // The default value is stored under the empty name, the same one that "" in quotes gives, and
    // Serialize writes it as "@".
    if (view.front() == '@') {
      view.remove_prefix(1);
    } else if (view.front() == '"') {
      if (!ParseQuoted(&view, &name)) return false;
      // A name with a line break could not be written back.
      if (name.find_first_of("\r\n") != std::string::npos) return false;
    } else {
      return false;
    }
    view = TrimBlanks(view);
    if (view.empty() || view.front() != '=') return false;
    std::string_view data = TrimBlanks(view.substr(1));
    if (data == "-") {  // "name"=- removes the value
      // While a key is skipped, `current_key` still names the key before it, so acting here would
      // delete that key's value.
      if (!skipping_key) parsed.Delete(current_key, name);
      continue;
    }
    RegistryValue value;
    if (!ParseValueData(data, &value)) return false;
    // Tested after the data is parsed, so a malformed value fails the parse even under a skipped
    // key.
    if (skipping_key) continue;
    // Quoted text was already converted with its line; only hex data still holds UTF-16LE. The
    // bytes 41 00 42 00 become "AB" before they are stored.
    if (unicode && data.front() != '"' && IsTextType(value.type)) {
      std::string utf8;
      std::string text_bytes;
      if (!Utf16LeToUtf8(value.data, &utf8) || !FromUtf8(utf8, &text_bytes)) continue;  // left out, as above
      value.data = std::move(text_bytes);
    }
    // A value named twice under a key keeps the later data.
    parsed.Set(current_key, name, std::move(value));
  }
  // An empty text, or one with nothing but blank lines and comments, is no export.
  if (!header_seen) return false;
  *hive = std::move(parsed);
  return true;
}

std::string RegistryHive::Serialize(std::string_view root_name) const {
  // Readers of REGEDIT4 take its bytes in their ANSI code page, which need
  // not be this one: text beyond ASCII only arrives intact in the Unicode
  // form, which says its encoding.
  std::string text;
  if (HoldsNonAscii() && WriteText(root_name, /*unicode=*/true, &text)) {
    std::string utf16 = "\xFF\xFE";
    if (AppendUtf16Le(text, &utf16)) return utf16;
  }
  text.clear();
  WriteText(root_name, /*unicode=*/false, &text);
  return text;
}

bool RegistryHive::HoldsNonAscii() const {
  auto non_ascii = [](std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  };
  for (const Key& key : keys_) {
    if (non_ascii(key.path)) return true;
    for (const auto& [name, value] : key.values) {
      if (non_ascii(name) || (IsTextType(value.type) && non_ascii(value.data))) return true;
    }
  }
  return false;
}

bool RegistryHive::WriteText(std::string_view root_name, bool unicode, std::string* out) const {
  // The Unicode form is UTF-8 here (UTF-16LE once written) and ends its lines
  // as regedit does; the code-page form keeps the hive's bytes.
  const std::string_view line_end = unicode ? "\r\n" : "\n";
  auto text = [unicode](std::string_view code_page_text, std::string* converted) {
    if (!unicode) {
      converted->assign(code_page_text);
      return true;
    }
    return ToUtf8(code_page_text, converted);
  };
  *out += unicode ? kUnicodeHeader : kHeader;
  *out += line_end;
  std::string converted;
  for (const Key& key : keys_) {
    if (!text(std::string(root_name) + "\\" + key.path, &converted)) return false;
    *out += line_end;
    *out += "[" + converted + "]";
    *out += line_end;
    for (const auto& [name, value] : key.values) {
      if (name.empty()) {
        *out += "@";
      } else {
        if (!text(name, &converted)) return false;
        AppendQuoted(converted, out);
      }
      *out += "=";
      if (FitsQuotedForm(value)) {
        if (!text(std::string_view(value.data.data(), value.data.size() - 1), &converted))
          return false;
        AppendQuoted(converted, out);
      } else if (value.type == kRegDword && value.data.size() == 4) {
        static constexpr char kDigits[] = "0123456789abcdef";
        *out += "dword:";
        for (int i = 3; i >= 0; --i) {
          unsigned char byte = static_cast<unsigned char>(value.data[i]);
          out->push_back(kDigits[byte >> 4]);
          out->push_back(kDigits[byte & 0xF]);
        }
      } else if (unicode && IsTextType(value.type)) {
        // The Unicode form holds the text types' data as UTF-16LE.
        RegistryValue wide{value.type, {}};
        if (!text(value.data, &converted) || !AppendUtf16Le(converted, &wide.data)) return false;
        AppendHex(wide, line_end, out);
      } else {
        AppendHex(value, line_end, out);
      }
      *out += line_end;
    }
  }
  return true;
}

RegistryHive::Key* RegistryHive::FindKey(std::string_view key_path) {
  for (Key& key : keys_) {
    if (NamesEqual(key.path, key_path)) return &key;
  }
  return nullptr;
}

const RegistryHive::Key* RegistryHive::FindKey(std::string_view key_path) const {
  // The cast only shares the search; the other overload changes nothing in the hive.
  return const_cast<RegistryHive*>(this)->FindKey(key_path);
}

// A key also exists when only something below it is listed: with "A\B" stored, "A" is found here,
// though FindKey gives null for it. "AB" does not make "A" exist.
bool RegistryHive::HasKey(std::string_view key_path) const {
  for (const Key& key : keys_) {
    if (key.path.size() < key_path.size()) continue;
    if (!NamesEqual(std::string_view(key.path).substr(0, key_path.size()), key_path)) continue;
    if (key.path.size() == key_path.size() || key.path[key_path.size()] == '\\') return true;
  }
  return false;
}

void RegistryHive::CreateKey(std::string_view key_path) {
  // Adds this one entry, not its parents. A key already there keeps its first spelling and its
  // values.
  if (FindKey(key_path) == nullptr) keys_.push_back(Key{std::string(key_path), {}});
}

// Null stands for a missing key as well as a missing value. The result points into the hive, so
// use it before the next change.
const RegistryValue* RegistryHive::Find(std::string_view key_path, std::string_view name) const {
  const Key* key = FindKey(key_path);
  if (key == nullptr) return nullptr;
  for (const auto& [value_name, value] : key->values) {
    if (NamesEqual(value_name, name)) return &value;
  }
  return nullptr;
}

void RegistryHive::Set(std::string_view key_path, std::string_view name, RegistryValue value) {
  CreateKey(key_path);
  // Cannot be null, as CreateKey has just made sure of the key.
  Key* key = FindKey(key_path);
  for (auto& [value_name, stored] : key->values) {
    if (NamesEqual(value_name, name)) {
      // Only the data changes: the value keeps its place and the spelling of its name, and so its
      // place in the output.
      stored = std::move(value);
      return;
    }
  }
  key->values.emplace_back(std::string(name), std::move(value));
}

bool RegistryHive::Delete(std::string_view key_path, std::string_view name) {
  Key* key = FindKey(key_path);
  if (key == nullptr) return false;
  for (auto it = key->values.begin(); it != key->values.end(); ++it) {
    if (NamesEqual(it->first, name)) {
      // The key stays even when this was its last value.
      key->values.erase(it);
      return true;
    }
  }
  return false;
}

std::vector<std::string> RegistryHive::SubKeys(std::string_view key_path) const {
  std::vector<std::string> names;
  for (const Key& key : keys_) {
    std::string_view rest = key.path;
    if (!key_path.empty()) {
      // Something must follow the separator, so the key itself is left out; this test also keeps
      // the index in range.
      if (rest.size() <= key_path.size() + 1 || rest[key_path.size()] != '\\' ||
          !NamesEqual(rest.substr(0, key_path.size()), key_path)) {
        continue;
      }
      rest.remove_prefix(key_path.size() + 1);
    }
    // Keeps the first component only: for "A", the stored "A\B\C" yields "B" even if "A\B" has no
    // entry of its own.
    std::string_view child = rest.substr(0, FindSingleByte(rest, '\\'));
    bool known = false;
    // Several keys may share a child, so "A\B\C" and "A\b" give one name, in the spelling met
    // first.
    for (const std::string& name : names) known = known || NamesEqual(name, child);
    if (!known) names.emplace_back(child);
  }
  return names;
}

}  // namespace platform
