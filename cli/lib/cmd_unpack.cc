// SPDX-License-Identifier: Apache-2.0
// layoutdesk-cli unpack: writes the files of a package into a folder.
#include <string>

#include "cli/lib/cli_paths.h"
#include "cli/lib/command.h"
#include "cli/lib/error_message.h"
#include "cli/lib/json_writer.h"
#include "platform/lookup_scope.h"
#include "sdk/library/tsl_error.h"
#include "sdk/package/package_tsl.h"

namespace cli {

namespace {

// Runs the unpack command from operands to exit status: it turns both operands into system paths,
// checks the package file, has the SDK unpack it and prints one outcome. A failure at any step
// ends the run with the status held by the Invocation, so whichever step fails must have recorded
// a file error there first. System paths go to the SDK, while messages and results carry the
// DisplayPath form. The constant at the end ties this function to its name, operand counts and
// help.
int RunUnpack(Invocation& inv) {
  // One command is one operation: every path it looks up resolves through
  // one memory of the folders it has read.
  platform::LookupScope lookups;
  std::string package_path, destination_path;
  // Both indexes are in range because min_operands is 2 and Invocation::Parse refuses a shorter
  // command line.
  if (!OperandToSystemPath(inv, inv.operands()[0], &package_path) ||
      !OperandToSystemPath(inv, inv.operands()[1], &destination_path)) {
    return inv.ExitStatus();
  }
  if (!CheckInputFile(inv, package_path, tsl::kErrNoPackageFile)) return inv.ExitStatus();
  tsl::TSLPath package{}, destination{};
  package.Assign(package_path);
  destination.Assign(destination_path);
  std::int32_t warning = 0;
  tsl::PTSLLeftBehind left{};
  // A nonzero code means failure; kept files come back through `warning` with code 0, so they take
  // the success path below.
  if (std::int32_t code = tsl::PackageTSL::Unpack(package, destination, &warning, &left)) {
    std::string words(PackageErrorMessage(PackageStep::kUnpack, code));
    // Only these two codes get the words on what remains; the text for kErrFormat already ends by
    // saying that nothing was unpacked.
    if (code == tsl::kErrFile || code == tsl::kErrUnexpected) words += LeftBehindWords(left, "unpack");
    inv.FileError(DisplayPath(package_path), code, words);
    return inv.ExitStatus();
  }
  const bool kept = warning == tsl::kWarnFilesKept;
  if (inv.json()) {
    JsonWriter json;
    json.BeginObject()
        .Key("path").String(DisplayPath(package_path))
        .Key("destination").String(DisplayPath(destination_path))
        .Key("warning").Int(warning)
        .Key("kept_existing").Bool(kept)
        .EndObject();
    inv.PrintJson(json);
  } else {
    inv.out() << "unpacked " << DisplayPath(package_path) << " into " << DisplayPath(destination_path) << '\n';
  }
  // Comes after the result is printed, and leaves the exit status at 0 because Warning does not
  // mark the run as failed.
  if (kept) inv.Warning(warning, "files that already existed were kept unchanged");
  return inv.ExitStatus();
}

}  // namespace

// A const at namespace scope has internal linkage by default; this declaration makes the
// definition below visible to other source files.
extern const Command kUnpackCommand;
const Command kUnpackCommand = {
    .name = "unpack",
    .operands = "PACKAGE.fdp DEST-FOLDER",
    .min_operands = 2,
    .max_operands = 2,
    .options = {},
    .summary = "writes every file of a package into an existing folder",
    .help =
        "Writes the layout documents, layout set document and related files of\n"
        "PACKAGE.fdp into DEST-FOLDER, re-creating the sub-folders the layouts name.\n"
        "Files that already exist are kept unchanged (warning 7100, still exit 0); a\n"
        "folder standing where a file goes is an error. A package that would write\n"
        "outside DEST-FOLDER is refused before anything is written. Each file is\n"
        "written under a hidden temporary name (.layoutdesk-part-...) and takes its\n"
        "name only once all are complete and on the disk, so an unpack that is killed\n"
        "leaves whole files or temporaries, which the next unpack there removes. After\n"
        "a failure nothing the unpack created remains, or the message names what could\n"
        "not be removed.\n"
        "\n"
        "Prints \"unpacked PACKAGE into DEST\", or with --json\n"
        "  {\"path\":PACKAGE, \"destination\":DEST, \"warning\":0 or 7100,\n"
        "   \"kept_existing\":true or false}\n"
        "Warning 7100 is also noted on standard error.\n",
    .run = RunUnpack,
};

}  // namespace cli
