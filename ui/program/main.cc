// SPDX-License-Identifier: Apache-2.0
// layoutdesk: the desktop program.
#include <QCoreApplication>
#include <memory>

#include "ui/program/command_line.h"
#include "ui/windows/start_up.h"

int main(int argc, char** argv) {
  ui::ProgramArguments arguments;
  {
    // The options are read before any window exists, so that --help and
    // --version answer without a display.
    QCoreApplication parsing(argc, argv);
    QCoreApplication::setApplicationName("layoutdesk");
    QCoreApplication::setApplicationVersion(LAYOUTDESK_VERSION);
    arguments = ui::ParseProgramArguments();
  }
  if (arguments.exit) return arguments.exit_status;
  ui::StartRequest request;
  request.message = ui::OpenMessage(arguments.paths);
  request.on_message = [](ui::CLayoutDeskDlg* window, const std::string& message) {
    ui::ShowPaths(window, ui::PathsOfMessage(message));
  };
  return ui::RunLayoutDesk(argc, argv, request);
}
