// SPDX-License-Identifier: Apache-2.0
// The drawing of layoutdesk-cli render, linked into the drawing helper
// program (render_command.h): a layout filled with photos drawn with Qt into
// PNG or JPEG pictures.
#ifndef LAYOUTDESK_CLI_DRAW_RENDER_DRAWING_H_
#define LAYOUTDESK_CLI_DRAW_RENDER_DRAWING_H_

namespace cli {

class Invocation;

// Runs the parsed render command line `inv` (cmd_render.cc describes it);
// returns the exit status.
int DrawRender(Invocation& inv);

}  // namespace cli

#endif  // LAYOUTDESK_CLI_DRAW_RENDER_DRAWING_H_
