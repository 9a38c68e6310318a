// SPDX-License-Identifier: Apache-2.0
#include "platform/code_page.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <strings.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

namespace platform {

namespace {

// 0 until the code page is first asked for or set.
std::atomic<int> g_code_page{0};

bool InRange(unsigned char byte, unsigned char low, unsigned char high) {
  return byte >= low && byte <= high;
}

// Charset names are compared without regard to case. Some give a wider code page: ISO-8859-1 gives
// 1252 and EUC-KR gives 949. The result is never 0, which CodePage() needs because 0 there means
// "not chosen yet".
int CodePageForCharset(const char* charset) {
  struct Alias {
    const char* name;
    int code_page;
  };
  static constexpr Alias kAliases[] = {
      {"UTF-8", kCodePageUtf8},  {"SHIFT_JIS", 932}, {"SJIS", 932},       {"CP932", 932},
      {"WINDOWS-31J", 932},      {"GBK", 936},       {"CP936", 936},      {"EUC-KR", 949},
      {"CP949", 949},            {"BIG5", 950},      {"CP950", 950},      {"ISO-8859-1", 1252},
      {"CP1252", 1252},          {"ISO-8859-15", 1252},
  };
  for (const Alias& alias : kAliases) {
    if (strcasecmp(charset, alias.name) == 0) return alias.code_page;
  }
  // Plain ASCII (the C locale) and anything we have no code page for: host
  // names are UTF-8 by convention, so that is the safe reading.
  return kCodePageUtf8;
}

// Builds a locale object of its own from the environment, so the answer does not depend on an
// earlier setlocale() call and the process locale stays untouched. The charset name is used before
// freelocale(), since it may belong to the locale object.
int LocaleCodePage() {
  locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return kCodePageUtf8;
  int code_page = CodePageForCharset(nl_langinfo_l(CODESET, locale));
  freelocale(locale);
  return code_page;
}

// A code page added here also needs its ranges in LeadByteIn() and TrailByteIn(); without them its
// text would be stepped through byte by byte.
bool IsDoubleByteCodePage(int code_page) {
  return code_page == 932 || code_page == 936 || code_page == 949 || code_page == 950;
}

bool IsKnownSingleByteCodePage(int code_page) {
  return code_page == 874 || (code_page >= 1250 && code_page <= 1258);
}

std::string IconvName(int code_page) { return "CP" + std::to_string(code_page); }

bool IconvKnows(int code_page) {
  iconv_t cd = iconv_open("UTF-8", IconvName(code_page).c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  iconv_close(cd);
  return true;
}

bool LeadByteIn(int code_page, unsigned char byte) {
  switch (code_page) {
    case 932:
      return InRange(byte, 0x81, 0x9F) || InRange(byte, 0xE0, 0xFC);
    case 936:
    case 949:
    case 950:
      return InRange(byte, 0x81, 0xFE);
    default:
      return false;
  }
}

// Trail bytes overlap ASCII letters and the backslash: under 932 the bytes 0x83 0x5C are one
// character, not a byte followed by a path separator. Every range starts at 0x40 or above, so NUL,
// line ends, the dot and the slash never count as trail bytes.
bool TrailByteIn(int code_page, unsigned char byte) {
  switch (code_page) {
    case 932:
      return InRange(byte, 0x40, 0x7E) || InRange(byte, 0x80, 0xFC);
    case 936:
      return InRange(byte, 0x40, 0x7E) || InRange(byte, 0x80, 0xFE);
    case 949:
      return InRange(byte, 0x41, 0x5A) || InRange(byte, 0x61, 0x7A) || InRange(byte, 0x81, 0xFE);
    case 950:
      return InRange(byte, 0x40, 0x7E) || InRange(byte, 0xA1, 0xFE);
    default:
      return false;
  }
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    std::size_t extra;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (c < 0x80) {
      ++i;
      continue;
    } else if (InRange(c, 0xC2, 0xDF)) {
      extra = 1;
    } else if (InRange(c, 0xE0, 0xEF)) {
      extra = 2;
      // After 0xE0 a second byte below 0xA0 would encode a value under U+0800, which fits in two
      // bytes; after 0xED one above 0x9F would encode a surrogate.
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (InRange(c, 0xF0, 0xF4)) {
      extra = 3;
      // F0 90 80 80 is U+10000, the first value that needs four bytes, and F4 8F BF BF is
      // U+10FFFF, the last one allowed.
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    // The sequence needs extra + 1 bytes. For E3 81 at the end of the text, two bytes are left and
    // extra is 2, so the cut-off character is refused before text[i + 2] is read.
    if (text.size() - i <= extra) return false;
    if (!InRange(static_cast<unsigned char>(text[i + 1]), low, high)) return false;
    for (std::size_t k = 2; k <= extra; ++k) {
      if (!InRange(static_cast<unsigned char>(text[i + k]), 0x80, 0xBF)) return false;
    }
    i += extra + 1;
  }
  return true;
}

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// The iconv converter of one direction, kept for the thread that uses it:
// opening one costs far more than most conversions (a file name, a text of
// the table), so it is opened again only when the code page changed.
class KeptConverter {
 public:
  explicit KeptConverter(bool to_utf8) : to_utf8_(to_utf8) {}
  ~KeptConverter() {
    if (cd_ != kNoConverter) iconv_close(cd_);
    cd_ = kNoConverter;
  }
  KeptConverter(const KeptConverter&) = delete;
  KeptConverter& operator=(const KeptConverter&) = delete;

  // The converter between `code_page` and UTF-8 in its initial shift state;
  // kNoConverter when iconv has none.
  iconv_t For(int code_page) {
    if (cd_ != kNoConverter && code_page_ == code_page) {
      // A failed conversion can leave it in the middle of a sequence.
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      return cd_;
    }
    if (cd_ != kNoConverter) iconv_close(cd_);
    const std::string name = IconvName(code_page);
    // When the open fails, cd_ holds kNoConverter, so the next call tries again even for the same
    // code page.
    cd_ = to_utf8_ ? iconv_open("UTF-8", name.c_str()) : iconv_open(name.c_str(), "UTF-8");
    code_page_ = code_page;
    return cd_;
  }

 private:
  const bool to_utf8_;
  iconv_t cd_ = kNoConverter;
  int code_page_ = 0;
};

// A converter carries shift state between calls, so threads cannot share one; each thread has its
// own for each direction.
thread_local KeptConverter to_utf8_converter(true);
thread_local KeptConverter from_utf8_converter(false);

// One conversion through `cd` (in its initial state); false on any sequence
// that does not convert.
bool Convert(iconv_t cd, std::string_view in, std::string* out) {
  if (cd == kNoConverter) return false;
  out->clear();
  char* in_ptr = const_cast<char*>(in.data());
  std::size_t in_left = in.size();
  char buffer[1024];
  bool ok = true;
  // When the buffer fills up, iconv() reports E2BIG; the bytes written so far are appended and the
  // next round continues where in_ptr now stands. Input that ends inside a character is reported
  // as another error and fails the conversion.
  while (in_left > 0) {
    char* out_ptr = buffer;
    std::size_t out_left = sizeof(buffer);
    std::size_t result = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
    out->append(buffer, static_cast<std::size_t>(out_ptr - buffer));
    if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
      ok = false;
      break;
    }
    // iconv counts characters it replaced by a fallback as irreversible; a
    // name changed that way would no longer name the same file.
    if (result != static_cast<std::size_t>(-1) && result > 0) {
      ok = false;
      break;
    }
  }
  if (ok) {
    char* out_ptr = buffer;
    std::size_t out_left = sizeof(buffer);
    // The call without input writes whatever a stateful encoding needs to return to its initial
    // state.
    if (iconv(cd, nullptr, nullptr, &out_ptr, &out_left) == static_cast<std::size_t>(-1)) ok = false;
    out->append(buffer, static_cast<std::size_t>(out_ptr - buffer));
  }
  return ok;
}

}  // namespace

int CodePage() {
  int code_page = g_code_page.load();
  if (code_page == 0) {
    int expected = 0;
    // The exchange stores the locale's code page only while the value is still 0, so a
    // SetCodePage() from another thread in the meantime is kept. The second load returns whichever
    // value won.
    g_code_page.compare_exchange_strong(expected, LocaleCodePage());
    code_page = g_code_page.load();
  }
  return code_page;
}

bool SetCodePage(int code_page) {
  bool supported = code_page == kCodePageUtf8 ||
                   ((IsDoubleByteCodePage(code_page) || IsKnownSingleByteCodePage(code_page)) &&
                    IconvKnows(code_page));
  if (!supported) return false;
  g_code_page.store(code_page);
  return true;
}

bool IsLeadByte(unsigned char byte) { return LeadByteIn(CodePage(), byte); }

// text[1] is read only after text[0] proved to be a lead byte, so the read does not go past the
// terminating NUL. A NUL in second place is no trail byte, and the step is then one byte.
const char* NextChar(const char* text) {
  int code_page = CodePage();
  if (LeadByteIn(code_page, static_cast<unsigned char>(text[0])) &&
      TrailByteIn(code_page, static_cast<unsigned char>(text[1]))) {
    return text + 2;
  }
  return text + 1;
}

namespace internal {

std::size_t HighCharLengthAt(std::string_view text, std::size_t pos) {
  int code_page = CodePage();
  if (LeadByteIn(code_page, static_cast<unsigned char>(text[pos])) &&
      TrailByteIn(code_page, static_cast<unsigned char>(text[pos + 1]))) {
    return 2;
  }
  return 1;
}

}  // namespace internal

// A position inside a double-byte character is stepped over: under 932, for the bytes 0x83 0x5C
// and pos 1, i goes from 0 to 2 and no longer equals pos.
bool IsSingleByteAt(std::string_view text, std::size_t pos) {
  std::size_t i = 0;
  while (i < pos) i = NextCharIndex(text, i);
  return i == pos && CharLengthAt(text, pos) == 1;
}

std::size_t FindSingleByte(std::string_view text, char c, std::size_t from) {
  for (std::size_t i = from; i < text.size(); i = NextCharIndex(text, i)) {
    if (text[i] == c && CharLengthAt(text, i) == 1) return i;
  }
  return std::string_view::npos;
}

// Scans forward although the last match is wanted, because from the end a 0x5C cannot be told from
// a trail byte.
std::size_t FindLastSingleByte(std::string_view text, char c) {
  std::size_t found = std::string_view::npos;
  for (std::size_t i = 0; i < text.size(); i = NextCharIndex(text, i)) {
    if (text[i] == c && CharLengthAt(text, i) == 1) found = i;
  }
  return found;
}

// Under 932, for 'A' 0x83 0x5C and a limit of 2, end moves to 1; the next boundary, 3, is past the
// limit, so the result is 1.
std::size_t CutLength(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text.size();
  std::size_t end = 0;
  while (end < limit) {
    std::size_t next = NextCharIndex(text, end);
    if (next > limit) break;
    end = next;
  }
  return end;
}

void UpperSingleByte(char* text, std::size_t length) {
  std::size_t i = 0;
  while (i < length && text[i] != '\0') {
    std::size_t next = NextCharIndex(std::string_view(text, length), i);
    if (next == i + 1 && text[i] >= 'a' && text[i] <= 'z') text[i] = static_cast<char>(text[i] - 'a' + 'A');
    i = next;
  }
}

bool ToUtf8(std::string_view text, std::string* utf8) {
  int code_page = CodePage();
  if (code_page == kCodePageUtf8) {
    if (!IsValidUtf8(text)) return false;
    utf8->assign(text);
    return true;
  }
  return Convert(to_utf8_converter.For(code_page), text, utf8);
}

bool FromUtf8(std::string_view utf8, std::string* text) {
  if (!IsValidUtf8(utf8)) return false;
  int code_page = CodePage();
  if (code_page == kCodePageUtf8) {
    text->assign(utf8);
    return true;
  }
  return Convert(from_utf8_converter.For(code_page), utf8, text);
}

}  // namespace platform
