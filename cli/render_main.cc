// SPDX-License-Identifier: Apache-2.0
// Entry of layoutdesk-render, the drawing helper program: layoutdesk-cli
// hands the render command to it, so that only render loads Qt.
#include "cli/draw/render_drawing.h"
#include "cli/lib/cli.h"
#include "cli/lib/render_command.h"
#include "platform/helper_program.h"

// fontconfig keeps a few blocks for the life of the process, which the leak
// checker of sanitizer builds would otherwise report at every exit.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

int main(int argc, char** argv) {
  platform::EndWithStartingProgram();
  cli::LinkRenderDrawing(&cli::DrawRender);
  return cli::Run(argc, argv);
}
