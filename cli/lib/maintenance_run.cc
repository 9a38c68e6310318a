// SPDX-License-Identifier: Apache-2.0
#include "cli/lib/maintenance_run.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>

#include "app/layout_desk_app.h"
#include "app/text_table.h"
#include "catalog/catalog.h"
#include "cli/lib/cli_paths.h"
#include "cli/lib/cli_text.h"
#include "cli/lib/json_writer.h"
#include "ops/command_folders.h"
#include "ops/file_helpers.h"
#include "ops/maintenance.h"
#include "platform/code_page.h"
#include "platform/drive_table.h"
#include "platform/host_path.h"
#include "platform/lookup_scope.h"

namespace cli {

const Option kTargetOption = {"--target", "pv|card|dsc",
                              "the target: the layout library, a printer card or a camera card"};
const Option kCardOption = {"--card", "DRIVE", "the card: a drive letter (E:) or the host folder of its root"};
const Option kYesOption = {"--yes", nullptr, "answer OK or Yes to every question (else Cancel or No)"};
const Option kWaitOption = {
    "--wait", "SECONDS", "how long to wait for another command working in the same folders (10)"};

namespace {

// Works on its own copy, so the caller's path keeps its case for messages. Path comparisons put
// both sides through it.
std::string Upper(std::string text) {
  platform::UpperSingleByte(text.data(), text.size());
  return text;
}

// True when every one of `paths` (at least one) stands in the folder of the
// first.
bool InOneFolder(const std::vector<std::string>& paths) {
  const std::string folder = ops::PathFolder(paths.front());
  for (const std::string& path : paths) {
    if (ops::PathFolder(path) != folder) return false;
  }
  return true;
}

}  // namespace

class MaintenanceRun::Impl : public ops::UserPort, public app::MessagePresenter {
 public:
  Impl(Invocation& inv, const char* done_word) : inv_(inv), done_word_(done_word) {}

  // --- MessagePresenter ---
  app::MessageResult Present(std::string_view text, std::string_view caption, app::MessageType type) override {
    // Answered Cancel even with --yes, since nobody is there to put things right before a retry.
    // The error gets this fixed key, whatever key is pending.
    if (type.buttons == app::MessageButtons::kRetryCancel) {
      Error("ERR_PV", text);
      return app::MessageResult::kCancel;
    }
    // A No is remembered in declined_, from which ChangeName() and Delete() later tell a refusal
    // by the user from a failure.
    if (type.buttons == app::MessageButtons::kYesNo) {
      if (!yes_) declined_ = true;
      return yes_ ? app::MessageResult::kYes : app::MessageResult::kNo;
    }
    // A message counts as an error only when MessageKey() announced a key for it; without one it
    // is acknowledged silently. Clearing the key keeps it from labelling a later message.
    if (!pending_key_.empty()) Error(pending_key_, text);
    pending_key_.clear();
    return app::MessageResult::kOk;
  }

  // --- UserPort ---
  void MessageKey(std::string_view key) override {
    if (key != "MSG_DELETE" && key != "MSG_DELETE_FOR_GOOD") pending_key_ = std::string(key);
  }
  bool ConfirmOverwrite(std::string_view, const std::vector<std::string>& replaced) override {
    if (!yes_) {
      // The item is reported as skipped; say why, away from the results.
      inv_.err() << "layoutdesk-cli " << inv_.command().name << ": not replacing";
      for (const std::string& path : replaced) inv_.err() << ' ' << DisplayPath(path);
      inv_.err() << " without --yes\n";
    }
    return yes_;
  }
  bool AskName(ops::NameRequest* request) override {
    if (!name_answer_) return false;
    std::string name = *name_answer_;
    name_answer_.reset();
    // A camera set's new name may be given whole: the dialog takes the stem.
    bool stem = request->mode == ops::NameDialogMode::kRenameStem;
    if (stem && name.size() == request->suffix.size() + 6 &&
        name.compare(6, std::string::npos, request->suffix) == 0) {
      name.resize(6);
    }
    // The dialog's field holds no more than this; a longer name is not cut
    // behind the user's back.
    if (name.size() > request->max_length) {
      usage_ = true;
      if (stem) {
        inv_.UsageError("a camera layout set keeps its last two characters (" + CodePageToUtf8(request->suffix) +
                        "): give the new name as its 6-character stem, or the stem followed by " +
                        CodePageToUtf8(request->suffix));
      } else {
        inv_.UsageError("the name is longer than the " + std::to_string(request->max_length) +
                        " characters it may have here");
      }
      return false;
    }
    request->text = name;
    return true;
  }
  bool ConfirmRename() override {
    if (!yes_) declined_ = true;
    return yes_;
  }
  void ItemStarted(std::string_view path) override { current_ = std::string(path); }
  void ItemEnded(std::string_view path, ItemEnd end, std::string_view to) override {
    EndProgressLine();
    printed_ = true;
    done_any_ = done_any_ || end == ItemEnd::kDone;
    const char* result = end == ItemEnd::kDone ? done_word_ : "skipped";
    if (inv_.json()) {
      JsonWriter json;
      json.BeginObject().Key("path").String(DisplayPath(path)).Key("result").String(result);
      if (!to.empty()) json.Key("to").String(DisplayPath(to));
      json.EndObject();
      inv_.PrintJson(json);
    } else {
      inv_.out() << result << ' ' << DisplayPath(path);
      if (!to.empty()) inv_.out() << " -> " << DisplayPath(to);
      inv_.out() << '\n';
    }
  }
  void ShowProgress(const ops::Progress& progress) override {
    if (!isatty(STDERR_FILENO)) return;
    inv_.err() << "\r[" << progress.item << '/' << progress.items << "] " << progress.bytes_done / 1024 << " of "
               << progress.bytes_estimated / 1024 << " KiB " << DisplayPath(progress.file) << "\x1b[K"
               << std::flush;
    progress_line_ = true;
  }
  void WaitingForFolders(const std::vector<std::string>& folders) override {
    EndProgressLine();
    inv_.err() << "layoutdesk-cli " << inv_.command().name
               << ": waiting for another command working in";
    for (const std::string& folder : folders) inv_.err() << ' ' << DisplayPath(folder);
    inv_.err() << '\n' << std::flush;
  }
  bool IsFileSystemSelection() override { return !selected_folder_.empty(); }
  std::string GetSelectedFolder() override { return selected_folder_; }

  void Error(std::string_view key, std::string_view text) {
    EndProgressLine();
    // Raises the exit status in Finish(), even when other items went through.
    failed_ = true;
    printed_ = true;
    // One line per item: a message's own line breaks become spaces there.
    std::string line(text);
    if (!inv_.json()) std::replace(line.begin(), line.end(), '\n', ' ');
    // Messages arrive in the program's code page; JSON gets them as UTF-8, the text form as the
    // terminal can show them.
    std::string message = inv_.json() ? CodePageToUtf8(line) : TerminalText(line);
    if (inv_.json()) {
      JsonWriter json;
      json.BeginObject()
          .Key("path").String(DisplayPath(current_))
          .Key("error").String(key)
          .Key("message").String(message)
          .EndObject();
      inv_.PrintJson(json);
    } else {
      inv_.out() << "error " << key << ": " << message;
      if (!current_.empty()) inv_.out() << " (" << DisplayPath(current_) << ')';
      inv_.out() << '\n';
    }
  }

  // Prints "skipped" for every selected row of the focused list.
  void SkipSelected() {
    // The focus was set by Select(), so this is the list that holds the selection. Going through
    // ItemEnded() gives these lines the same form as the others, in JSON too.
    catalog::LayoutList& list = ops->focus() == ops::FocusedList::kTarget ? target : local;
    for (std::int32_t row : list.SelectedRows()) {
      ItemEnded(list.rows()[static_cast<std::size_t>(row)].path, ItemEnd::kSkipped, "");
    }
  }

  void EndProgressLine() {
    // Does nothing when no progress line is open, so it may be called before any output.
    if (progress_line_) inv_.err() << '\n';
    progress_line_ = false;
  }

  Invocation& inv_;
  const char* done_word_;
  bool yes_ = false;
  bool declined_ = false;
  bool failed_ = false;
  bool usage_ = false;
  bool progress_line_ = false;
  bool printed_ = false;  // a line for an item (or an error) was printed
  bool done_any_ = false;  // an item went through
  std::string pending_key_;
  std::string current_;
  std::string selected_folder_;
  std::optional<std::string> name_answer_;
  std::chrono::milliseconds busy_wait_ = ops::kDefaultBusyWait;
  ops::CommandFolders held_;  // from the selection to the end of the command

  // The order matters: members are destroyed from the last to the first, so ops goes before the
  // lists, the catalog and the application it was built on.
  std::unique_ptr<app::CLayoutDeskApp> app;
  std::unique_ptr<catalog::Catalog> catalog;
  catalog::LayoutList local;
  catalog::LayoutList target;
  std::unique_ptr<ops::Maintenance> ops;
};

MaintenanceRun::MaintenanceRun(Invocation& inv, const char* done_word)
    : impl_(std::make_unique<Impl>(inv, done_word)) {}

// Defined here because unique_ptr can delete Impl only where the class is complete.
MaintenanceRun::~MaintenanceRun() = default;

bool MaintenanceRun::Start() {
  Invocation& inv = impl_->inv_;
  impl_->yes_ = inv.Flag("--yes");
  if (std::optional<std::string> wait = inv.Value("--wait")) {
    char* end = nullptr;
    unsigned long seconds = std::strtoul(wait->c_str(), &end, 10);
    if (wait->empty() || !std::isdigit(static_cast<unsigned char>(wait->front())) || *end != '\0' ||
        seconds > 86400) {
      UsageError("--wait takes a number of seconds (0 to 86400)");
      return false;
    }
    impl_->busy_wait_ = std::chrono::seconds(seconds);
  }
  impl_->app = std::make_unique<app::CLayoutDeskApp>();
  app::CLayoutDeskApp& app = *impl_->app;
  app.LoadAllSettings();
  app.SetMessagePresenter(impl_.get());
  std::optional<std::string> kind = inv.Value("--target");
  if (kind) {
    if (*kind == "pv") {
      app.SetTargetKind(app::kTargetPv);
    } else if (*kind == "card") {
      app.SetTargetKind(app::kTargetMemoryCard);
    } else if (*kind == "dsc") {
      app.SetTargetKind(app::kTargetDsc);
    } else {
      UsageError("--target takes pv, card or dsc");
      return false;
    }
  }
  if (std::optional<std::string> card = inv.Value("--card")) {
    std::string drive;
    if (card->size() == 2 && card->at(1) == ':' && std::isalpha(static_cast<unsigned char>(card->at(0)))) {
      drive = std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(card->at(0))))) + ":\\";
    } else {
      std::error_code ignored;
      std::string host = std::filesystem::weakly_canonical(*card, ignored).string();
      platform::DriveTable& table = platform::DriveTable::Instance();
      // A card drive whose card is not mounted is still that drive: taken as
      // a new one, its bare folder would be written to.
      if (std::optional<platform::Drive> found = table.DriveWithRoot(host)) {
        drive = std::string(1, found->letter) + ":\\";
      } else {
        // Not yet a drive: it becomes one, as a card would on insertion.
        platform::Drive entry;
        entry.host_root = host;
        entry.kind = platform::DriveKind::kRemovable;
        for (char letter = 'D'; letter <= 'Z' && drive.empty(); ++letter) {
          entry.letter = letter;
          if (!table.Find(letter) && table.SetUserEntry(entry)) {
            drive = std::string(1, letter) + ":\\";
          }
        }
      }
    }
    // A drive that is listed but not ready is a missing card, refused below.
    if (drive.empty() || !platform::DriveTable::Instance().Find(drive[0])) {
      UsageError("--card names no drive: " + *card);
      return false;
    }
    app.SetCardDrive(drive);
    if (!kind) app.SetTargetKind(app::kTargetMemoryCard);
  }
  // The checks of start-up, but what start-up would correct without a word
  // is refused here: the command would otherwise go to another target than
  // the one asked for.
  const std::string& drive = app.GetCardDrive();
  switch (app.CheckTarget()) {
    case app::TargetCheck::kUsable:
      break;
    case app::TargetCheck::kPrinterCardOff:
      impl_->Error("USE_ADD_MEM_FUNC_FLAG",
                   "the printer-card target is switched off in the text table: give --target pv or dsc");
      return false;
    case app::TargetCheck::kNoCardDrive:
      impl_->Error("ERR_SELETED_DRIVE", drive.empty() ? std::string("no card drive is chosen: give --card DRIVE")
                                                      : "the card drive " + drive + " is not there");
      return false;
    case app::TargetCheck::kNoCameraFolder:
      impl_->Error("ERR_SELETED_DRIVE", app.GetText("ERR_SELETED_DRIVE"));
      return false;
  }
  impl_->catalog = std::make_unique<catalog::Catalog>(app);
  impl_->local.set_local(true);
  impl_->target.SetFolder(app.GetTargetFolder());
  impl_->target.set_camera_mode(app.GetTargetKind() == app::kTargetDsc);
  impl_->ops = std::make_unique<ops::Maintenance>(app, *impl_->catalog, impl_->local, impl_->target, *impl_);
  // One command, then the tool exits: the lists are never shown again.
  impl_->ops->set_refill_lists(false);
  return true;
}

void MaintenanceRun::SetLocalFolder(const std::string& folder) {
  // The list and the reported tree selection are set together so that they cannot name different
  // folders.
  impl_->local.SetFolder(folder);
  impl_->selected_folder_ = folder;
}

std::string MaintenanceRun::TargetFolder() const { return impl_->app->GetTargetFolder(); }

bool MaintenanceRun::Select(const std::vector<std::string>& paths, bool in_target) {
  // The folders are the command's from here on: what a killed run left in
  // them is put right before the paths are looked for.
  std::string busy;
  if (!impl_->held_.Hold({impl_->local.FolderWithoutBackslash(), TargetFolder()}, impl_->busy_wait_,
                         *impl_, &busy)) {
    impl_->current_ = busy;
    impl_->Error("ERR_FOLDER_BUSY", impl_->app->GetText("ERR_FOLDER_BUSY"));
    return false;
  }
  // The folders are held: filling the lists and finding the paths in them is
  // one view of the folders, each listed and each text looked up once.
  platform::LookupScope lookups;
  impl_->catalog->FillList(&impl_->local);
  impl_->catalog->FillList(&impl_->target);
  catalog::LayoutList& list = in_target ? impl_->target : impl_->local;
  impl_->ops->SetFocus(in_target ? ops::FocusedList::kTarget : ops::FocusedList::kLocal);
  for (const std::string& path : paths) {
    bool found = false;
    for (std::int32_t row = 0; row < list.row_count(); ++row) {
      if (Upper(list.rows()[static_cast<std::size_t>(row)].path) == Upper(path)) {
        list.SetSelected(row, true);
        found = true;
      }
    }
    if (!found) {
      // A file that is not there (moved away by an earlier command, a typo)
      // says so rather than sounding like a file of the wrong kind.
      if (!ops::PathExists(path)) {
        UsageError(DisplayPath(path) + ": the file does not exist");
      } else {
        UsageError(DisplayPath(path) + " is not a layout, layout set or package listed in " +
                   DisplayPath(list.FolderWithoutBackslash()));
      }
      return false;
    }
  }
  return true;
}

bool MaintenanceRun::SelectInLocalFolder(const std::vector<std::string>& paths) {
  if (!InOneFolder(paths)) {
    UsageError("the files must stand in one folder");
    return false;
  }
  SetLocalFolder(ops::PathFolder(paths.front()));
  return Select(paths, /*in_target=*/false);
}

bool MaintenanceRun::SelectWhereTheyStand(const std::vector<std::string>& paths) {
  if (!InOneFolder(paths)) {
    UsageError("the files must stand in one folder");
    return false;
  }
  const std::string folder = ops::PathFolder(paths.front());
  // Decided before SetLocalFolder(), so that files in the target folder leave the local folder
  // unset.
  if (Upper(folder) == Upper(TargetFolder())) return Select(paths, /*in_target=*/true);
  SetLocalFolder(folder);
  return Select(paths, /*in_target=*/false);
}

void MaintenanceRun::AnswerName(const std::string& name) { impl_->name_answer_ = name; }

void MaintenanceRun::Add() { impl_->ops->Add(); }
void MaintenanceRun::Copy() { impl_->ops->Copy(); }
void MaintenanceRun::Move() { impl_->ops->Move(); }
void MaintenanceRun::MakeFolder() { impl_->ops->MakeFolder(); }
void MaintenanceRun::ChangeName() {
  impl_->ops->ChangeName();
  if (impl_->declined_) {
    impl_->inv_.err() << "layoutdesk-cli rename: not confirmed (--yes); nothing renamed\n";
  } else if (!impl_->printed_ && !impl_->usage_) {
    // The command stops without a word when the name stays as it is.
    impl_->SkipSelected();
    impl_->inv_.err() << "layoutdesk-cli rename: the new name is the current one; nothing renamed\n";
  }
}

void MaintenanceRun::Delete() {
  impl_->ops->Delete();
  // The refusal covers the whole selection, so each selected file gets its "skipped" line.
  if (impl_->declined_) {
    impl_->SkipSelected();
    impl_->inv_.err() << "layoutdesk-cli delete: not confirmed (--yes); nothing deleted\n";
  } else if (impl_->failed_ && !impl_->done_any_) {
    // One refused file keeps all of them; the error names only that one.
    impl_->inv_.err() << "layoutdesk-cli delete: nothing deleted\n";
  }
}

bool MaintenanceRun::SystemPaths(std::span<const std::string> operands, std::vector<std::string>* paths) {
  for (const std::string& operand : operands) {
    std::string path;
    // Paths converted before the failing operand remain in the vector.
    if (!OperandToSystemPath(impl_->inv_, operand, &path)) return false;
    paths->push_back(path);
  }
  return true;
}

int MaintenanceRun::UsageError(std::string_view what) {
  impl_->usage_ = true;
  return impl_->inv_.UsageError(what);
}

int MaintenanceRun::Finish() {
  impl_->EndProgressLine();
  if (impl_->usage_) return kExitUsage;
  // A larger status is the worse one, so max() lets failed_ raise a status already recorded in the
  // invocation but never lower it.
  return std::max(impl_->inv_.ExitStatus(), impl_->failed_ ? kExitFileError : kExitOk);
}

}  // namespace cli
