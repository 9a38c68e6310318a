// SPDX-License-Identifier: Apache-2.0
// Running a helper program installed with the running one.
//
// Some work needs libraries the rest of a tool does without (drawing needs
// the GUI toolkit); it lives in a helper program, so that only that work
// pays for loading them. The helper is looked for beside the running program
// file (a build tree), then in ../libexec/layoutdesk/ from it (an installed
// tree). A helper never outlives the program that started it.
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

// Called first thing by a helper program's main. A helper that
// RunHelperProgram started is ended (SIGKILL) when the program that started
// it ends, and at once when that program has already gone: a caller killed
// part-way must not have its helper go on writing files after it failed.
// Does nothing in a process that RunHelperProgram did not start.
void EndWithStartingProgram();

}  // namespace platform

#endif  // LAYOUTDESK_PLATFORM_HELPER_PROGRAM_H_
