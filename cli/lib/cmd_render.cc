// SPDX-License-Identifier: Apache-2.0
// layoutdesk-cli render: a layout filled with photos, drawn into PNG or
// JPEG pictures through the SDK's drawing callbacks. The command is described
// here; the drawing (cli/draw) runs in the helper program that links Qt.
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "cli/lib/command.h"
#include "cli/lib/render_command.h"
#include "platform/helper_program.h"
#include "sdk/library/tsl_error.h"

namespace cli {

namespace {

// This table also drives HelperArguments, so an option added here is passed on to the helper
// program without further code. A null value name marks a plain flag. --json is not in the table
// and is forwarded separately.
constexpr Option kRenderOptions[] = {
    {"-o", "OUT.png",
     "the picture to write, PNG or JPEG as its extension says (.png, .jpg, .jpeg); "
     "printing writes OUT-1.png, OUT-2.png, ...",
     true},
    {"--dpi", "N", "dots per inch of the drawing (1-1440, default 100)"},
    {"--print", nullptr,
     "print on output channel 0 in pages and bands, as the printer takes the paper (a "
     "Horizontal layout stays unturned), instead of previewing"},
    {"--band", "H", "printing: band height in dots of the drawing (default 0: no bands)"},
    {"--max-page", "L",
     "printing: longest page in dots of the drawing, --dpi to the inch (1000 at 100 dpi: "
     "10 inches; default: one page)"},
    {"--min-page", "M", "printing: shortest page in dots of the drawing (default: the band height)"},
};

// Null until LinkRenderDrawing is called; RunRender takes null to mean that the drawing has to be
// done by the helper program.
RenderDrawing linked_drawing = nullptr;

// The command line the helper program is given: the same options and
// operands, the operands after "--" so that none is taken for an option.
std::vector<std::string> HelperArguments(const Invocation& inv) {
  // The list follows the argv convention: program name first, then the command name. Options come
  // out in table order, not in the order typed: "render --dpi 300 -o a.png L.usd p.jpg" becomes
  // the helper name, render, -o, a.png, --dpi, 300, --, L.usd, p.jpg.
  std::vector<std::string> arguments = {kRenderHelperName, "render"};
  if (inv.json()) arguments.emplace_back("--json");
  for (const Option& option : kRenderOptions) {
    // A flag is passed as its name alone, any other option as two separate elements, so a value
    // with spaces needs no quoting. Options the user did not give are left out, which leaves their
    // defaults to the program that draws.
    if (option.value_name == nullptr) {
      if (inv.Flag(option.name)) arguments.emplace_back(option.name);
    } else if (std::optional<std::string> value = inv.Value(option.name)) {
      arguments.emplace_back(option.name);
      arguments.push_back(*value);
    }
  }
  arguments.emplace_back("--");
  for (const std::string& operand : inv.operands()) arguments.push_back(operand);
  return arguments;
}

// With a drawing linked in, the work is done in this process and the helper is never started.
// Otherwise the same command is handed to the helper, and the result is one of three: it could not
// be started, it was ended by a signal, or it finished and its own status is passed on.
int RunRender(Invocation& inv) {
  if (linked_drawing != nullptr) return linked_drawing(inv);
  // The helper writes its lines from another process, so text still buffered here could otherwise
  // appear after them when both share one output.
  inv.out().flush();
  // Starts as a failure, so that a status left unset cannot pass for success.
  int status = kExitFileError;
  // The returned error tells only that the helper could not be run; a render that fails inside the
  // helper comes back through `status` instead.
  if (std::error_code error =
          platform::RunHelperProgram(kRenderHelperName, HelperArguments(inv), &status)) {
    // Comparing with std::errc tests the portable condition rather than one system's error number.
    // A missing program gets words that say where it was looked for; other errors carry the
    // system's message.
    const std::string words =
        error == std::errc::no_such_file_or_directory
            ? std::string("the drawing program ") + kRenderHelperName +
                  " is neither beside the tool nor in ../libexec/layoutdesk/ from it"
            : std::string("cannot start the drawing program ") + kRenderHelperName + " (" +
                  error.message() + ")";
    // Reading operand 0 is valid because min_operands is 1.
    inv.FileError(inv.operands()[0], tsl::kErrUnexpected, words);
    return inv.ExitStatus();
  }
  // The helper ends with 0, 1 or 2 itself; more is a signal that ended it
  // (the out-of-memory killer's, say), of which it could not tell.
  if (status > 128) {
    // A signal is reported as 128 plus its number: status 137 gives 137 - 128 = 9, which is
    // SIGKILL on Linux. The text from strsignal may lie in a buffer that a later call overwrites,
    // so it is copied into the message at once.
    inv.FileError(inv.operands()[0], tsl::kErrUnexpected,
                  std::string("the drawing program ") + kRenderHelperName +
                      " was ended by signal " + std::to_string(status - 128) + " (" +
                      strsignal(status - 128) + ") before it finished");
    return inv.ExitStatus();
  }
  // The helper's status is returned as it is, because errors it reported were never recorded in
  // this process's `inv`, whose ExitStatus() would not know of them.
  return status;
}

}  // namespace

// Has to be called before the render command runs, since RunRender reads the pointer when it
// starts. Passing null brings back the route through the helper program.
void LinkRenderDrawing(RenderDrawing drawing) { linked_drawing = drawing; }

// Without this declaration the const definition below would be visible in this source file only.
extern const Command kRenderCommand;
const Command kRenderCommand = {
    .name = "render",
    .operands = "LAYOUT.usd [PHOTO...]",
    .min_operands = 1,
    .max_operands = kUnlimited,
    .options = kRenderOptions,
    .summary = "draws a layout filled with photos into PNG or JPEG pictures",
    .help =
        "Opens LAYOUT.usd, puts PHOTO 1, 2, ... (JPEG) into its photo slots 1, 2, ... and\n"
        "draws it through the SDK's drawing callbacks: photos placed in their frames\n"
        "(fit, crop, anchor, rotation; turned to suit their slot where the layout asks,\n"
        "and upright as their Exif orientation says), the layout's own pictures, lines\n"
        "and texts with their fonts, colours and text stamps. Photos are decoded at\n"
        "about the size they are drawn. The picture format is the one the extension of\n"
        "OUT names: .png for PNG, .jpg or .jpeg for JPEG.\n"
        "Without --print it writes the preview (output channel 1) to OUT, the page the\n"
        "way it is meant to be seen: a Horizontal layout turned a quarter turn. With\n"
        "--print it prints on output channel 0, the page as the printer takes it (a\n"
        "Horizontal layout unturned), and writes one picture a page, OUT-1.png,\n"
        "OUT-2.png, ...: a long roll is cut into pages of at most --max-page and at\n"
        "least --min-page dots, each page drawn in bands of --band dots (band <=\n"
        "min-page <= max-page). These are dots of the drawing, --dpi of them to the\n"
        "inch: at --dpi 300, --max-page 3000 cuts pages of 10 inches.\n"
        "Slots without a photo stay empty; texts that refer to them are left out.\n"
        "Photos beyond the layout's slots are not drawn, and a note on the error\n"
        "stream says how many. Prints one line per picture written:\n"
        "  PATH: [page N, ]WIDTH x HEIGHT\n"
        "or with --json {\"path\", [\"page\",] \"width\", \"height\"}. A layout or photo\n"
        "that cannot be read, a print that cannot be cut into pages (6100), a\n"
        "picture the layout puts in a frame too large to draw (6100), an OUT that is\n"
        "one of the command's own files, or a picture that cannot be written is an\n"
        "error. Pictures are written under temporary names and put in place together\n"
        "once all are complete: a failed or interrupted render leaves none of its\n"
        "pictures behind and removes no file it did not write.\n",
    .run = RunRender,
};

}  // namespace cli
