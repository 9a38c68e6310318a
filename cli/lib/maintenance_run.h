// SPDX-License-Identifier: Apache-2.0
// What the maintenance commands of layoutdesk-cli (add, copy, move, delete,
// rename, mkdir) share: the application object with its stored settings and the
// target the options name, the catalog and its two lists filled the way the
// windows fill them, the named files selected, and a user port that answers
// the questions from --yes and prints one line per item.
#ifndef LAYOUTDESK_CLI_LIB_MAINTENANCE_RUN_H_
#define LAYOUTDESK_CLI_LIB_MAINTENANCE_RUN_H_

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/lib/command.h"

namespace cli {

// The options every maintenance command takes.
extern const Option kTargetOption;
extern const Option kCardOption;
extern const Option kYesOption;
extern const Option kWaitOption;

// Help text lines shared by the commands, appended to each one's help.
#define LAYOUTDESK_MAINTENANCE_HELP_TAIL                                                     \
  "\n"                                                                                       \
  "Without --target the stored target and card drive are used. The target is\n"              \
  "checked as the program checks it at start; where the program would fall\n"                \
  "back to the layout library or ask for another card, the command fails: a\n"               \
  "printer-card target while the text table switches it off, a card target\n"                \
  "whose drive is missing, a camera card without DCIM. Questions are\n"                      \
  "answered Cancel or No unless --yes is given; a skipped item says so. The\n"               \
  "companion application must not be running (the question to retry is\n"                    \
  "answered Cancel). While another command (the program, another run of\n"                   \
  "the tool) works in the same folders, the command waits for it up to\n"                    \
  "--wait seconds (10 unless given), saying so on standard error, then fails\n"              \
  "with ERR_FOLDER_BUSY.\n"                                                                  \
  "\n"                                                                                       \
  "Prints one line per item, \"RESULT PATH [-> NEW-PATH]\", or with --json\n"                \
  "  {\"path\":PATH, \"result\":RESULT, \"to\":NEW-PATH}\n"                                  \
  "with RESULT one of added, copied, moved, deleted, renamed, made, skipped. A refusal or\n" \
  "failure prints \"error KEY: TEXT\" (or {\"path\",\"error\":KEY,\"message\":TEXT})\n"      \
  "and exits 1; KEY is the message's key in the text table. On a terminal a\n"               \
  "progress line goes to standard error during long transfers.\n"

class MaintenanceRun {
 public:
  // `done_word` is the result an item that went through gets ("added").
  MaintenanceRun(Invocation& inv, const char* done_word);
  ~MaintenanceRun();
  MaintenanceRun(const MaintenanceRun&) = delete;
  MaintenanceRun& operator=(const MaintenanceRun&) = delete;

  // Sets up the application and the target. False (the error printed, the
  // exit status set) when the target cannot be used.
  bool Start();

  // The local list shows `folder` (a system path); the tree's selection is
  // that folder.
  void SetLocalFolder(const std::string& folder);
  // The target folder (system path, no trailing "\").
  std::string TargetFolder() const;

  // Holds the local and the target folder for the command and recovers
  // them (ops/command_folders.h), then fills both lists and selects, in the
  // local list (`in_target` false) or the target list, the rows of `paths`
  // (system paths); that list gets the focus. False after a usage error for
  // a path no row shows, or after the error that another command stayed
  // busy in one of the folders.
  bool Select(const std::vector<std::string>& paths, bool in_target);

  // Select() for the files `paths` (system paths), which stand in one folder
  // as a selection does: in the local list showing their folder, or with
  // SelectWhereTheyStand in the target list when their folder is the target
  // folder. False after a usage error (the files stand in several folders,
  // or a path no row shows).
  bool SelectInLocalFolder(const std::vector<std::string>& paths);
  bool SelectWhereTheyStand(const std::vector<std::string>& paths);

  // Answers the name dialog with `name` once (then Cancel).
  void AnswerName(const std::string& name);

  // The commands.
  void Add();
  void Copy();
  void Move();
  void Delete();
  void MakeFolder();
  void ChangeName();

  // Paths of the operands as system paths; false after the error.
  bool SystemPaths(std::span<const std::string> operands, std::vector<std::string>* paths);

  // Prints a usage error; Finish() then gives 2. Returns 2.
  int UsageError(std::string_view what);

  // The exit status: 2 after a usage error, 1 after a refusal or failure,
  // else 0.
  int Finish();

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace cli

#endif  // LAYOUTDESK_CLI_LIB_MAINTENANCE_RUN_H_
