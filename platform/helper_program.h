// Running a helper program installed with the running one.
//
// Some work needs libraries the rest of a tool does without (drawing needs
// the GUI toolkit); it lives in a helper program, so that only that work
// pays for loading them. The helper is looked for beside the running program
// file (a build tree), then in ../libexec/layoutdesk/ from it (an installed
// tree).
#ifndef LAYOUTDESK_PLATFORM_HELPER_PROGRAM_H_
#define LAYOUTDESK_PLATFORM_HELPER_PROGRAM_H_

#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace platform {

// Runs the helper program `file_name` with `arguments` (the first is the
// name it sees as its own), sharing the standard streams and the
// environment, and waits for it to end. `*exit_status` gets its exit status,
// or 128 + the signal's number when a signal ended it. ENOENT when no helper
// of that name is found; other errno values when it cannot be started.
std::error_code RunHelperProgram(std::string_view file_name,
                                 const std::vector<std::string>& arguments, int* exit_status);

}  // namespace platform

#endif  // LAYOUTDESK_PLATFORM_HELPER_PROGRAM_H_
