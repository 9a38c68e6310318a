// SPDX-License-Identifier: Apache-2.0
// The command-line conventions every command shares: usage errors, help and
// the JSON text.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <ostream>
#include <sstream>

#include "cli/lib/cli_text.h"
#include "cli/lib/json_writer.h"
#include "cli/lib/text_builder.h"
#include "cli/lib/utf8_text.h"
#include "platform/code_page.h"
#include "tests/cli/cli_test_support.h"
#include "tests/support/temp_dir.h"

namespace {

using cli_testing::Lines;
using cli_testing::RunCli;
using ::testing::HasSubstr;
using ::testing::SizeIs;

// The empty list stands for the program name alone. The a.usd in these cases need not exist: an
// input that cannot be read gives status 1, so status 2 shows that the arguments were refused
// before the file counted.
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
  // Both spellings of a command's help must give the same text, so the checks on one hold for the
  // other.
  EXPECT_EQ(RunCli({"help", "info"}).out, one.out);

  // An option a command cannot run without is not shown as optional.
  EXPECT_THAT(RunCli({"help", "stamp"}).out,
              HasSubstr("layoutdesk-cli stamp [--json] --photo PHOTO [--number N] TEXT"));
  EXPECT_THAT(RunCli({"help", "render"}).out, HasSubstr("layoutdesk-cli render [--json] -o OUT.png "));
}

TEST(CliUsage, VersionComesFromTheProject) {
  for (const char* spelling : {"--version", "version"}) {
    auto result = RunCli({spelling});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "layoutdesk-cli " LAYOUTDESK_TEST_VERSION "\n");
  }
}

TEST(CliOutput, ResultsThatCannotBeWrittenFailTheRun) {
  const std::string samples = LAYOUTDESK_SOURCE_DIR "/resources/samples/";
  // The first element spells out its type because the loop cannot deduce an element type from
  // nested braces alone; the later ones then convert to it.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"info", samples + "POSTCARD.usd"},
        {"info", "--json", samples + "TRAVEL_1.usm"},
        {"search", samples},
        {"--help"},
        {"version"}}) {
    // RunCli collects output in a string stream that takes every write, so the argument array is
    // built here to pass a stream of the test's own. The pointers in argv point into argv_text,
    // which must not change once they are taken.
    std::vector<std::string> argv_text = {"layoutdesk-cli"};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : argv_text) argv.push_back(arg.data());
    // A stream without a buffer is in the bad state from the start and does not throw by default,
    // so the tool learns of the failure only by looking at the stream's state.
    std::ostream broken(nullptr);  // every write fails
    std::ostringstream err;
    SCOPED_TRACE(::testing::PrintToString(args));
    EXPECT_EQ(cli::Run(static_cast<int>(argv.size()), argv.data(), broken, err), 1);
    EXPECT_THAT(err.str(), HasSubstr("cannot write the results"));
  }
}

// Every command says the same of an input file that is not there, or that
// is a pipe (before: exif called a pipe "neither a JPEG nor a TIFF file",
// stamp printed the year 0000 for it), under the file's own path; only a
// file that exists can be "not a JPEG".
TEST(CliInputFiles, AMissingFileOrAPipeHasOneMessageInEveryCommand) {
  testing_support::TempDir dir;
  const std::string layout = LAYOUTDESK_SOURCE_DIR "/resources/samples/POSTCARD.usd";
  const std::string text = dir.Write("text.jpg", "not a photo").string();
  const std::string out_fdp = (dir.host() / "out.fdp").string();
  const std::string out_png = (dir.host() / "o.png").string();
  // The folder itself exists and stays empty, so only the last part of the path is missing.
  std::filesystem::create_directory(dir.host() / "missing");
  std::filesystem::create_directory(dir.host() / "pipe");
  for (const char* name : {"a.usd", "a.usm", "a.fdp", "a.jpg"}) {
    // Nothing ever writes to these pipes. A plain open for reading would block until a writer
    // came, so a command that opened its input before looking at its kind would hang here.
    ASSERT_EQ(mkfifo((dir.host() / "pipe" / name).c_str(), 0600), 0);
  }
  for (const char* kind : {"missing", "pipe"}) {
    auto file = [&](const char* name) { return (dir.host() / kind / name).string(); };
    // The code follows from what the command wanted the file for: the same a.usd gives 6105 as the
    // layout of info, but 7017 as something to pack. The path is that of the file at fault, which
    // need not be the first argument: render gets a good layout before its bad photo.
    struct Case {
      std::vector<std::string> args;
      std::string path;
      int code;
    } cases[] = {
        {{"info", file("a.usd")}, file("a.usd"), 6105},
        {{"info", file("a.usm")}, file("a.usm"), 6105},
        {{"info", file("a.fdp")}, file("a.fdp"), 7001},
        {{"exif", file("a.jpg")}, file("a.jpg"), 6002},
        {{"stamp", "--photo", file("a.jpg"), "%Y"}, file("a.jpg"), 6002},
        {{"render", layout, file("a.jpg"), "-o", out_png}, file("a.jpg"), 6002},
        {{"render", file("a.usd"), "-o", out_png}, file("a.usd"), 6105},
        {{"pack", out_fdp, layout, file("a.usd")}, file("a.usd"), 7017},
        {{"pack-set", out_fdp, file("a.usm")}, file("a.usm"), 7017},
        {{"unpack", file("a.fdp"), dir.host().string()}, file("a.fdp"), 7001},
        {{"thumbnail", file("a.usd"), "-o", out_png}, file("a.usd"), 6105},
    };
    const std::string words = std::string(kind) == "missing"
                                  ? "the file does not exist"
                                  : "not a regular file (a pipe or a device?)";
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::PrintToString(c.args));
      auto result = RunCli(c.args);
      EXPECT_EQ(result.status, 1);
      EXPECT_EQ(result.out, "");
      // The whole of standard error is compared, so a second message or another spelling of the
      // path fails too.
      EXPECT_EQ(result.err, c.path + ": error " + std::to_string(c.code) + ": " + words + "\n");
    }
  }
  // Checked once after both rounds: none of the failed runs may have left an output file, not even
  // an empty one.
  EXPECT_FALSE(std::filesystem::exists(out_fdp));
  EXPECT_FALSE(std::filesystem::exists(out_png));
  auto not_jpeg = RunCli({"render", layout, text, "-o", out_png});
  EXPECT_EQ(not_jpeg.status, 1);
  EXPECT_THAT(not_jpeg.err, HasSubstr(text + ": error 6002: cannot read the photo as a JPEG"));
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

// Each byte that cannot be used gets a replacement of its own, not one for the whole bad sequence:
// E3 81, cut short, gives two, and ED A0 80, which would decode to U+D800, gives three.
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
  // Space and tilde are the two ends of printable ASCII and stay as they are; 0x7F, one past the
  // tilde, is escaped.
  EXPECT_EQ(cli::TerminalTextFromUtf8(" plain ~"), " plain ~");
  EXPECT_EQ(cli::TerminalTextFromUtf8("del\x7F"), "del\\x7f");
}

TEST(TextBuilder, NumbersComeOutAsAStreamPrintsThem) {
  cli::TextBuilder built;
  std::ostringstream streamed;
  // The smallest value has no positive counterpart in 32 bits, so printing it by negating first
  // would overflow.
  for (std::int32_t n : {std::numeric_limits<std::int32_t>::min(), -1, 0, 4209}) {
    built << n << ' ';
    streamed << n << ' ';
  }
  built << std::numeric_limits<std::uint32_t>::max() << ' ' << std::int64_t{-1} << 'x';
  streamed << std::numeric_limits<std::uint32_t>::max() << ' ' << std::int64_t{-1} << 'x';
  // These values lie on both sides of the stream's switch to exponents at its default six digits:
  // 1234567.0 prints as 1.23457e+06 and 1e-5 as 1e-05, but 0.0001 stays 0.0001.
  for (double d : {360.0, 0.5, -2.25, 1e7, 1234567.0, 0.0001, 1e-5}) {
    built << d << ' ';
    streamed << d << ' ';
  }
  EXPECT_EQ(built.str(), streamed.str());
}

// The literals are split before the b because a hex escape takes every hex digit that follows, so
// \xFFb would be read as one number.
TEST(CliText, ShiftJisTextLosesOnlyTheCharactersWithoutUtf8Form) {
  const int saved = platform::CodePage();
  ASSERT_TRUE(platform::SetCodePage(platform::kCodePageShiftJis));
  // 0x82 0xA0 is HIRAGANA A; 0xFF stands for no character in the code page.
  EXPECT_EQ(cli::CodePageToUtf8("A\x82\xA0\xFF" "b"), "A\xE3\x81\x82\xEF\xBF\xBD" "b");
  // 0x5C as a trail byte is part of its character, not a backslash.
  EXPECT_EQ(cli::CodePageToUtf8("\x95\x5C"), "\xE8\xA1\xA8");
  // The code page outlives this call, so it is put back for the tests that run later in the
  // process. The last check then runs under the restored page, where 0xFF must become a
  // replacement character as well.
  platform::SetCodePage(saved);
  EXPECT_EQ(cli::CodePageToUtf8("ok\xFF"), "ok\xEF\xBF\xBD");
}

}  // namespace
