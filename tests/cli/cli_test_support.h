// SPDX-License-Identifier: Apache-2.0
// Runs layoutdesk-cli in-process and keeps what it printed.
#ifndef LAYOUTDESK_TESTS_CLI_CLI_TEST_SUPPORT_H_
#define LAYOUTDESK_TESTS_CLI_CLI_TEST_SUPPORT_H_

#include <sstream>
#include <string>
#include <vector>

#include "cli/lib/cli.h"
#if LAYOUTDESK_HAVE_QTGUI
#include "cli/draw/render_drawing.h"
#include "cli/lib/render_command.h"
#endif

namespace cli_testing {

struct CliResult {
  int status;
  std::string out;
  std::string err;
};

// Runs the tool with `args` after the program name. render draws in this
// process, where the tool would hand it to its drawing helper program.
inline CliResult RunCli(std::vector<std::string> args) {
#if LAYOUTDESK_HAVE_QTGUI
  cli::LinkRenderDrawing(&cli::DrawRender);
#endif
  args.insert(args.begin(), "layoutdesk-cli");
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::ostringstream out, err;
  int status = cli::Run(static_cast<int>(args.size()), argv.data(), out, err);
  return {status, out.str(), err.str()};
}

// The lines of `text`, without their line ends.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace cli_testing

#endif  // LAYOUTDESK_TESTS_CLI_CLI_TEST_SUPPORT_H_
