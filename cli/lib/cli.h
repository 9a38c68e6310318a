// layoutdesk-cli: commands over the layout SDK.
//
// Each command prints to the given streams so tests can run it in-process.
// Exit status: 0 success, 1 when a file could not be handled (the others are
// still handled), 2 for a usage error.
#ifndef LAYOUTDESK_CLI_LIB_CLI_H_
#define LAYOUTDESK_CLI_LIB_CLI_H_

#include <iosfwd>

namespace cli {

// Runs the tool with `argv` (argv[0] is the program name), printing results
// to `out` and usage errors to `err`. Returns the exit status.
int Run(int argc, char** argv, std::ostream& out, std::ostream& err);

// Run() on the process's standard streams.
int Run(int argc, char** argv);

}  // namespace cli

#endif  // LAYOUTDESK_CLI_LIB_CLI_H_
