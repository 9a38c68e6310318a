// SPDX-License-Identifier: Apache-2.0
// layoutdesk-cli delete: sends layouts with all their files to the trash.
#include <vector>

#include "cli/lib/command.h"
#include "cli/lib/maintenance_run.h"

namespace cli {

namespace {

// Deletes the named files through a MaintenanceRun: start, convert the operands to system paths,
// select them, delete. A step that fails skips the rest, so Delete() is reached only with a
// completed selection, and Finish() gives the exit status on both ways out.
const Option kOptions[] = {kTargetOption, kCardOption, kYesOption, kWaitOption};

int RunDelete(Invocation& inv) {
  MaintenanceRun run(inv, "deleted");
  std::vector<std::string> paths;
  // Selects with SelectWhereTheyStand(), not the SelectInLocalFolder() of add and copy, because
  // files in the target folder may be deleted too.
  if (!run.Start() || !run.SystemPaths(inv.operands(), &paths) || !run.SelectWhereTheyStand(paths)) {
    return run.Finish();
  }
  run.Delete();
  return run.Finish();
}

}  // namespace

// Gives the constant external linkage, without which the table's reference to it would not link.
extern const Command kDeleteCommand;
const Command kDeleteCommand = {
    .name = "delete",
    .operands = "FILE...",
    .min_operands = 1,
    .max_operands = kUnlimited,
    .options = kOptions,
    .summary = "moves layouts with all their files to the trash (on a card: deletes them)",
    .help =
        "Moves each FILE with everything that belongs to it (folder of pictures, a\n"
        "set's layouts) to the trash, as the Delete button does, after the question\n"
        "that --yes answers. On a removable drive (a memory card), which has no\n"
        "trash, the files are deleted for good; the question says so, and --yes\n"
        "answers it too. All or nothing: every file is checked first, and when one\n"
        "is refused or cannot go, nothing is deleted and the error names its layout.\n"
        "Files in the target folder are deleted from the target list.\n"
        LAYOUTDESK_MAINTENANCE_HELP_TAIL,
    .run = RunDelete,
};

}  // namespace cli
