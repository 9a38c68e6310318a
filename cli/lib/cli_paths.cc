// SPDX-License-Identifier: Apache-2.0
#include "cli/lib/cli_paths.h"

#include "cli/lib/cli_text.h"
#include "cli/lib/command.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "platform/path_limits.h"
#include "sdk/library/tsl_error.h"

namespace cli {

bool OperandToSystemPath(Invocation& inv, std::string_view operand, std::string* system_path) {
  if (!platform::ToSystemPath(operand, system_path)) {
    inv.FileError(operand, tsl::kErrArgument,
                  "no drive maps this path, or a name in it cannot be written in the code page");
    return false;
  }
  if (system_path->size() > platform::kMaxPathLength) {
    inv.FileError(operand, tsl::kErrArgument, "the path is longer than 260 bytes");
    return false;
  }
  return true;
}

bool CheckInputFile(Invocation& inv, const std::string& system_path, std::int32_t code) {
  // One look at the file answers both questions (a command may be given
  // thousands of files).
  platform::FileInfo info;
  if (!platform::GetFileInfo(system_path, &info).ok()) {
    inv.FileError(DisplayPath(system_path), code, "the file does not exist");
    return false;
  }
  if (info.is_directory) {
    inv.FileError(DisplayPath(system_path), code, "a folder, not a file");
    return false;
  }
  // Every read opens regular files only: a FIFO would wait for a writer.
  if (!info.is_regular) {
    inv.FileError(DisplayPath(system_path), code, kNotRegularFile);
    return false;
  }
  return true;
}

std::string DisplayPath(std::string_view system_path) {
  if (system_path.empty()) return {};
  std::string host;
  if (platform::ToHostPath(system_path, &host)) return host;
  return CodePageToUtf8(system_path);
}

}  // namespace cli
