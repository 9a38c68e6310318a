// SPDX-License-Identifier: Apache-2.0
// layoutdesk-cli move: moves layouts from the target into a folder as packages.
#include <vector>

#include "cli/lib/cli_paths.h"
#include "cli/lib/command.h"
#include "cli/lib/maintenance_run.h"
#include "ops/file_helpers.h"
#include "platform/code_page.h"

namespace cli {

namespace {

// Moves named layouts out of the target folder through a maintenance run. After the run starts,
// the --into folder becomes its local folder, the names are joined to the target folder and
// selected, and Move acts on that selection.
const Option kOptions[] = {kTargetOption,
                           kCardOption,
                           kYesOption,
                           kWaitOption,
                           {"--into", "FOLDER", "the folder the layouts go to, as packages", true}};

}  // namespace

// Selects the NAMEs (operands) of the target folder, the local list showing
// --into; false after an error.
bool SelectTargetNames(Invocation& inv, MaintenanceRun& run) {
  // The value is optional to the parser's caller, so its absence is handled here, before anything
  // is selected.
  std::optional<std::string> into = inv.Value("--into");
  if (!into) {
    run.UsageError("--from-target needs --into FOLDER");
    return false;
  }
  std::string folder;
  if (!OperandToSystemPath(inv, *into, &folder)) return false;
  if (!ops::IsFolder(folder)) {
    run.UsageError(DisplayPath(folder) + " is not a folder");
    return false;
  }
  run.SetLocalFolder(folder);
  std::vector<std::string> paths;
  for (const std::string& name : inv.operands()) {
    // A name must be a bare file name: "sub\a.usd" would point below the target folder. One such
    // name ends the command before Select, so the good names ahead of it are not moved either.
    if (platform::FindSingleByte(name, '/') != std::string::npos ||
        platform::FindSingleByte(name, '\\') != std::string::npos) {
      run.UsageError("NAME is a file name in the target folder: " + name);
      return false;
    }
    // With target folder T, the name a.usd is selected as T\a.usd.
    paths.push_back(run.TargetFolder() + "\\" + name);
  }
  return run.Select(paths, /*in_target=*/true);
}

namespace {

int RunMove(Invocation& inv) {
  MaintenanceRun run(inv, "moved");
  // Start runs before the selection, which asks the run for its target folder. A failure in either
  // skips Move but still goes through Finish, which supplies the exit status.
  if (!run.Start() || !SelectTargetNames(inv, run)) return run.Finish();
  run.Move();
  return run.Finish();
}

}  // namespace

// Gives the constant external linkage, as for the other commands.
extern const Command kMoveCommand;
const Command kMoveCommand = {
    .name = "move",
    .operands = "--into FOLDER NAME...",
    .min_operands = 1,
    .max_operands = kUnlimited,
    .options = kOptions,
    .summary = "moves layouts from the target into a folder, one package each",
    .help =
        "Moves the layouts named NAME (file names in the target folder) into FOLDER as\n"
        "the Move button does: each becomes the package NAME.fdp, replacing after\n"
        "confirmation (--yes) a package or an unpacked layout of that name, and leaves\n"
        "the target only once its package is complete. A camera layout set that a\n"
        "camera link file names is not moved.\n"
        LAYOUTDESK_MAINTENANCE_HELP_TAIL,
    .run = RunMove,
};

}  // namespace cli
