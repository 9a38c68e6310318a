// The command-line conventions every command shares: usage errors, help and
// the JSON text.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cli/lib/cli_text.h"
#include "cli/lib/json_writer.h"
#include "cli/lib/utf8_text.h"
#include "platform/code_page.h"
#include "tests/cli/cli_test_support.h"

namespace {

using cli_testing::Lines;
using cli_testing::RunCli;
using ::testing::HasSubstr;
using ::testing::SizeIs;

TEST(CliUsage, UsageErrorsExitTwoWithOneHintLineAndNoOutput) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"no-such-command"},
      {"info"},
      {"info", "--no-such-option", "a.usd"},
      {"info", "--json=yes", "a.usd"},
      {"help", "no-such-command"},
  };
  for (const auto& args : cases) {
    auto result = RunCli(args);
    SCOPED_TRACE(::testing::PrintToString(args));
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_THAT(Lines(result.err), SizeIs(1));
    EXPECT_THAT(result.err, HasSubstr("--help"));
  }
}

TEST(CliUsage, HelpDocumentsEveryCommandAndItsJsonFields) {
  auto result = RunCli({"--help"});
  EXPECT_EQ(result.status, 0);
  EXPECT_THAT(result.out, HasSubstr("layoutdesk-cli info [--json] FILE..."));
  EXPECT_THAT(result.out, HasSubstr("\"roll_paper_length\""));
  EXPECT_THAT(result.out, HasSubstr("Exit status"));

  auto one = RunCli({"info", "--help"});
  EXPECT_EQ(one.status, 0);
  EXPECT_THAT(one.out, HasSubstr("\"camera_thumbnail\""));
  EXPECT_EQ(RunCli({"help", "info"}).out, one.out);

  // An option a command cannot run without is not shown as optional.
  EXPECT_THAT(RunCli({"help", "stamp"}).out,
              HasSubstr("layoutdesk-cli stamp [--json] --photo PHOTO [--number N] TEXT"));
  EXPECT_THAT(RunCli({"help", "render"}).out, HasSubstr("layoutdesk-cli render [--json] -o OUT.png "));
}

TEST(JsonWriter, PlacesCommasAndEscapesEveryByteSafely) {
  cli::JsonWriter json;
  json.BeginObject()
      .Key("a").Int(-1)
      .Key("b").BeginArray().Bool(true).Null().Double(360.0).Double(0.5).EndArray()
      .Key("c").BeginObject().EndObject()
      .Key("s").String("q\"b\\n\n\t\x01\x7f")
      .EndObject();
  EXPECT_EQ(json.str(),
            R"({"a":-1,"b":[true,null,360,0.5],"c":{},"s":"q\"b\\n\n\t\u0001\u007f"})");
}

TEST(Utf8Text, InvalidSequencesBecomeReplacementCharacters) {
  const std::string kFffd = "\xEF\xBF\xBD";
  struct Case {
    std::string in, out;
  } cases[] = {
      {"plain \xE3\x81\x82 ok", "plain \xE3\x81\x82 ok"},  // valid 3-byte sequence kept
      {"\xFF", kFffd},                                     // never valid
      {"\xC0\xAF", kFffd + kFffd},                         // overlong '/'
      {"\xED\xA0\x80", kFffd + kFffd + kFffd},             // surrogate
      {"\xE3\x81", kFffd + kFffd},                         // cut short at the end
      {"\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd}, // above U+10FFFF
  };
  for (const auto& c : cases) {
    std::string out;
    cli::AppendValidUtf8(c.in, &out);
    EXPECT_EQ(out, c.out) << ::testing::PrintToString(c.in);
  }
  EXPECT_EQ(cli::TerminalTextFromUtf8("a\x1b[2Jb\xC2\x9B"), "a\\x1b[2Jb\\u009b");
}

TEST(CliText, ShiftJisTextLosesOnlyTheCharactersWithoutUtf8Form) {
  const int saved = platform::CodePage();
  ASSERT_TRUE(platform::SetCodePage(platform::kCodePageShiftJis));
  // 0x82 0xA0 is HIRAGANA A; 0xFF stands for no character in the code page.
  EXPECT_EQ(cli::CodePageToUtf8("A\x82\xA0\xFF" "b"), "A\xE3\x81\x82\xEF\xBF\xBD" "b");
  // 0x5C as a trail byte is part of its character, not a backslash.
  EXPECT_EQ(cli::CodePageToUtf8("\x95\x5C"), "\xE8\xA1\xA8");
  platform::SetCodePage(saved);
  EXPECT_EQ(cli::CodePageToUtf8("ok\xFF"), "ok\xEF\xBF\xBD");
}

}  // namespace
