// SPDX-License-Identifier: Apache-2.0
// Where render draws.
//
// Drawing needs Qt, which no other command of layoutdesk-cli loads: the
// tool itself hands render to the drawing helper program installed with it
// (kRenderHelperName), which links the drawing in with LinkRenderDrawing and
// runs the same command line.
#ifndef LAYOUTDESK_CLI_LIB_RENDER_COMMAND_H_
#define LAYOUTDESK_CLI_LIB_RENDER_COMMAND_H_

namespace cli {

class Invocation;

// The file name of the drawing helper program.
inline constexpr char kRenderHelperName[] = "layoutdesk-render";

// Runs a parsed render command line in this process; returns the exit status.
using RenderDrawing = int (*)(Invocation& inv);

// Makes render run `drawing` in this process instead of the helper program.
void LinkRenderDrawing(RenderDrawing drawing);

}  // namespace cli

#endif  // LAYOUTDESK_CLI_LIB_RENDER_COMMAND_H_
