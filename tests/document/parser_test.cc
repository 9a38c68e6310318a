// SPDX-License-Identifier: Apache-2.0
#include "sdk/document/tsl_parser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/code_page.h"
#include "sdk/document/usm_parser.h"
#include "sdk/library/tsl_error.h"
#include "tests/support/temp_dir.h"

namespace tsl {
namespace {

// Parses short texts and checks the sections, keys and commands that come out, with the typed
// getters for margins, revision and direction on top. ParseText passes the length along, so a text
// may hold a zero byte. Value then reads one entry back as a string. A parse that fails keeps the
// sections read before the bad line, and a parser can be used again for the next text. One test
// switches the code page of the process and has to put it back.
std::int32_t ParseText(TSLParser* parser, const std::string& text, const char* filter = nullptr) {
  return parser->Parse(text.data(), text.size(), filter);
}

std::string Value(const TSLParser& parser, const char* section, const char* key,
                  bool remove_quotes = false, int occurrence = -1) {
  char out[600];
  if (!parser.GetValue(section, key, out, sizeof(out), occurrence, remove_quotes)) return "<none>";
  return out;
}

TEST(Parser, EmptyOrCommentOnlyTextHasNoSectionsAndGettersFail) {
  // The third text has a key, but a key in front of the first section belongs nowhere and is
  // dropped without an error.
  for (const char* text : {"", "; only a comment\r\n\r\n   \t\n", "Key=before any section\n"}) {
    USMParser parser;
    ASSERT_EQ(ParseText(&parser, text), kOk) << text;
    EXPECT_EQ(parser.SectionCount(), 0);
    std::uint8_t byte = 0;
    std::int32_t number = 0;
    // The getters for required header entries report a format error; classification and count
    // report a missing set key instead.
    EXPECT_EQ(parser.GetRevision(&byte), kErrFormat);
    EXPECT_EQ(parser.GetDirection(&byte), kErrFormat);
    EXPECT_EQ(parser.GetMargins(&number, &number, &number, &number), kErrFormat);
    EXPECT_EQ(parser.GetClassification(&byte), kErrSetKeyMissing);
    EXPECT_EQ(parser.GetCount(&number), kErrSetKeyMissing);
    EXPECT_EQ(Value(parser, "HEADER", "Key"), "<none>");
  }
}

TEST(Parser, SectionHeaders) {
  TSLParser parser;
  EXPECT_EQ(ParseText(&parser, "[A]\nk=1\n[HEADER\nk=2\n"), kErrFormat);
  EXPECT_EQ(parser.SectionCount(), 1);  // what came before the bad line stays
  // The zero byte ends the line, so the closing bracket behind it is not seen.
  EXPECT_EQ(ParseText(&parser, std::string("[HE\0ADER]\n", 10)), kErrFormat);
  EXPECT_EQ(ParseText(&parser, "[HEAD"), kErrFormat);  // truncated file

  // Blanks inside the brackets are part of the name, which is why a search for HEADER finds
  // nothing. Words after the bracket are ignored.
  ASSERT_EQ(ParseText(&parser, "[ HEADER ] trailing words\nk=1\n"), kOk);
  EXPECT_STREQ(parser.SectionAt(0).name(), " HEADER ");
  EXPECT_EQ(parser.FindSection("HEADER"), nullptr);

  // A name of 200 characters is cut to 64, but the closing bracket must still be there beyond the
  // cut.
  std::string long_name(200, 'S');
  ASSERT_EQ(ParseText(&parser, "[" + long_name + "]\nk=1\n"), kOk);
  EXPECT_EQ(std::string(parser.SectionAt(0).name()), long_name.substr(0, 64));
  EXPECT_EQ(ParseText(&parser, "[" + long_name + "\n"), kErrFormat);

  // Sections of the same name are kept as two, and a lookup stops at the first. A key that stands
  // in the second alone is therefore not found.
  ASSERT_EQ(ParseText(&parser, "[HEADER]\nk=first\n[HEADER]\nk=second\nonly=here\n"), kOk);
  EXPECT_EQ(parser.SectionCount(), 2);
  EXPECT_EQ(Value(parser, "HEADER", "k"), "first");
  EXPECT_EQ(Value(parser, "HEADER", "only"), "<none>");
}

TEST(Parser, KeyLinesValuesCommentsAndQuotes) {
  struct Case {
    std::string line;
    const char* key;
    const char* raw;
    const char* unquoted;
  };
  // Blanks vanish from the key and from the start of the value, but tabs stay and so do trailing
  // blanks. A quote hides a semicolon even when it is not closed, while %" opens no quoted part,
  // so the comment after hi is cut off. Removing quotes takes that quote too and leaves the
  // percent sign. A zero byte ends the line. A command has its word as key and the rest, from the
  // bracket on, as value.
  const Case cases[] = {
      {"HdTitle = Spring ; seasonal", "HdTitle", "Spring ", "Spring "},
      {"HdTitle=\"A;B\"", "HdTitle", "\"A;B\"", "A;B"},
      {"Hd Title=x", "HdTitle", "x", "x"},
      {"  K=trailing blanks \t ", "K", "trailing blanks \t ", "trailing blanks \t "},
      {"K=\ttab first", "K", "\ttab first", "\ttab first"},
      {"Hd\tT=x", "Hd\tT", "x", "x"},
      {"K=say %\"hi; there", "K", "say %\"hi", "say %hi"},
      {"K=\"unterminated; still quoted", "K", "\"unterminated; still quoted",
       "unterminated; still quoted"},
      {"K=a=b(c)", "K", "a=b(c)", "a=b(c)"},
      {"K=", "K", "", ""},
      {std::string("K=a\0hidden", 10), "K", "a", "a"},
      {"DrawLine(1, 2)  ; c", "DrawLine", "(1, 2)  ", "(1, 2)  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TSLParser parser;
    ASSERT_EQ(ParseText(&parser, "[S]\n" + c.line + "\n"), kOk);
    // One key is expected in each case, so a comment or an odd character must not start a second
    // entry.
    ASSERT_EQ(parser.GetKeyCount("S"), 1);
    EXPECT_EQ(Value(parser, "S", c.key), c.raw);
    EXPECT_EQ(Value(parser, "S", c.key, true), c.unquoted);
  }
}

TEST(Parser, LinesThatAreNotKeysAreSkippedSilently) {
  TSLParser parser;
  // A key of 63 characters fits; one of 64 makes the whole line disappear, without being cut and
  // without an error.
  std::string name63(63, 'n');
  std::string name64(64, 'n');
  ASSERT_EQ(ParseText(&parser, "[S]\nJustText\n" + name64 + "=x\n" + name63 + "=y\n" +
                                   "hdtitle=lower\n;HdTitle=comment\n"),
            kOk);
  // The two are the 63-character name and hdtitle. Key names are compared with regard to case, so
  // asking for HdTitle finds nothing.
  EXPECT_EQ(parser.GetKeyCount("S"), 2);
  EXPECT_EQ(Value(parser, "S", name63.c_str()), "y");
  EXPECT_EQ(Value(parser, "S", "HdTitle"), "<none>");
  EXPECT_EQ(Value(parser, "S", "hdtitle"), "lower");
}

TEST(Parser, LineEndsPairUpAndEveryFormParsesTheSame) {
  // Whether two end characters close one line or leave an empty one between them, the keys must
  // come out the same. The last line has no end at all and still counts.
  const char* separators[] = {"\n", "\r", "\r\n", "\n\r", "\r\r", "\n\n", "\r\n\r\n", "\n \n"};
  for (const char* separator : separators) {
    SCOPED_TRACE(testing::PrintToString(separator));
    std::string sep = separator;
    TSLParser parser;
    ASSERT_EQ(ParseText(&parser, "[S]" + sep + "a=1" + sep + "b=2" + sep + "c=3"), kOk);
    EXPECT_EQ(parser.GetKeyCount("S"), 3);
    EXPECT_EQ(Value(parser, "S", "a"), "1");
    EXPECT_EQ(Value(parser, "S", "c"), "3");
  }
}

TEST(Parser, LongLinesKeepTheir512FirstBytesAndTheNextLineParses) {
  for (std::size_t length : {511u, 512u, 513u, 600u, 5000u}) {
    SCOPED_TRACE(length);
    // The length includes the two characters of K=. For 513 the line is cut to 512, which leaves
    // 510 times v; the rest is thrown away and does not turn up as a line of its own.
    std::string line = "K=" + std::string(length - 2, 'v');
    TSLParser parser;
    ASSERT_EQ(ParseText(&parser, "[S]\n" + line + "\nNext=ok\n"), kOk);
    std::size_t kept = length < 512 ? length : 512;
    EXPECT_EQ(Value(parser, "S", "K"), std::string(kept - 2, 'v'));
    EXPECT_EQ(Value(parser, "S", "Next"), "ok");
  }
}

TEST(Parser, GetValueCutsToTheBufferAndTakesOccurrences) {
  USMParser parser;
  ASSERT_EQ(ParseText(&parser,
                      "[HEADER]\nHdFilename=\"a.usd\"\nHdFilename=b.usd\nHdFilename=c.usd\n"),
            kOk);
  char out[256];
  for (int n = 0; n < 3; ++n) {
    // Occurrences count from 0. GetFilename strips the quotes of the first entry, which Value
    // below shows are still in the document.
    ASSERT_EQ(parser.GetFilename(n, out, sizeof(out)), kOk);
    EXPECT_EQ(std::string(out), std::string(1, static_cast<char>('a' + n)) + ".usd");
  }
  EXPECT_EQ(parser.GetFilename(3, out, sizeof(out)), kErrSetKeyMissing);
  EXPECT_EQ(Value(parser, "HEADER", "HdFilename", false, -1), "\"a.usd\"");
  EXPECT_EQ(Value(parser, "HEADER", "HdFilename", false, -2), "<none>");

  char small[4];
  ASSERT_TRUE(parser.GetValue("HEADER", "HdFilename", small, sizeof(small), 1, false));
  // Four bytes take three characters and the terminating zero. A size of 0 fails, as there is no
  // room even for the zero.
  EXPECT_STREQ(small, "b.u");
  EXPECT_FALSE(parser.GetValue("HEADER", "HdFilename", small, 0, 1, false));
}

TEST(Parser, OccurrencesCountOnlyKeysOfExactlyThatNameAmongThousands) {
  std::string text = "[HEADER]\n";
  for (int i = 0; i < 3000; ++i) {
    // The near misses differ by one letter at the end or by case. If they were counted, or
    // positions in the section were used as occurrences, the numbers would drift.
    text += "HdFilename=L" + std::to_string(i) + ".usd\nHdFilenames=x\nhdfilename=y\n";
    if (i % 2 == 0) text += "DrawLine(" + std::to_string(i) + ")\n";
  }
  USMParser parser;
  ASSERT_EQ(ParseText(&parser, text), kOk);
  char out[256];
  for (int n : {0, 1, 1499, 2999}) {
    ASSERT_EQ(parser.GetFilename(n, out, sizeof(out)), kOk);
    EXPECT_EQ(std::string(out), "L" + std::to_string(n) + ".usd");
  }
  EXPECT_EQ(parser.GetFilename(3000, out, sizeof(out)), kErrSetKeyMissing);
  char command[64];
  ASSERT_TRUE(parser.GetCommand("HEADER", 1499, command, sizeof(command), nullptr));
  // A command was added for even numbers, 1500 in all, so the last has index 1499 and holds 2 *
  // 1499 = 2998. The type pointer may be null.
  EXPECT_STREQ(command, "DrawLine(2998)");
  EXPECT_FALSE(parser.GetCommand("HEADER", 1500, command, sizeof(command), nullptr));
}

TEST(Parser, GetCommandCountsCommandsOnlyAndBoundsTheIndex) {
  TSLParser parser;
  ASSERT_EQ(ParseText(&parser, "[PAGE]\na=1\nDrawLine(10,10,200,10,3,0,0,0)\nb=2\n"
                               "DrawCircle(1)\nc=3\n"),
            kOk);
  char out[513];
  int type = -1;
  // The index runs over commands alone: a=1 and b=2 are passed over, so DrawCircle is 1. The
  // section has five entries, but the index is bounded by its two commands.
  ASSERT_TRUE(parser.GetCommand("PAGE", 0, out, sizeof(out), &type));
  EXPECT_STREQ(out, "DrawLine(10,10,200,10,3,0,0,0)");
  EXPECT_EQ(type, 3);
  ASSERT_TRUE(parser.GetCommand("PAGE", 1, out, sizeof(out), &type));
  EXPECT_STREQ(out, "DrawCircle(1)");
  EXPECT_EQ(type, 4);
  EXPECT_FALSE(parser.GetCommand("PAGE", 2, out, sizeof(out), &type));
  EXPECT_FALSE(parser.GetCommand("PAGE", -1, out, sizeof(out), &type));
  EXPECT_FALSE(parser.GetCommand("PAGE", 5, out, sizeof(out), &type));
  char small[6];
  ASSERT_TRUE(parser.GetCommand("PAGE", 0, small, sizeof(small), &type));
  EXPECT_STREQ(small, "DrawL");
}

TEST(Parser, MarginsRevisionAndDirection) {
  struct MarginCase {
    const char* value;
    bool ok;
    std::int32_t m[4];
  };
  // Missing numbers count as 0 and text after the fourth is ignored. A number stops at a minus
  // sign inside it, so 4-2 gives 4. Nine digits are accepted and ten refused, even where the value
  // would still fit 32 bits.
  const MarginCase margins[] = {
      {"42, 198,42,42", true, {42, 198, 42, 42}},
      {"10", true, {10, 0, 0, 0}},
      {"", true, {0, 0, 0, 0}},
      {"-42,-72,-36,-36", true, {-42, -72, -36, -36}},
      {"1,2,3,4,garbage after", true, {1, 2, 3, 4}},
      {"4-2,1,1,1", true, {4, 1, 1, 1}},
      {"1,2,x,4", false, {}},
      {"\"1\",2,3,4", false, {}},
      {"123456789,1,1,1", true, {123456789, 1, 1, 1}},
      {"1234567890,1,1,1", false, {}},
      {"-------------------------,1", false, {}},
  };
  for (const MarginCase& c : margins) {
    SCOPED_TRACE(c.value);
    TSLParser parser;
    ASSERT_EQ(ParseText(&parser, std::string("[HEADER]\nHdMargines=") + c.value + "\n"), kOk);
    std::int32_t m[4] = {7, 7, 7, 7};
    ASSERT_EQ(parser.GetMargins(&m[0], &m[1], &m[2], &m[3]), c.ok ? kOk : kErrFormat);
    if (c.ok) {
      EXPECT_EQ(std::vector<std::int32_t>(m, m + 4), std::vector<std::int32_t>(c.m, c.m + 4));
    } else {
      // A failed read leaves the outputs alone, so the 7 from before is still there.
      EXPECT_EQ(m[0], 7);
    }
  }

  struct RevisionCase {
    const char* value;
    int major;
    int minor;
  };
  // Major and minor are cut to a byte, so 258 becomes 2. What stands past the tenth character has
  // no effect: the last text counts as 1234567890, which leaves 210 when divided by 256, and its
  // point is not reached, so the minor is 0. Text that is no number gives 0.0 without an error.
  const RevisionCase revisions[] = {
      {"2.01", 2, 1}, {" 2", 2, 0}, {"2.", 2, 0}, {"x", 0, 0}, {"258.3", 2, 3},
      {"2.0000000005", 2, 0}, {"1234567890123.4", 210, 0},
  };
  for (const RevisionCase& c : revisions) {
    SCOPED_TRACE(c.value);
    TSLParser parser;
    ASSERT_EQ(ParseText(&parser, std::string("[HEADER]\nHdRevision=") + c.value + "\n"), kOk);
    // 99 is none of the expected values, so a getter that returned kOk without storing a result
    // would show up.
    std::uint8_t major = 99;
    std::uint8_t minor = 99;
    ASSERT_EQ(parser.GetRevision(&major), kOk);
    ASSERT_EQ(parser.GetRevisionMinor(&minor), kOk);
    EXPECT_EQ(major, c.major);
    EXPECT_EQ(minor, c.minor);
  }

  // The word has to match exactly; a wrong case, a trailing blank or quotes make it a format
  // error.
  const std::pair<const char*, int> directions[] = {
      {"Vertical", 0}, {"Horizontal", 1}, {"vertical", -1}, {"Vertical ", -1},
      {"\"Vertical\"", -1}};
  for (const auto& [value, expected] : directions) {
    SCOPED_TRACE(value);
    TSLParser parser;
    ASSERT_EQ(ParseText(&parser, std::string("[HEADER]\nHdDirection=") + value), kOk);
    std::uint8_t direction = 9;
    std::int32_t code = parser.GetDirection(&direction);
    EXPECT_EQ(code, expected < 0 ? kErrFormat : kOk);
    if (expected >= 0) {
      EXPECT_EQ(direction, expected);
    }
  }
}

TEST(Parser, ShiftJisTrailBytesAreNeverDelimiters) {
  // The code page is shared by the process, so the old one is remembered here and set again
  // further down.
  int saved = platform::CodePage();
  ASSERT_TRUE(platform::SetCodePage(932));
  TSLParser parser;
  // 0x83 0x22: the quote is a trail byte, so the ';' after it starts a
  // comment. 0x83 0x5D ("ゾ"): the ']' is a trail byte inside the name.
  std::string text = "[\x83\x5D]\nK=\x83\"x;comment\nL=\x83\r\nM=\"\x83\";c\";tail\n";
  EXPECT_EQ(ParseText(&parser, text), kOk);

  // Cutting to a buffer or to the 512-byte line keeps characters whole.
  TSLParser cut;
  // K= and 509 letters fill 511 bytes, which puts the two-byte character at bytes 512 and 513,
  // across the limit. It is dropped whole and not split.
  std::string long_line = "K=" + std::string(509, 'v') + "\x83\x41" + "tail";
  ASSERT_EQ(ParseText(&cut, "[S]\nT=a\x83\x41\n" + long_line + "\n"), kOk);
  char small[3];
  // Three bytes could hold a, the lead byte and the zero, but half a character must not be stored,
  // so only a remains.
  ASSERT_TRUE(cut.GetValue("S", "T", small, sizeof(small)));
  EXPECT_STREQ(small, "a");
  char value[600];
  ASSERT_TRUE(cut.GetValue("S", "K", value, sizeof(value)));
  EXPECT_EQ(std::string(value), std::string(509, 'v'));
  // The checks after this read sections that were split while page 932 was set.
  platform::SetCodePage(saved);
  ASSERT_EQ(parser.SectionCount(), 1);
  EXPECT_STREQ(parser.SectionAt(0).name(), "\x83\x5D");
  EXPECT_EQ(Value(parser, "\x83\x5D", "K"), "\x83\"x");
  // A lead byte followed by CR takes the CR as its trail byte: the line goes on.
  EXPECT_EQ(Value(parser, "\x83\x5D", "L"), "\x83\r");
  // Inside quotes the ';' is text; the quote closes and the next ';' counts.
  EXPECT_EQ(Value(parser, "\x83\x5D", "M"), "\"\x83\";c\"");
}

TEST(Parser, FilterStopsAtTheSectionAfterTheFilterSection) {
  TSLParser parser;
  // Sections in front of the filter section are kept as well. Reading stops at [B], so the second
  // [F] is not reached and two sections remain.
  ASSERT_EQ(ParseText(&parser, "[A]\nk=1\n[F]\nk=2\n[B]\nk=3\n[F]\n", "F"), kOk);
  ASSERT_EQ(parser.SectionCount(), 2);
  EXPECT_STREQ(parser.SectionAt(1).name(), "F");
  // The header that ends the reading is itself still parsed, so a broken one right after the
  // filter section fails the whole parse.
  ASSERT_EQ(ParseText(&parser, "[A]\n[B\n", "A"), kErrFormat);
  ASSERT_EQ(ParseText(&parser, "[A]\n[F]\n[B\n", "F"), kErrFormat);
}

TEST(Parser, LoadReadsTheFileAndReportsMissingAndUnreadableFiles) {
  testing_support::TempDir dir;
  dir.Write("spring.usd", "[HEADER]\r\nHdRevision=2.00\r\nHdTitle=\"Spring\"\r\n");
  // Writing a file below it makes folder.usd a folder. It exists but cannot be read as a file,
  // which gives another code than a missing one.
  dir.Write("folder.usd/inside", "");
  TSLParser parser((dir.system() + "\\spring.usd").c_str());
  ASSERT_EQ(parser.Load(), kOk);
  EXPECT_EQ(Value(parser, "HEADER", "HdTitle", true), "Spring");
  // A filter that matches no section is no error; the file is then read to its end.
  ASSERT_EQ(parser.Load("OTHER"), kOk);
  EXPECT_EQ(parser.SectionCount(), 1);

  TSLParser missing((dir.system() + "\\missing.usd").c_str());
  EXPECT_EQ(missing.Load(), kErrNoLayoutFile);
  TSLParser folder((dir.system() + "\\folder.usd").c_str());
  EXPECT_EQ(folder.Load(), kErrFile);
  // One byte over 16 MiB, or 16777217 bytes. The file is refused although it starts with a valid
  // section.
  std::filesystem::resize_file(dir.Write("huge.usd", "[HEADER]\n"), (16u << 20) + 1);
  TSLParser huge((dir.system() + "\\huge.usd").c_str());
  EXPECT_EQ(huge.Load(), kErrFile);
  TSLParser nameless;
  // With no file name there is nothing to load, which counts as a missing layout file. A null text
  // with a length above 0 is an argument error.
  EXPECT_EQ(nameless.Load(), kErrNoLayoutFile);
  EXPECT_EQ(nameless.Parse(nullptr, 4), kErrArgument);
}

}  // namespace
}  // namespace tsl
