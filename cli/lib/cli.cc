// SPDX-License-Identifier: Apache-2.0
#include "cli/lib/cli.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <iostream>
#include <span>
#include <string_view>

#include "cli/lib/command.h"
#include "cli/lib/error_message.h"
#include "sdk/library/tsl_error.h"

namespace cli {

// The command table, in the order --help lists the commands. To add one,
// write cli/lib/cmd_<name>.cc defining `const Command k<Name>Command` and add
// one line X(k<Name>Command) here.
#define LAYOUTDESK_CLI_COMMANDS(X) \
  X(kInfoCommand)                  \
  X(kExifCommand)                  \
  X(kStampCommand)                 \
  X(kSearchCommand)                \
  X(kListCommand)                  \
  X(kThumbnailCommand)             \
  X(kPackCommand)                  \
  X(kPackSetCommand)               \
  X(kUnpackCommand)                \
  X(kRenderCommand)                \
  X(kAddCommand)                   \
  X(kCopyCommand)                  \
  X(kMoveCommand)                  \
  X(kDeleteCommand)                \
  X(kRenameCommand)                \
  X(kMkdirCommand)                 \
  // end of the command table

#define LAYOUTDESK_CLI_DECLARE(command) extern const Command command;
// Turns a command line into one call of a command's run function and an exit status. The table
// macro is expanded twice, here into declarations and below into an array of pointers, so one list
// decides which commands exist and in what order help shows them. Run() passes the arguments to
// RunTool(), which answers version and help requests itself or parses the rest into an Invocation
// and runs the command. The resulting status then goes through Finish(), which can still replace
// it when the output was not written.
LAYOUTDESK_CLI_COMMANDS(LAYOUTDESK_CLI_DECLARE)
#undef LAYOUTDESK_CLI_DECLARE

namespace {

#define LAYOUTDESK_CLI_ENTRY(command) &command,
// Holds addresses only, so the array needs no run-time initialisation and does not depend on when
// the Command objects in other source files are set up.
const Command* const kCommands[] = {LAYOUTDESK_CLI_COMMANDS(LAYOUTDESK_CLI_ENTRY)};
#undef LAYOUTDESK_CLI_ENTRY

}  // namespace

std::span<const Command* const> CommandTable() { return kCommands; }

namespace {

// Compares whole names by content and case, so neither "Copy" nor "cop" finds "copy". An unknown
// name gives null, which callers must test before use.
const Command* FindCommand(std::string_view name) {
  for (const Command* command : kCommands) {
    if (name == command->name) return command;
  }
  return nullptr;
}

// Brackets mark what may be left out: an optional option "--into" with value name "FOLDER" prints
// as [--into FOLDER]. A null value_name means the option takes no value.
void PrintSynopsis(const Command& command, std::ostream& out) {
  out << "layoutdesk-cli " << command.name << " [--json]";
  for (const Option& option : command.options) {
    out << ' ' << (option.required ? "" : "[") << option.name;
    if (option.value_name != nullptr) out << ' ' << option.value_name;
    if (!option.required) out << ']';
  }
  // Tests the first character, so operands must point to a string, if only an empty one; null is
  // not allowed here.
  if (command.operands[0] != '\0') out << ' ' << command.operands;
  out << '\n';
}

void PrintCommandHelp(const Command& command, std::ostream& out) {
  PrintSynopsis(command, out);
  out << "  " << command.summary << "\n\n";
  out << "  --json  one JSON object per line instead of words\n";
  for (const Option& option : command.options) {
    std::string usage = option.name;
    if (option.value_name != nullptr) usage += std::string(" ") + option.value_name;
    out << "  " << usage << "  " << option.help << '\n';
  }
  out << '\n';
  // Indent the help text by two spaces.
  std::string_view help = command.help;
  while (!help.empty()) {
    std::size_t end = help.find('\n');
    // On a last line without a newline, end is npos and substr() takes all that is left.
    std::string_view line = help.substr(0, end);
    // Blank lines get no indent, so the output carries no trailing spaces.
    if (!line.empty()) out << "  " << line;
    out << '\n';
    // Must come before the removal: npos + 1 wraps to 0, which would remove nothing and repeat the
    // last line forever.
    if (end == std::string_view::npos) break;
    help.remove_prefix(end + 1);
  }
}

void PrintHelp(std::ostream& out) {
  out << "usage: layoutdesk-cli COMMAND [--json] [OPTIONS] OPERANDS...\n"
         "       layoutdesk-cli --help | help [COMMAND]\n"
         "       layoutdesk-cli --version | version\n"
         "\n"
         "Describes, packs and draws photo-print layouts. Files are named by host\n"
         "paths; printed paths are host paths wherever a drive maps them.\n"
         "\n"
         "Every command accepts --json: results then come as one JSON object per\n"
         "line. A file that cannot be handled gives\n"
         "  {\"path\":PATH,\"error\":CODE,\"message\":TEXT}\n"
         "with --json, or the line \"PATH: error CODE: TEXT\" on standard error, and the\n"
         "command goes on with the other files.\n"
         "\n"
         "Exit status: 0 success, 1 when some file could not be handled or the\n"
         "results could not be written, 2 for a usage error.\n"
         "\n"
         "Commands:\n";
  // The longest name sets the column. If it had 6 characters, a 4-character name would be followed
  // by 6 - 4 + 2 = 4 spaces and the longest by 2.
  std::size_t width = 0;
  for (const Command* command : kCommands) width = std::max(width, std::strlen(command->name));
  for (const Command* command : kCommands) {
    out << "  " << command->name << std::string(width - std::strlen(command->name) + 2, ' ')
        << command->summary << '\n';
  }
  for (const Command* command : kCommands) {
    out << "\n";
    PrintCommandHelp(*command, out);
  }
}

// For errors found before an Invocation exists; returns the status so that callers can report and
// leave in one statement.
int GeneralUsageError(std::ostream& err, std::string_view what) {
  err << "layoutdesk-cli: " << what << " (try 'layoutdesk-cli --help')\n";
  return kExitUsage;
}

// Ends a run that printed to `out`: what went to it must have reached its
// file, or the run fails, as a full disk or a closed pipe would otherwise
// leave a cut result behind an exit status of success.
int Finish(std::ostream& out, std::ostream& err, int status) {
  // Buffered text may meet a write error only when it is flushed, so the state is tested after
  // this. An earlier failure also counts, since a stream keeps its fail state until it is cleared.
  out.flush();
  if (!out.fail()) return status;
  err << "layoutdesk-cli: error " << tsl::kErrFile << ": cannot write the results to standard output "
      << "(a full disk, or a reader that went away?)\n";
  // Replaces any earlier status, even 2 for a usage error.
  return kExitFileError;
}

int RunTool(int argc, char** argv, std::ostream& out, std::ostream& err) {
  if (argc < 2) return GeneralUsageError(err, "missing command");
  std::string_view name = argv[1];
  if (name == "--version" || name == "version") {
    out << "layoutdesk-cli " << LAYOUTDESK_VERSION << '\n';
    return kExitOk;
  }
  if (name == "--help" || name == "-h" || name == "help") {
    // Only the word "help" takes a command name; "--help copy" prints the general help.
    if (name == "help" && argc > 2) {
      const Command* command = FindCommand(argv[2]);
      if (command == nullptr) {
        return GeneralUsageError(err, "unknown command '" + std::string(argv[2]) + "'");
      }
      PrintCommandHelp(*command, out);
      return kExitOk;
    }
    PrintHelp(out);
    return kExitOk;
  }
  const Command* command = FindCommand(name);
  if (command == nullptr) {
    return GeneralUsageError(err, "unknown command '" + std::string(name) + "'");
  }
  Invocation inv(*command, out, err);
  // Skips the program and command names; with argc 2 the span is empty.
  if (!inv.Parse(std::span<char* const>(argv + 2, argv + argc))) return kExitUsage;
  if (inv.help()) {
    PrintCommandHelp(*command, out);
    return kExitOk;
  }
  try {
    // The command's own status is passed on unchanged; an exception derived from std::exception
    // becomes status 1.
    return command->run(inv);
  } catch (const std::exception&) {
    // Memory exhaustion and the like: the command's remaining files are lost,
    // so say so rather than end silently.
    err << "layoutdesk-cli " << command->name << ": error " << tsl::kErrUnexpected << ": "
        << ErrorMessage(tsl::kErrUnexpected) << '\n';
    return kExitFileError;
  }
}

}  // namespace

int Run(int argc, char** argv, std::ostream& out, std::ostream& err) {
  // RunTool() is evaluated as an argument, so it has ended before Finish() flushes and checks the
  // stream.
  return Finish(out, err, RunTool(argc, argv, out, err));
}

int Run(int argc, char** argv) { return Run(argc, argv, std::cout, std::cerr); }

}  // namespace cli
