// SPDX-License-Identifier: Apache-2.0
// layoutdesk-cli add: moves layouts from their folder into the target.
#include <vector>

#include "cli/lib/command.h"
#include "cli/lib/maintenance_run.h"

namespace cli {

namespace {

// Moves the named files into the target by driving a MaintenanceRun through fixed steps: start,
// convert the operands to system paths, select them in their folder, add. Each step needs the one
// before it, and the run object carries the state between them. Whichever step ends the sequence,
// Finish() supplies the exit status.
const Option kOptions[] = {kTargetOption, kCardOption, kYesOption, kWaitOption};

int RunAdd(Invocation& inv) {
  MaintenanceRun run(inv, "added");
  std::vector<std::string> paths;
  // The || chain stops at the first step that fails, so nothing is selected from paths that were
  // not all converted.
  if (!run.Start() || !run.SystemPaths(inv.operands(), &paths) || !run.SelectInLocalFolder(paths)) {
    return run.Finish();
  }
  run.Add();
  return run.Finish();
}

}  // namespace

// A const object at namespace scope is private to its source file by default; this declaration
// first gives it the external linkage the command table needs.
extern const Command kAddCommand;
const Command kAddCommand = {
    .name = "add",
    .operands = "FILE...",
    .min_operands = 1,
    .max_operands = kUnlimited,
    .options = kOptions,
    .summary = "moves layouts, camera layout sets and packages into the target",
    .help =
        "Moves each FILE (layout documents .usd with their folders of pictures,\n"
        "layout sets .usm with their layouts, packages .fdp, which are unpacked) into\n"
        "the target folder, as the Add button does: names, kinds, the card's capacity\n"
        "and the free space are checked first, a layout of the same name in the target\n"
        "is replaced only after confirmation (--yes), and the source goes only once\n"
        "its copy is complete. Camera layout sets are never moved: copy them. The\n"
        "files stand in one folder.\n"
        LAYOUTDESK_MAINTENANCE_HELP_TAIL,
    .run = RunAdd,
};

}  // namespace cli
