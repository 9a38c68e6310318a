// SPDX-License-Identifier: Apache-2.0
// layoutdesk-cli rename: gives a layout, camera layout set or package a new name.
#include <vector>

#include "cli/lib/command.h"
#include "cli/lib/maintenance_run.h"
#include "ops/file_helpers.h"
#include "platform/code_page.h"

namespace cli {

namespace {

const Option kOptions[] = {kTargetOption, kCardOption, kYesOption, kWaitOption};

// All steps work on one MaintenanceRun, and every way out except the usage error goes through its
// Finish(), which supplies the exit status. The operand limits of 2 and 2 in kRenameCommand are
// what make reading operand 1 valid.
int RunRename(Invocation& inv) {
  MaintenanceRun run(inv, "renamed");
  std::vector<std::string> paths;
  // Only FILE goes in as a path, hence the span of length 1; NEWNAME is a bare name. The chain
  // stops at the first step that fails, and paths[0] below relies on SystemPaths having succeeded.
  if (!run.Start() || !run.SystemPaths({inv.operands().data(), 1}, &paths) || !run.SelectWhereTheyStand(paths)) {
    return run.Finish();
  }
  std::string name = inv.operands()[1];
  const std::string extension = ops::UpperExtensionOf(paths[0]);
  // Both extensions are compared in upper case, so the case typed in NEWNAME does not matter, and
  // FILE's extension length is also the number of bytes to cut. A different extension stays part
  // of the name.
  if (!extension.empty() && ops::UpperExtensionOf(name) == extension) name.resize(name.size() - extension.size());
  std::string code_page_name;
  if (!platform::FromUtf8(name, &code_page_name)) return run.UsageError("NEWNAME cannot be written in the code page");
  // ChangeName takes no argument, so the run must hold the new name before it is called.
  run.AnswerName(code_page_name);
  run.ChangeName();
  return run.Finish();
}

}  // namespace

// A const object at namespace scope has internal linkage by default; this declaration lets other
// source files refer to the command.
extern const Command kRenameCommand;
const Command kRenameCommand = {
    .name = "rename",
    .operands = "FILE NEWNAME",
    .min_operands = 2,
    .max_operands = 2,
    .options = kOptions,
    .summary = "gives a layout, camera layout set or package a new name",
    .help =
        "Renames FILE to NEWNAME (a base name; the extension may be given) as the\n"
        "Change name button does: a layout's folder of pictures and every reference\n"
        "to it follow, a camera layout set's layouts and thumbnail follow its\n"
        "six-character stem (its last two characters stay), a package is renamed\n"
        "inside. The new name must keep the name rules; a refused one ends the\n"
        "command with its message, one longer than the name field takes (8, or 6\n"
        "for a set's stem) is a usage error, and the current name is skipped. Where the volume keeps access rights the rename\n"
        "is confirmed (--yes) unless that question was switched off. The old files\n"
        "go only once the new ones are complete.\n"
        LAYOUTDESK_MAINTENANCE_HELP_TAIL,
    .run = RunRename,
};

}  // namespace cli
