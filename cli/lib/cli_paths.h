// SPDX-License-Identifier: Apache-2.0
// Paths on the command line and in what layoutdesk-cli prints.
//
// The user names files by host paths; inside the system they are system paths
// (drive letter, backslashes, code page). Printed paths go back to host paths
// wherever the drive table maps them, so they can be pasted into a shell.
#ifndef LAYOUTDESK_CLI_LIB_CLI_PATHS_H_
#define LAYOUTDESK_CLI_LIB_CLI_PATHS_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace cli {

class Invocation;

// Converts the host path `operand` (UTF-8, absolute or relative to the
// working folder) into `*system_path`. On failure (no drive maps it, a name
// cannot be written in the code page, or the result is longer than the
// system's 260 bytes) reports the operand through inv.FileError with 6100 and
// returns false.
bool OperandToSystemPath(Invocation& inv, std::string_view operand, std::string* system_path);

// Checks that the file a command is to read, at `system_path`, is there.
// When it is missing, a folder or no regular file (a FIFO, a device),
// reports it through inv.FileError with `code` (the SDK's code for this kind
// of file) and the words every command uses for it, and returns false; true
// when it is a regular file. Whether the file is of the right kind is left
// to the reader.
bool CheckInputFile(Invocation& inv, const std::string& system_path, std::int32_t code);

// What every command says of a file it was to read that is no regular file.
inline constexpr char kNotRegularFile[] = "not a regular file (a pipe or a device?)";

// The path to print for `system_path`: the absolute host path (UTF-8) when
// the drive table maps it, else the system path itself made valid UTF-8.
// Empty for an empty path.
std::string DisplayPath(std::string_view system_path);

}  // namespace cli

#endif  // LAYOUTDESK_CLI_LIB_CLI_PATHS_H_
