// SPDX-License-Identifier: Apache-2.0
#include "platform/ini_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/code_page.h"
#include "platform/file.h"
#include "platform/file_system.h"
#include "platform/lookup_scope.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::IniValue;

// Checks INI lookups at three levels: IniValue on a text in memory, ReadIniString on a path, and
// IniFile, which loads a text once and then answers from it. Rows of this struct drive the parsing
// rules; a null expected value marks the row whose value is too long for the buffer. The later
// tests rewrite one file between lookups, first outside and then inside a LookupScope, to show
// that no outdated answer comes back.
struct IniCase {
  const char* what;
  std::string text;
  const char* section;
  const char* key;
  const char* expected;
};

TEST(IniReaderTest, ReadingRules) {
  const std::string kLong(1500, 'x');
  // Blanks are trimmed before quotes, and one matching pair is removed, so blanks inside the
  // quotes survive. A lookup stays within the first section of the name, which is why B in the
  // second [S] gives the default. The NUL row passes its length, 12, because building the string
  // from the bare literal would stop at the NUL.
  const IniCase cases[] = {
      {"names match without case", "[string]\ntitle_app=Tool\n", "STRING", "TITLE_APP", "Tool"},
      {"blanks around names and value dropped", "  [ STRING ]  \n  KEY \t=  \t a  b \t \n", "STRING", "KEY", "a  b"},
      {"one pair of double quotes removed", "[S]\nK=\"  quoted  \"\n", "S", "K", "  quoted  "},
      {"single quotes removed", "[S]\nK='x'\n", "S", "K", "x"},
      {"only the outer pair goes", "[S]\nK=\"\"a\"\"\n", "S", "K", "\"a\""},
      {"unequal quotes stay", "[S]\nK=\"a'\n", "S", "K", "\"a'"},
      {"a lone quote stays", "[S]\nK=\"\n", "S", "K", "\""},
      {"blanks outside the quotes go first", "[S]\nK=  \"a\"  \n", "S", "K", "a"},
      {"missing key gives default", "[S]\nA=1\n", "S", "B", "dflt"},
      {"missing section gives default", "[T]\nK=1\n", "S", "K", "dflt"},
      {"empty value is not the default", "[S]\nK=\n", "S", "K", ""},
      {"line without = carries no key", "[S]\nK\n", "S", "K", "dflt"},
      {"comment line carries no key", "[S]\n;K=1\n", "S", "K", "dflt"},
      {"first key wins", "[S]\nK=1\nk=2\n", "S", "K", "1"},
      {"only the first section of a name", "[S]\nA=1\n[T]\n[S]\nB=2\n", "S", "B", "dflt"},
      {"value keeps later equals signs", "[S]\nK=a=b\n", "S", "K", "a=b"},
      {"CRLF line ends", "[S]\r\nK=v\r\nL=w\r\n", "S", "L", "w"},
      {"CR line ends", "[S]\rK=v\rL=w", "S", "L", "w"},
      {"keys above the first section are in none", "K=v\n[S]\n", "S", "K", "dflt"},
      {"header without ] is no header", "[S]\n[T\nK=v\n", "S", "K", "v"},
      {"a NUL ends the value", std::string("[S]\nK=ab\0cd\n", 12), "S", "K", "ab"},
      {"byte-order mark skipped", "\xEF\xBB\xBF[S]\nK=v\n", "S", "K", "v"},
      {"a long value is cut to the buffer", "[S]\nK=" + kLong + "\n", "S", "K", nullptr},
  };
  for (const IniCase& c : cases) {
    std::string value = IniValue(c.text, c.section, c.key, "dflt", 1024);
    if (c.expected == nullptr) {
      // The limit of 1024 counts a terminating NUL, as a C buffer would, so 1023 of the 1500
      // characters remain.
      EXPECT_EQ(value, std::string(1023, 'x')) << c.what;
    } else {
      EXPECT_EQ(value, c.expected) << c.what;
    }
  }
}

TEST(IniReaderTest, DoubleByteCharactersAreNeverSplitOrTakenForDelimiters) {
  testing_support::ScopedCodePage shift_jis(platform::kCodePageShiftJis);
  // 0x81 0x5D is one character whose trail byte is "]"; 0x82 0x61 one whose
  // trail byte is "a", which must not match "A".
  EXPECT_EQ(IniValue("[\x81]X]\nK=v\n", "\x81]X", "K", "", 64), "v");
  // Folding case byte by byte would turn the trail byte 0x61 into 0x41 and make two different
  // characters equal.
  EXPECT_EQ(IniValue("[S]\n\x82\x61=v\n", "S", "\x82\x41", "none", 64), "none");
  EXPECT_EQ(IniValue("[S]\n\x82\x61=v\n", "S", "\x82\x61", "none", 64), "v");
  // A character that would not fit whole is left out.
  EXPECT_EQ(IniValue("[S]\nK=ab\x82\xA0\n", "S", "K", "", 4), "ab");
  // A limit of 5 leaves room for 4 bytes: "ab" and the whole character. With 4 there is room for
  // 3, which would cut the character in half, so it stops after "ab".
  EXPECT_EQ(IniValue("[S]\nK=ab\x82\xA0\n", "S", "K", "", 5), "ab\x82\xA0");
}

TEST(IniReaderTest, FileLookupsReadTheFileEveryTime) {
  testing_support::TempDir dir;
  std::string path = dir.system() + "\\Tool.INI";
  // The file does not exist yet; the caller gets the default and no error.
  EXPECT_EQ(platform::ReadIniString(path, "STRING", "K", "missing", 1024), "missing");
  dir.Write("Tool.INI", "[STRING]\nK=first\n");
  EXPECT_EQ(platform::ReadIniString(path, "string", "k", "", 1024), "first");
  // No scope is open, so a change made behind the platform layer's back must show at the next
  // lookup.
  dir.Write("Tool.INI", "[STRING]\nK=second\n");
  EXPECT_EQ(platform::ReadIniString(path, "STRING", "K", "", 1024), "second");
  // A folder of that name is no file.
  EXPECT_EQ(platform::ReadIniString(dir.system(), "STRING", "K", "none", 1024), "none");

  platform::IniFile file;
  EXPECT_TRUE(file.Load(path));
  EXPECT_EQ(file.Value("STRING", "K", "", 129), "second");
  // A failed load also drops what was loaded before: the next lookup gives the default and not
  // "second".
  EXPECT_FALSE(file.Load(dir.system() + "\\missing.usd"));
  EXPECT_EQ(file.Value("STRING", "K", "gone", 129), "gone");
}

// Inside an operation's scope a file is read once, but whatever the program
// itself does to it through platform/ is seen at the next lookup.
TEST(IniReaderTest, InAScopeTheProgramsOwnChangesAreSeen) {
  testing_support::TempDir dir;
  std::string path = dir.system() + "\\Tool.INI";
  std::string other = dir.system() + "\\Other.INI";
  dir.Write("Other.INI", "[STRING]\nK=moved\n");
  // Writes through platform::File and not through dir.Write, since it is changes made by that
  // route that a scope has to notice. The file closes when the lambda returns, before the next
  // lookup.
  auto rewrite = [&](std::string_view text) {
    platform::File file;
    std::size_t done = 0;
    ASSERT_FALSE(file.Open(path, platform::File::Mode::kCreateAlways));
    ASSERT_FALSE(file.Write(text.data(), text.size(), &done));
  };
  platform::LookupScope scope;
  // That the file is missing is an answer too, and it must not outlive the file's creation in the
  // next step.
  EXPECT_EQ(platform::ReadIniString(path, "STRING", "K", "missing", 1024), "missing");
  rewrite("[STRING]\nK=first\n");
  EXPECT_EQ(platform::ReadIniString(path, "STRING", "K", "", 1024), "first");
  rewrite("[STRING]\nK=second\n");
  EXPECT_EQ(platform::ReadIniString(path, "STRING", "K", "", 1024), "second");
  // Besides testing deletion, this frees the name for the move below, as MoveFile does not replace
  // an existing file.
  ASSERT_TRUE(platform::DeleteFile(path).ok());
  EXPECT_EQ(platform::ReadIniString(path, "STRING", "K", "gone", 1024), "gone");
  // The content arrives under this path by a rename, with no write to it, and still has to be
  // seen.
  ASSERT_TRUE(platform::MoveFile(other, path).ok());
  EXPECT_EQ(platform::ReadIniString(path, "STRING", "K", "", 1024), "moved");
}

}  // namespace
