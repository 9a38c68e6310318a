// SPDX-License-Identifier: Apache-2.0
// layoutdesk-cli copy: copies layouts into the target, or back from it.
#include <vector>

#include "cli/lib/cli_paths.h"
#include "cli/lib/command.h"
#include "cli/lib/maintenance_run.h"

namespace cli {

// Copies layouts in one of two directions, chosen by --from-target. Without it the operands are
// host paths, converted and selected in their local folder; with it they are names in the target
// folder, selected by SelectTargetNames(). Both branches leave their selection in the same
// MaintenanceRun, so a single Copy() call serves both, and Finish() gives the status.
bool SelectTargetNames(Invocation& inv, MaintenanceRun& run);

namespace {

const Option kOptions[] = {
    kTargetOption,
    kCardOption,
    kYesOption,
    kWaitOption,
    {"--from-target", nullptr, "copy the NAMEs of the target folder back into --into"},
    {"--into", "FOLDER", "the folder layouts from the target go to, as packages"}};

int RunCopy(Invocation& inv) {
  MaintenanceRun run(inv, "copied");
  if (!run.Start()) return run.Finish();
  // The flag decides how the operands are read, so they must not be converted to paths before this
  // test.
  if (inv.Flag("--from-target")) {
    if (!SelectTargetNames(inv, run)) return run.Finish();
  } else {
    // Without the flag the destination is the target itself, so "copy --into out a.usd" is refused
    // as a usage error before any path is looked at.
    if (inv.Value("--into")) return run.UsageError("--into goes with --from-target");
    std::vector<std::string> paths;
    if (!run.SystemPaths(inv.operands(), &paths) || !run.SelectInLocalFolder(paths)) return run.Finish();
  }
  // Takes no arguments: what to copy comes from the state the selection left in the run.
  run.Copy();
  return run.Finish();
}

}  // namespace

extern const Command kCopyCommand;
const Command kCopyCommand = {
    .name = "copy",
    .operands = "FILE... | --from-target --into FOLDER NAME...",
    .min_operands = 1,
    .max_operands = kUnlimited,
    .options = kOptions,
    .summary = "copies layouts into the target, or from the target into a folder",
    .help =
        "Without --from-target, copies each FILE into the target folder as the Copy\n"
        "button does with the local list focused (checks as for add; the sources\n"
        "stay). With --from-target, copies the layouts named NAME (file names in the\n"
        "target folder) into FOLDER, each as one package NAME.fdp, replacing after\n"
        "confirmation (--yes) a package or an unpacked layout of that name there.\n"
        LAYOUTDESK_MAINTENANCE_HELP_TAIL,
    .run = RunCopy,
};

}  // namespace cli
