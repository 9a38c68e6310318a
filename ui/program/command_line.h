// SPDX-License-Identifier: Apache-2.0
// The desktop program's command line, and the files it is started on.
//
// "layoutdesk [FILE|FOLDER]..." opens the main window on the folder holding
// the first FILE (or on the first FOLDER) with the files named in that
// folder selected, as a file manager asks when the user opens a layout with
// the program. When a copy already runs, the starting copy hands the request
// to it over the single-instance socket and ends; the message is
// kActivateMessage followed by each system path after a NUL, so a running
// copy that knows no paths still takes it as a plain activation.
#ifndef LAYOUTDESK_UI_PROGRAM_COMMAND_LINE_H_
#define LAYOUTDESK_UI_PROGRAM_COMMAND_LINE_H_

#include <string>
#include <string_view>
#include <vector>

namespace ui {

class CLayoutDeskDlg;

// What the command line asks for.
struct ProgramArguments {
  // The program is to end at once with `exit_status`: --help or --version
  // printed, or a usage error reported on standard error.
  bool exit = false;
  int exit_status = 0;
  // The operands as system paths; those that no drive maps are reported on
  // standard error and left out.
  std::vector<std::string> paths;
};

// Parses the command line with the toolkit's parser (a QCoreApplication
// must exist): --help and --version print to standard output (status 0); an
// unknown option or a missing option value is a usage error (status 2).
ProgramArguments ParseProgramArguments();

// The message that asks a running copy to show `paths`: kActivateMessage
// alone for none. Paths that do not fit the message's limit, or hold a line
// break, are left out.
std::string OpenMessage(const std::vector<std::string>& paths);

// The paths of a message OpenMessage() made; none for a plain activation.
std::vector<std::string> PathsOfMessage(std::string_view message);

// Shows `paths` in `window`: the tree selects the first path's folder (the
// folder itself, or the one holding the file) and the local list shows it
// with the rows of `paths` selected (for a layout a listed set names, the
// set's row) and the first of them focused. False, changing nothing, when
// the folder is not in the tree.
bool ShowPaths(CLayoutDeskDlg* window, const std::vector<std::string>& paths);

}  // namespace ui

#endif  // LAYOUTDESK_UI_PROGRAM_COMMAND_LINE_H_
