// SPDX-License-Identifier: Apache-2.0
#include "platform/code_page.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <string>

#include "tests/support/scoped_platform.h"

namespace {

using testing_support::ScopedCodePage;

// What the host's converter says a lone byte is: a character of its own, the
// start of an incomplete double-byte character, or no character.
enum class Lone { kChar, kIncomplete, kInvalid };

Lone ClassifyWithIconv(unsigned char byte) {
  iconv_t cd = iconv_open("UTF-8", "CP932");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  char in[1] = {static_cast<char>(byte)};
  char out[8];
  char* in_ptr = in;
  char* out_ptr = out;
  std::size_t in_left = 1, out_left = sizeof(out);
  std::size_t result = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
  int error = errno;
  iconv_close(cd);
  if (result != static_cast<std::size_t>(-1)) return Lone::kChar;
  return error == EINVAL ? Lone::kIncomplete : Lone::kInvalid;
}

TEST(CodePageTest, DefaultIsUtf8WhereNoByteLeads) {
  ASSERT_EQ(platform::CodePage(), platform::kCodePageUtf8);
  for (int byte = 0; byte < 256; ++byte) {
    EXPECT_FALSE(platform::IsLeadByte(static_cast<unsigned char>(byte))) << byte;
  }
}

TEST(CodePageTest, ShiftJisLeadBytesMatchTheConverterForAll256Bytes) {
  ScopedCodePage sjis(platform::kCodePageShiftJis);
  for (int value = 0; value < 256; ++value) {
    unsigned char byte = static_cast<unsigned char>(value);
    EXPECT_EQ(platform::IsLeadByte(byte), ClassifyWithIconv(byte) == Lone::kIncomplete) << value;
  }
  // The ranges themselves, so that a converter change cannot move them unseen.
  EXPECT_TRUE(platform::IsLeadByte(0x81));
  EXPECT_TRUE(platform::IsLeadByte(0x9F));
  EXPECT_TRUE(platform::IsLeadByte(0xE0));
  EXPECT_TRUE(platform::IsLeadByte(0xFC));
  EXPECT_FALSE(platform::IsLeadByte(0x80));
  EXPECT_FALSE(platform::IsLeadByte(0xA0));
  EXPECT_FALSE(platform::IsLeadByte(0xA5));  // half-width katakana are single bytes
  EXPECT_FALSE(platform::IsLeadByte(0xFD));
}

TEST(CodePageTest, TrailByte5CIsNotASingleByteBackslash) {
  ScopedCodePage sjis(platform::kCodePageShiftJis);
  // "\x95\x5C" is one kanji; the backslash after it is a real one.
  const std::string text = "a\x95\\\\b";
  EXPECT_FALSE(platform::IsSingleByteAt(text, 2));
  EXPECT_TRUE(platform::IsSingleByteAt(text, 3));
  EXPECT_EQ(platform::NextChar(text.c_str() + 1), text.c_str() + 3);
  EXPECT_EQ(platform::NextCharIndex(text, 1), 3u);
  // A lead byte at the very end, or before a byte that cannot trail, stands
  // alone; a line end after it stays a line end.
  EXPECT_EQ(platform::NextCharIndex("\x95", 0), 1u);
  const std::string lead_before_lf = "\x95\n";
  EXPECT_TRUE(platform::IsSingleByteAt(lead_before_lf, 1));
}

// Every caller steps by the same rule, so a stray lead byte before a byte that
// cannot trail (here "/", "." and a NUL) stands alone and never hides it.
TEST(CodePageTest, StrayLeadByteNeverSwallowsTheDelimiterAfterIt) {
  ScopedCodePage sjis(platform::kCodePageShiftJis);
  const std::string text = std::string("a\x95\\b\x83/c\x83.d\x83") + '\0' + "e";
  EXPECT_EQ(platform::FindSingleByte(text, '\\'), std::string::npos);  // 0x5C trails 0x95
  EXPECT_EQ(platform::FindSingleByte(text, '/'), 5u);
  EXPECT_EQ(platform::FindSingleByte(text, '.', 6), 8u);
  EXPECT_EQ(platform::FindLastSingleByte(text, '.'), 8u);
  EXPECT_EQ(platform::CharLengthAt(text, 10), 1u);  // before the NUL
  EXPECT_EQ(platform::FindLastSingleByte(text, 'z'), std::string::npos);
  // Cutting keeps a double-byte character whole or drops it.
  EXPECT_EQ(platform::CutLength(text, 2), 1u);
  EXPECT_EQ(platform::CutLength(text, 3), 3u);
  EXPECT_EQ(platform::CutLength(text, 100), text.size());
}

TEST(CodePageTest, UpperCasingLeavesTrailBytesAlone) {
  ScopedCodePage sjis(platform::kCodePageShiftJis);
  // 0x83 0x61 is a katakana whose trail byte is the code of 'a'.
  char text[] = "ab\x83\x61z";
  platform::UpperSingleByte(text, sizeof(text) - 1);
  EXPECT_EQ(std::string(text), "AB\x83\x61Z");
  ScopedCodePage utf8(platform::kCodePageUtf8);
  char plain[] = "a\xC3\xA9z\0q";
  platform::UpperSingleByte(plain, sizeof(plain) - 1);
  EXPECT_EQ(std::string(plain, sizeof(plain) - 1), std::string("A\xC3\xA9Z\0q", 6));  // stops at NUL
}

TEST(CodePageTest, ShiftJisConvertsBackslashTildeAndWindowsExtensions) {
  ScopedCodePage sjis(platform::kCodePageShiftJis);
  struct Case {
    std::string sjis;
    std::string utf8;
  };
  const Case cases[] = {
      {"\\~", "\\~"},                             // not yen sign and overline
      {"\x95\\", "\xE8\xA1\xA8"},                 // a kanji with a 0x5C trail byte
      {"\x87\x40", "\xE2\x91\xA0"},               // circled digit one (NEC extension)
      {"\xB1", "\xEF\xBD\xB1"},                   // half-width katakana
  };
  for (const Case& c : cases) {
    std::string utf8, back;
    ASSERT_TRUE(platform::ToUtf8(c.sjis, &utf8)) << c.utf8;
    EXPECT_EQ(utf8, c.utf8);
    ASSERT_TRUE(platform::FromUtf8(c.utf8, &back));
    EXPECT_EQ(back, c.sjis);
  }
  std::string out;
  EXPECT_FALSE(platform::ToUtf8("\x95", &out));             // cut-off character
  EXPECT_FALSE(platform::FromUtf8("\xF0\x9F\x98\x80", &out));  // no such character
}

// Each thread keeps its converters from one conversion to the next: nothing
// of a failed conversion, and nothing of another code page, may carry over.
TEST(CodePageTest, AConversionStartsAfreshWhateverTheOneBeforeLeft) {
  const std::string gbk_pair = "\xB0\xA1";  // one character in GBK, two half-width ones in Shift_JIS
  std::string out;
  {
    ScopedCodePage sjis(platform::kCodePageShiftJis);
    EXPECT_FALSE(platform::ToUtf8("\x95", &out));  // stops after a lead byte
    ASSERT_TRUE(platform::ToUtf8("\x95\\", &out));
    EXPECT_EQ(out, "\xE8\xA1\xA8");
    EXPECT_FALSE(platform::FromUtf8("a\xF0\x9F\x98\x80", &out));
    ASSERT_TRUE(platform::FromUtf8("\xE8\xA1\xA8", &out));
    EXPECT_EQ(out, "\x95\\");
    ASSERT_TRUE(platform::ToUtf8(gbk_pair, &out));
    EXPECT_EQ(out, "\xEF\xBD\xB0\xEF\xBD\xA1");
  }
  ScopedCodePage gbk(936);
  ASSERT_TRUE(platform::ToUtf8(gbk_pair, &out));
  EXPECT_EQ(out, "\xE5\x95\x8A");
  ASSERT_TRUE(platform::FromUtf8("\xE5\x95\x8A", &out));
  EXPECT_EQ(out, gbk_pair);
}

TEST(CodePageTest, Utf8RejectsMalformedText) {
  std::string out;
  const char* bad[] = {"\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82", "\xFF"};
  for (const char* text : bad) {
    EXPECT_FALSE(platform::ToUtf8(text, &out)) << text;
    EXPECT_FALSE(platform::FromUtf8(text, &out)) << text;
  }
  EXPECT_TRUE(platform::ToUtf8("\xE2\x82\xAC", &out));
}

TEST(CodePageTest, UnsupportedCodePageChangesNothing) {
  EXPECT_FALSE(platform::SetCodePage(12345));
  EXPECT_EQ(platform::CodePage(), platform::kCodePageUtf8);
}

}  // namespace
