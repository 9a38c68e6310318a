// SPDX-License-Identifier: Apache-2.0
// layoutdesk-cli exif: the shooting information of photos, as text stamps
// see it.
#include <string>
#include <string_view>

#include "cli/lib/cli_paths.h"
#include "cli/lib/cli_text.h"
#include "cli/lib/command.h"
#include "cli/lib/json_writer.h"
#include "cli/lib/utf8_text.h"
#include "platform/lookup_scope.h"
#include "sdk/image/read_image_info.h"
#include "sdk/library/tsl_error.h"

namespace cli {

namespace {

// A text field up to its terminator (or its whole width).
template <std::size_t N>
std::string_view FieldText(const char (&field)[N]) {
  // The bound is checked before the character, so a field filled to its last byte is never read
  // past its end. In a field of 4 bytes, "100" plus terminator gives 3 and four characters without
  // one give 4.
  std::size_t length = 0;
  while (length < N && field[length] != '\0') ++length;
  // The view points into the field itself, so the ImageInfo must outlive it.
  return std::string_view(field, length);
}

using tsl::ImageFormat;

// An unopened file would also be named "other", but RunExif() reports such files as errors and
// does not bring them here.
const char* FormatName(ImageFormat format) {
  switch (format) {
    case ImageFormat::kJpeg: return "jpeg";
    case ImageFormat::kTiff: return "tiff";
    case ImageFormat::kUnopened:
    case ImageFormat::kOther: break;
  }
  return "other";
}

// The path arrives as UTF-8 from DisplayPath() and needs only the terminal step, while the fields
// are in the code page and go through TerminalText(), which converts them first.
void PrintWords(Invocation& inv, const std::string& path, ImageFormat format, std::int32_t code,
                const tsl::ImageInfo& info) {
  std::ostream& out = inv.out();
  // Leaves before any field of info is read, since such a file has no shooting information.
  if (format == ImageFormat::kOther) {
    out << TerminalTextFromUtf8(path) << ": neither a JPEG nor a TIFF file, no shooting information\n";
    return;
  }
  // Two names are enough here: kOther has just returned and RunExif() has filtered out kUnopened,
  // which leaves JPEG and TIFF.
  out << TerminalTextFromUtf8(path) << ": " << (format == ImageFormat::kJpeg ? "JPEG" : "TIFF")
      << ", classification " << code << '\n';
  // A field that was not given still prints its line, with nothing after the colon, so each JPEG
  // or TIFF photo gives the same set of lines.
  auto line = [&out](const char* name, std::string_view value) {
    out << "  " << name << ": " << TerminalText(value) << '\n';
  };
  line("exposure", FieldText(info.exposure));
  line("fnumber", FieldText(info.fnumber));
  line("iso", FieldText(info.iso));
  line("model", FieldText(info.model));
  out << "  flash: " << info.flash << '\n';
  line("date_original", FieldText(info.date_original));
  line("date_digitized", FieldText(info.date_digitized));
  line("date_modified", FieldText(info.date_modified));
  line("exif_version", FieldText(info.exif_version));
}

// Converts the fields to UTF-8 but leaves out the terminal step of PrintWords(), so a program
// reading the JSON gets the text itself.
void PrintJson(Invocation& inv, const std::string& path, ImageFormat format, std::int32_t code,
               const tsl::ImageInfo& info) {
  JsonWriter json;
  json.BeginObject()
      .Key("path").String(path)
      .Key("format").String(FormatName(format))
      .Key("classification").Int(code);
  // Closes the object after path, format and classification; a reader must therefore not expect
  // the other keys when format is "other".
  if (format == ImageFormat::kOther) {
    json.EndObject();
    inv.PrintJson(json);
    return;
  }
  // The object opened above is still open, so these keys join the first three on the same line.
  json.Key("exposure").String(CodePageToUtf8(FieldText(info.exposure)))
      .Key("fnumber").String(CodePageToUtf8(FieldText(info.fnumber)))
      .Key("iso").String(CodePageToUtf8(FieldText(info.iso)))
      .Key("model").String(CodePageToUtf8(FieldText(info.model)))
      .Key("flash").Int(info.flash)
      .Key("date_original").String(CodePageToUtf8(FieldText(info.date_original)))
      .Key("date_digitized").String(CodePageToUtf8(FieldText(info.date_digitized)))
      .Key("date_modified").String(CodePageToUtf8(FieldText(info.date_modified)))
      .Key("exif_version").String(CodePageToUtf8(FieldText(info.exif_version)))
      .EndObject();
  inv.PrintJson(json);
}

// Handles the photos one by one in operand order; a failing one is reported and the loop goes on,
// so its error shows only in the final status.
int RunExif(Invocation& inv) {
  // One command is one operation: every path it looks up resolves through
  // one memory of the folders it has read.
  platform::LookupScope lookups;
  for (const std::string& operand : inv.operands()) {
    std::string system_path;
    // 100 also classifies readable JPEGs that start oddly; only a file that
    // is not there, is no regular file or cannot be opened is an error of
    // the command.
    if (!OperandToSystemPath(inv, operand, &system_path) ||
        !CheckInputFile(inv, system_path, tsl::kErrFile)) {
      // Both checks have already reported the file through inv.FileError(), so nothing more is
      // printed here.
      continue;
    }
    // Made from the system path, not the operand, so a photo named relative to the working folder
    // is printed with its absolute host path where a drive maps it.
    const std::string display = DisplayPath(system_path);
    tsl::ImageInfo info;
    ImageFormat format;
    // The code is a classification to print, not a success flag; whether the file was opened is
    // told by format alone.
    const std::int32_t code = tsl::ReadImageInfo(system_path.c_str(), &info, &format);
    // Still needed after CheckInputFile(), which looks at the file's kind without opening it: a
    // regular file may, for example, deny reading.
    if (format == ImageFormat::kUnopened) {
      inv.FileError(display, tsl::kErrFile, "cannot open the file");
      continue;
    }
    if (inv.json()) {
      PrintJson(inv, display, format, code, info);
    } else {
      PrintWords(inv, display, format, code, info);
    }
  }
  // Gives 1 if any photo was reported through inv.FileError(), even when the others were printed.
  // A file of format "other" does not count as an error.
  return inv.ExitStatus();
}

}  // namespace

// Declared extern first so that the const definition below is visible to the command table.
extern const Command kExifCommand;
const Command kExifCommand = {
    .name = "exif",
    .operands = "PHOTO...",
    .min_operands = 1,
    .max_operands = kUnlimited,
    .options = {},
    .summary = "prints the shooting information text stamps take from photos",
    .help =
        "Reads each PHOTO (JPEG or TIFF) as the drawing of text stamps does and prints\n"
        "its format, classification code and shooting information; with --json one\n"
        "object per photo on its own line:\n"
        "  {\"path\", \"format\" (\"jpeg\" or \"tiff\"), \"classification\", \"exposure\",\n"
        "   \"fnumber\", \"iso\", \"model\", \"flash\", \"date_original\",\n"
        "   \"date_digitized\", \"date_modified\", \"exif_version\"}\n"
        "A file that is neither a JPEG nor a TIFF file is said to be so, in words or\n"
        "as {\"path\", \"format\":\"other\", \"classification\"}; it has no shooting\n"
        "information for a text stamp.\n"
        "Classification: 0 read (no print-matching data, Exif before 0220 or none),\n"
        "1 print-matching block in the maker note, 2 print-matching segment,\n"
        "3 print-matching tag, 4 Exif 0220 or later, 5 TIFF that is not RGB,\n"
        "100 a JPEG that starts with an unexpected segment; text stamps use the\n"
        "information for 0 to 4 only. \"flash\" is 0 not given, 1 did not fire,\n"
        "2 fired. Texts that were not given are empty. A photo that cannot be\n"
        "opened is reported as an error.\n",
    .run = RunExif,
};

}  // namespace cli
