// SPDX-License-Identifier: Apache-2.0
// layoutdesk-cli stamp: a text stamp expanded for one photo, as the drawing
// of a layout's strings expands it.
#include <cstring>
#include <string>

#include "cli/lib/cli_paths.h"
#include "cli/lib/cli_text.h"
#include "cli/lib/command.h"
#include "cli/lib/json_writer.h"
#include "platform/code_page.h"
#include "sdk/document/photo_record.h"
#include "sdk/document/text_stamp.h"
#include "sdk/library/tsl_error.h"

namespace cli {

namespace {

// The drawing expands every string into a buffer of this size.
constexpr std::size_t kStampBuffer = 64;

// Checks its input first, from the options through TEXT to the photo, and returns at the first
// failure. After that the expansion is printed whatever code ExpandText returns.
int RunStamp(Invocation& inv) {
  const std::optional<std::string> photo_operand = inv.Value("--photo");
  if (!photo_operand) return inv.UsageError("missing --photo PHOTO");
  std::int32_t number = 1;
  if (const auto text = inv.Value("--number"); text && !ParseInt32(*text, &number)) {
    return inv.UsageError("--number needs a whole number");
  }
  std::string text;
  // ExpandText receives TEXT as a C string, so a zero byte inside it would silently end the text
  // early; it is refused instead.
  if (!platform::FromUtf8(inv.operands()[0], &text) || text.find('\0') != std::string::npos) {
    return inv.UsageError("TEXT cannot be written in the code page");
  }
  std::string system_path;
  if (!OperandToSystemPath(inv, *photo_operand, &system_path)) return inv.ExitStatus();
  if (!CheckInputFile(inv, system_path, tsl::kErrFile)) return inv.ExitStatus();
  const std::string display = DisplayPath(system_path);

  tsl::PhotoRecord photo;
  std::memcpy(photo.path, system_path.data(), system_path.size());
  // The picture's real size is not read here; 1 x 1 merely fills the record. None of the codes
  // listed in the help prints a width or height.
  photo.height = 1;
  photo.width = 1;
  char out[kStampBuffer];
  // The buffer size includes the terminating zero, so at most 63 bytes of text fit. An expansion
  // of 70 bytes would be cut to 63 and return kErrTextOverflow, which sets "cut" in the JSON and
  // causes the warning below.
  const std::int32_t code = tsl::ExpandText(out, sizeof out, text.c_str(), &photo, number);
  // The expansion is in the code page, and JSON needs UTF-8.
  const std::string expanded = CodePageToUtf8(out);
  if (inv.json()) {
    JsonWriter json;
    json.BeginObject()
        .Key("photo").String(display)
        .Key("number").Int(number)
        .Key("text").String(expanded)
        .Key("code").Int(code)
        .Key("cut").Bool(code == tsl::kErrTextOverflow)
        .EndObject();
    inv.PrintJson(json);
  } else {
    // Uses `out` rather than `expanded`, because TerminalText takes code page text.
    inv.out() << TerminalText(out) << '\n';
  }
  // Applies to both output forms and comes after the text, so the cut result is still delivered.
  if (code == tsl::kErrTextOverflow) {
    inv.Warning(code, "the expansion was cut to " + std::to_string(kStampBuffer - 1) + " bytes");
  }
  return inv.ExitStatus();
}

constexpr Option kStampOptions[] = {
    {"--photo", "PHOTO", "the photo whose facts the codes stand for (required)", true},
    {"--number", "N", "the photo number %N and %n print (default 1)"},
};

}  // namespace

// Needed for linkage: a const definition alone would be private to this file.
extern const Command kStampCommand;
// The help spells out 64 and 63 as digits, while the warning computes its number from
// kStampBuffer; a new buffer size has to be written into the help as well.
const Command kStampCommand = {
    .name = "stamp",
    .operands = "TEXT",
    .min_operands = 1,
    .max_operands = 1,
    .options = kStampOptions,
    .summary = "expands the % codes of a text stamp for a photo",
    .help =
        "Prints TEXT with its % codes expanded for PHOTO and photo number N, into the\n"
        "64-byte buffer the drawing of a layout uses: at most 63 bytes are kept. A cut\n"
        "text is still printed, and noted on standard error (warning 6201); with --json:\n"
        "  {\"photo\", \"number\", \"text\", \"code\" (0 or 6201), \"cut\"}\n"
        "Codes: %Y %y year, %L %l month number, %G %g month name, %D %d day, %W %w\n"
        "day of the week, %H %h hour (0-23, 1-12), %T %t AM/PM, %M %m minute, %S %s\n"
        "second, %N %n photo number, %f file name, %F full path, %E exposure,\n"
        "%U F-number, %I ISO speed, %C camera model, %A flash OFF/ON, %% and %\".\n"
        "The date is the photo's shooting date when it records a valid one, else\n"
        "the file's last-write time in UTC. Put -- before a TEXT that starts with -.\n",
    .run = RunStamp,
};

}  // namespace cli
