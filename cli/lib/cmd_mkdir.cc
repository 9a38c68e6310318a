// SPDX-License-Identifier: Apache-2.0
// layoutdesk-cli mkdir: makes a folder under the folder-name rules.
#include <string>
#include <vector>

#include "cli/lib/cli_paths.h"
#include "cli/lib/command.h"
#include "cli/lib/maintenance_run.h"
#include "ops/file_helpers.h"
#include "platform/code_page.h"

namespace cli {

namespace {

// Makes one folder through a maintenance run: PARENT becomes the run's local folder, NAME is
// stored as the answer to its name question, and MakeFolder then works from both. Once the run
// exists, each way out passes through it, by Finish or UsageError.
const Option kOptions[] = {kWaitOption};

int RunMkdir(Invocation& inv) {
  MaintenanceRun run(inv, "made");
  std::vector<std::string> parent;
  // The span covers the first operand alone, because NAME is not a path and must not be converted
  // as one. Start comes first; if either step fails, parent may be empty and is not read.
  if (!run.Start() || !run.SystemPaths({inv.operands().data(), 1}, &parent)) return run.Finish();
  if (!ops::IsFolder(parent[0])) return run.UsageError(DisplayPath(parent[0]) + " is not a folder");
  run.SetLocalFolder(parent[0]);
  std::string name;
  if (!platform::FromUtf8(inv.operands()[1], &name)) return run.UsageError("NAME cannot be written in the code page");
  // MakeFolder takes no arguments, so the name has to be handed over before the call.
  run.AnswerName(name);
  run.MakeFolder();
  return run.Finish();
}

}  // namespace

extern const Command kMkdirCommand;
const Command kMkdirCommand = {
    .name = "mkdir",
    .operands = "PARENT NAME",
    .min_operands = 2,
    .max_operands = 2,
    .options = kOptions,
    .summary = "makes the folder NAME in PARENT under the folder-name rules",
    .help =
        "Makes the folder NAME in the folder PARENT as the Make folder button does:\n"
        "leading blanks and trailing dots are removed; an empty name, one beginning\n"
        "with a dot, one holding a character the text table forbids or a control\n"
        "character, a device name (CON, NUL, COM1...), and one that exists (with or\n"
        "without its trailing dots) are refused with their message. A name longer\n"
        "than the name field takes is a usage error.\n"
        "\n"
        "Prints \"made PATH\", or with --json {\"path\":PATH, \"result\":\"made\", \"to\":PATH};\n"
        "a refusal prints \"error KEY: TEXT\" and exits 1.\n",
    .run = RunMkdir,
};

}  // namespace cli
