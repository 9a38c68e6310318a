// SPDX-License-Identifier: Apache-2.0
// layoutdesk-cli: commands over the layout SDK.
//
// Run() parses the command line, finds the command in the table of cli.cc and
// runs it. Each command prints to the given streams so tests can run it
// in-process. Exit status: 0 success, 1 when a file could not be handled (the
// others are still handled) or the output could not be written, 2 for a usage
// error.
//
// Writing a command
// -----------------
// 1. Write cli/lib/cmd_<name>.cc defining, inside namespace cli,
//
//      extern const Command kPackCommand;
//      const Command kPackCommand = {
//          .name = "pack",
//          .operands = "OUTPUT LAYOUT...",        // shown in the synopsis
//          .min_operands = 2, .max_operands = kUnlimited,
//          .options = kPackOptions,               // constexpr Option array
//          .summary = "packs layouts into one package",
//          .help = "...what it does, and what it prints in words and with --json...",
//          .run = RunPack,                        // int RunPack(Invocation&)
//      };
//
//    (see command.h). --json and --help are accepted by every command and need
//    no entry in `options`.
// 2. Add one line `X(kPackCommand)` to the command table in cli.cc.
//
// Inside `run`:
// - Operands are host paths (UTF-8, relative to the working folder). Turn each
//   into a system path with OperandToSystemPath() (cli_paths.h); print system
//   paths back with DisplayPath(), which gives the host path where the drive
//   table maps it.
// - Text from documents is in the system's code page: pass it through
//   CodePageToUtf8() or TerminalText() (cli_text.h) before printing it.
// - With inv.json(), print one JSON object per file on its own line, built
//   with JsonWriter (json_writer.h), through inv.PrintJson().
// - A file that cannot be handled: inv.FileError(display path, code) prints
//   {"path":...,"error":CODE,"message":...} with --json, else a line
//   "PATH: error CODE: words" on the error stream, and makes the exit status 1;
//   go on with the next file and end with `return inv.ExitStatus();`.
// - A wrong command line: `return inv.UsageError("what is wrong");`, which
//   prints one line with a hint and gives 2. Operand counts and unknown
//   options are already checked against the Command entry.
#ifndef LAYOUTDESK_CLI_LIB_CLI_H_
#define LAYOUTDESK_CLI_LIB_CLI_H_

#include <iosfwd>

namespace cli {

// Runs the tool with `argv` (argv[0] is the program name), printing results
// to `out` and diagnostics to `err`. Returns the exit status; a failure to
// write `out` (checked when the run ends) makes it 1, with a line on `err`.
int Run(int argc, char** argv, std::ostream& out, std::ostream& err);

// Run() on the process's standard streams.
int Run(int argc, char** argv);

}  // namespace cli

#endif  // LAYOUTDESK_CLI_LIB_CLI_H_
