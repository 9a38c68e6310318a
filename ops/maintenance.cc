// SPDX-License-Identifier: Apache-2.0
// The command handlers, focus and buttons, Delete and Make folder.
#include "ops/maintenance.h"

#include <algorithm>
#include <cerrno>

#include "app/text_table.h"
#include "app/wait_cursor.h"
#include "catalog/set_members.h"
#include "ops/command_folders.h"
#include "ops/file_helpers.h"
#include "ops/name_rules.h"
#include "ops/related_files.h"
#include "ops/staging.h"
#include "platform/code_page.h"
#include "platform/file_system.h"
#include "platform/lookup_scope.h"
#include "platform/system_path_text.h"
#include "platform/trash.h"
#include "platform/volume.h"
#include "sdk/library/tsl_error.h"
#include "sdk/package/package_tsl.h"

namespace ops {
// Runs the commands that work on two layout lists, one local and one showing the target folder.
// Add, Copy and Move check the selection, leave the files to TransferToTarget or
// TransferFromTarget, and on a nonzero result refill the lists and then tell the folder tree
// through the port. Delete checks the whole selection before it sends anything to the trash.
// MakeFolder keeps asking until a name passes its tests or the user cancels. The focus held in
// focus_ decides which list Delete takes and which way Copy goes.
Maintenance::Maintenance(app::CLayoutDeskApp& app, catalog::Catalog& catalog, catalog::LayoutList& local,
                         catalog::LayoutList& target, UserPort& port)
    : app_(app), catalog_(catalog), local_(local), target_(target), port_(port) {}

// The other list is cleared before UpdateButtons counts the rows of the focused one. kNone leaves
// both selections as they are.
void Maintenance::SetFocus(FocusedList focus) {
  focus_ = focus;
  if (focus == FocusedList::kLocal) target_.SelectAll(false);
  if (focus == FocusedList::kTarget) local_.SelectAll(false);
  UpdateButtons();
}

// Without a focused list the count is 0, whatever is still selected in either list.
ButtonState Maintenance::UpdateButtons() {
  catalog::LayoutList* list = Focused();
  std::size_t selected = list == nullptr ? 0 : list->SelectedRows().size();
  ButtonState state = ops::UpdateButtons(focus_, selected, port_.IsFileSystemSelection());
  port_.RefreshTargetTitles();
  return state;
}

void Maintenance::Say(std::string_view key) {
  if (on_card_ && key != "ERR_SELETED_DRIVE" && CardGone()) key = "ERR_SELETED_DRIVE";
  port_.MessageKey(key);
  app_.MessageBox(app_.GetText(key), {app::MessageButtons::kOk, app::MessageIcon::kStop});
}

void Maintenance::Say(std::string_view key, std::string_view argument) {
  if (on_card_ && CardGone()) return Say("ERR_SELETED_DRIVE");
  port_.MessageKey(key);
  app_.MessageBox(app::FormatText(app_.GetText(key), argument),
                  {app::MessageButtons::kOk, app::MessageIcon::kStop});
}

void Maintenance::SayRefusal(std::string_view key, std::string_view path) {
  std::string foreign =
      key == "ERR_UNKNOWN_FILE_IN_RELATION_FOLDER" ? ForeignEntryShown(path) : std::string();
  if (foreign.empty()) return Say(key);
  Say("ERR_FOREIGN_NAME_IN_RELATION_FOLDER", foreign);
}

bool Maintenance::CardGone() const {
  return app_.GetTargetKind() != app::kTargetPv &&
         app_.CheckTarget() == app::TargetCheck::kNoCardDrive;
}

Maintenance::CardWork::CardWork(Maintenance* maintenance, bool on_card)
    : maintenance_(maintenance), before_(maintenance->on_card_) {
  maintenance_->on_card_ =
      before_ || (on_card && maintenance->app_.GetTargetKind() != app::kTargetPv);
}

Maintenance::CardWork::~CardWork() { maintenance_->on_card_ = before_; }

bool Maintenance::Confirm(std::string_view incoming, const std::vector<std::string>& replaced) {
  return port_.ConfirmOverwrite(incoming, replaced);
}

catalog::LayoutList* Maintenance::Focused() {
  if (focus_ == FocusedList::kLocal) return &local_;
  if (focus_ == FocusedList::kTarget) return &target_;
  return nullptr;
}

void Maintenance::Refill(catalog::LayoutList* list) {
  if (refill_lists_) catalog_.FillList(list);
}

std::string Maintenance::TargetFolder() const {
  return platform::FolderWithBackslash(app_.GetTargetFolder());
}

// Returns copies of the paths, which stay usable when the list is refilled.
std::vector<std::string> Maintenance::SelectedPaths(const catalog::LayoutList& list) const {
  std::vector<std::string> paths;
  for (std::int32_t row : list.SelectedRows()) paths.push_back(list.rows()[static_cast<std::size_t>(row)].path);
  return paths;
}

// A path the catalog does not know counts as not linked.
bool Maintenance::IsLinked(std::string_view path) {
  const catalog::CatalogEntry* entry = catalog_.GetEntry(path);
  return entry != nullptr && entry->link;
}

ItemFacts Maintenance::FactsOf(ItemCommand command, const std::string& path, bool move,
                               const std::string& twin_folder) {
  ItemFacts facts;
  facts.kind = KindOf(path);
  facts.path = path;
  facts.base = PathFileName(path, false);
  facts.move = move;
  facts.is_file = IsFile(path);
  bool transfer = command == ItemCommand::kToTarget || command == ItemCommand::kFromTarget;
  if (transfer && !facts.is_file) return facts;
  if (!transfer || move) {
    facts.accessible = CheckLayoutAccess(path, kLayoutAccessMask);
    facts.linked = IsLinked(path);
  }
  facts.camera_target = command == ItemCommand::kToTarget && target_.camera_mode();
  bool set = facts.kind == ItemKind::kLayoutSet;
  if (facts.kind != ItemKind::kLayout && !set) return facts;
  std::string name = PathFileName(path, true);
  facts.twin =
      IsFile(twin_folder + name) && IsFile(twin_folder + facts.base + (set ? ".usd" : ".usm"));
  facts.camera_set = set && catalog::IsCameraSet(path);
  if (command == ItemCommand::kChangeName) return facts;
  facts.has_relation_folder = HasRelationFolder(path);
  facts.relation = CheckRelationFolder(path);
  if (command == ItemCommand::kFromTarget)
    facts.references_inside = ReferencesStayInRelationFolder(path);
  if (IsFolder(RelationFolderOf(path))) facts.relation_folder = RelationFolderOf(path);
  if (set) {
    for (const std::string& member : catalog::SetMemberPaths(path)) {
      if (IsFile(member)) facts.member_files.push_back(member);
    }
  }
  return facts;
}

PackageFacts Maintenance::ReadPackage(const std::string& path, bool header,
                                      tsl::PackageTSL* package) {
  PackageFacts facts;
  tsl::TSLPath record;
  facts.open_code = record.Assign(path) ? package->Open(record) : tsl::kErrFile;
  facts.kind_code = package->GetKind(&facts.kind);
  if (!header || facts.kind_code != tsl::kOk || (facts.kind != 0 && facts.kind != 2)) return facts;
  char stored[256] = {};
  tsl::TSLLayoutHeader layout_header;
  tsl::PTSLSetRecord set_record{};
  facts.header_code = facts.kind == 0 ? package->GetLayoutHeader(0, stored, &layout_header)
                                      : package->GetSetHeader(stored, &layout_header, &set_record);
  if (facts.header_code == tsl::kOk)
    facts.stored_name = std::string(stored, ::strnlen(stored, sizeof stored));
  return facts;
}

void Maintenance::Add() {
  platform::LookupScope lookups;  // one command: one view of the folders
  if (!app_.CompanionGuard()) return;
  if (local_.SelectedRows().empty()) return;
  std::vector<std::string> added, removed;
  // A result of -1 refreshes just as 1 does, because items may have arrived before the run
  // stopped.
  if (TransferToTarget(true, &added, &removed) != 0) {
    Refill(&local_);
    Refill(&target_);
    for (const std::string& folder : added) port_.AddFolderPath(folder);
    for (const std::string& folder : removed) port_.RemoveChildFolder(folder);
    port_.RedrawTree();
  }
  UpdateButtons();
}

void Maintenance::Copy() {
  platform::LookupScope lookups;  // one command: one view of the folders
  if (!app_.CompanionGuard()) return;
  if (focus_ == FocusedList::kLocal) {
    if (local_.SelectedRows().empty()) return;
    std::vector<std::string> added;
    if (TransferToTarget(false, &added, nullptr) != 0) {
      Refill(&target_);
      for (const std::string& folder : added) port_.AddFolderPath(folder);
      port_.RedrawTree();
    }
  } else if (!target_.SelectedRows().empty()) {
    // Reached with the focus on the target list or on neither. `removed` gets the layouts that the
    // new packages replaced, whose folders must leave the tree. The target list is not refilled,
    // since a copy takes nothing out of it.
    std::vector<std::string> removed;
    if (TransferFromTarget(false, nullptr, &removed) != 0) {
      Refill(&local_);
      for (const std::string& folder : removed) port_.RemoveChildFolder(folder);
      port_.RedrawTree();
    }
  }
  UpdateButtons();
}

void Maintenance::Move() {
  platform::LookupScope lookups;  // one command: one view of the folders
  if (!app_.CompanionGuard()) return;
  if (target_.SelectedRows().empty()) return;
  std::vector<std::string> moved_away, removed;
  if (TransferFromTarget(true, &moved_away, &removed) != 0) {
    Refill(&local_);
    Refill(&target_);
    for (const std::string& folder : removed) port_.RemoveChildFolder(folder);
    // The moved layouts came from the target folder, so its branch is pruned as a whole; `removed`
    // names the replaced layouts on the receiving side.
    port_.PruneBranch(TargetFolder());
    port_.RedrawTree();
  }
  UpdateButtons();
}

bool Maintenance::HoldFolders(const std::vector<std::string>& folders, CommandFolders* held) {
  std::string busy;
  if (held->Hold(folders, busy_wait_, port_, &busy)) return true;
  port_.ItemStarted(busy);
  Say("ERR_FOLDER_BUSY");
  return false;
}

platform::Status Maintenance::DeleteForGood(const std::vector<std::string>& pieces) {
  if (pieces.empty()) return {};
  std::vector<std::string> names;
  for (const std::string& piece : pieces) names.push_back(PathFileName(piece, true));
  // Through a staging folder the entries leave the folder all or none, and a
  // run killed half way is finished from its journal by the next recovery.
  Staging staging;
  if (staging.Open(PathFolder(pieces.front())).ok() && staging.Commit(names)) return {};
  // A card too full for a staging folder (a FAT folder needs a free cluster,
  // a driver that cannot rename a folder copies it there) must still be
  // emptied: entry by entry, each document before the folder and set members
  // that belong to it, so that what a failure leaves is no layout any more
  // (a folder or a member that no layout claims).
  std::vector<std::string> order = pieces;
  std::stable_partition(order.begin(), order.end(), [](const std::string& piece) {
    std::string extension = UpperExtensionOf(piece);
    return IsFile(piece) && (extension == ".USD" || extension == ".USM" || extension == ".FDP");
  });
  for (const std::string& piece : order) {
    errno = 0;
    if (!DeletePath(piece).ok())
      return platform::Status::Error("unlink", piece, errno != 0 ? errno : EIO);
  }
  return {};
}

void Maintenance::Delete() {
  platform::LookupScope lookups;  // one command: one view of the folders
  if (!app_.CompanionGuard()) return;
  catalog::LayoutList* list = Focused();
  // Nothing to ask about on a card that is not there.
  if (list == &target_ && !list->SelectedRows().empty() && CardGone()) {
    CardWork card(this, true);
    Say("ERR_SELETED_DRIVE");
    return Refill(&target_);
  }
  // A removable drive has no trash that a printer or camera would empty, and
  // a trash there would keep the card full: deleting there is final, and the
  // question says so.
  bool for_good = list != nullptr && platform::IsOnRemovableDrive(list->FolderWithoutBackslash());
  const char* question = for_good ? "MSG_DELETE_FOR_GOOD" : "MSG_DELETE";
  port_.MessageKey(question);
  if (app_.MessageBox(app_.GetText(question),
                      {app::MessageButtons::kYesNo, app::MessageIcon::kExclamation}) !=
      app::MessageResult::kYes) {
    return;
  }
  if (list == nullptr || list->SelectedRows().empty()) return;
  CardWork card(this, list == &target_);
  app::ScopedWaitCursor wait;
  CommandFolders held;
  if (!HoldFolders({list->FolderWithoutBackslash()}, &held)) return;
  std::string extra = ExtraNameCharacters(app_);
  std::vector<std::string> selected = SelectedPaths(*list);
  std::vector<std::string> gathered, owners,
      removed_folders;  // owners: the item of each gathered piece
  for (const std::string& path : selected) {
    port_.ItemStarted(path);
    std::string folder = platform::FolderWithBackslash(PathFolder(path));
    ItemFacts facts = FactsOf(ItemCommand::kDelete, path, true, folder);
    tsl::PackageTSL package;
    PackageFacts package_facts =
        facts.kind == ItemKind::kPackage ? ReadPackage(path, false, &package) : PackageFacts();
    ItemDecision decision = Decide(ItemCommand::kDelete, facts, package_facts, extra);
    if (!decision.refusal.empty()) return SayRefusal(decision.refusal, path);
    gathered.insert(gathered.end(), decision.pieces.begin(), decision.pieces.end());
    owners.insert(owners.end(), decision.pieces.size(), path);
    if (!facts.relation_folder.empty()) removed_folders.push_back(facts.relation_folder);
  }
  platform::Status deleted = for_good ? DeleteForGood(gathered) : platform::MoveToTrash(gathered);
  if (!deleted.ok()) {
    // The message names the item whose entry failed, not the last one looked at.
    std::string at_fault = deleted.path();
    for (std::size_t i = 0; i < gathered.size(); ++i) {
      if (gathered[i] == deleted.path()) at_fault = owners[i];
    }
    port_.ItemStarted(at_fault);
    Say(FailureKey(deleted));
  }
  for (const std::string& path : gathered) {
    if (!PathExists(path)) catalog_.ForgetEntry(path);
  }
  // Whatever could not be put back after a failure is gone all the same:
  // it is reported too.
  for (const std::string& path : selected) {
    if (!PathExists(path)) port_.ItemEnded(path, UserPort::ItemEnd::kDone, "");
  }
  Refill(list);
  if (list == &local_) {
    for (const std::string& folder : removed_folders) {
      if (!PathExists(folder)) port_.RemoveChildFolder(folder);
    }
  } else {
    port_.PruneBranch(TargetFolder());
  }
  UpdateButtons();
}

void Maintenance::MakeFolder() {
  platform::LookupScope lookups;  // one command: one view of the folders
  if (!port_.IsFileSystemSelection()) return;
  std::string parent = platform::FolderWithBackslash(port_.GetSelectedFolder());
  if (parent.size() >= 243) {
    // No name would fit: say so rather than offer a dialog that makes nothing.
    port_.ItemStarted(parent);
    return Say("ERR_FOLDER_PATH_LONG");
  }
  NameRequest request;
  request.max_length = 243 - parent.size();
  request.mode = NameDialogMode::kMakeFolder;
  // The text table lists what a folder name may not hold; a separator, NUL
  // and the control characters never can, whatever it says.
  std::string forbidden = app_.GetText("ERR_FOLDR_NAME_CHAR");
  for (;;) {
    if (!port_.AskName(&request)) return;
    std::string name = request.text;
    name.erase(0, name.find_first_not_of(" \t\r\n\f\v") == std::string::npos
                      ? name.size()
                      : name.find_first_not_of(" \t\r\n\f\v"));
    request.text = name;
    port_.ItemStarted(parent + name);
    if (name.empty() || name[0] == '.') {
      Say("ERR_NOT_FOLDER_NAME_DOT");
      continue;
    }
    bool refused = false;
    for (std::size_t i = 0; i < name.size(); i = platform::NextCharIndex(name, i)) {
      bool single = platform::NextCharIndex(name, i) == i + 1;
      unsigned char c = static_cast<unsigned char>(name[i]);
      if (single &&
          (c == '\\' || c == '/' || c < 0x20 || forbidden.find(static_cast<char>(c)) != std::string::npos)) {
        refused = true;
        break;
      }
    }
    if (refused) {
      port_.MessageKey("ERR_NOT_FOLDER_NAME");
      app_.MessageBox(app_.GetText("ERR_NOT_FOLDER_NAME") + "\n" + forbidden,
                      {app::MessageButtons::kOk, app::MessageIcon::kStop});
      continue;
    }
    // The folder is made without the trailing dots, so that name must be
    // free as well, and must not be a device.
    std::string made = name;
    while (!made.empty() && made.back() == '.' && platform::IsSingleByteAt(made, made.size() - 1)) {
      made.pop_back();
    }
    if (IsDeviceName(made)) {
      Say("ERR_RESERVED_FOLDER_NAME");
      continue;
    }
    if (PathExists(parent + name) || PathExists(parent + made)) {
      Say("ERR_FOLDER_MAKE");
      continue;
    }
    name = made;
    std::string path = parent + name;
    port_.ItemStarted(path);
    if (path.size() > kMaxPath) return Say("ERR_FOLDER_PATH_LONG");
    CommandFolders held;
    if (!HoldFolders({parent}, &held)) return;
    if (platform::Status failed = platform::CreateFolder(path); !failed.ok()) {
      if (failed.error_number() == EEXIST) return Say("ERR_FOLDER_MAKE");  // made meanwhile
      if (failed.IsReadOnly()) return Say("ERR_FOLDER_READ_ONLY");
      if (failed.IsNoSpace()) return Say("ERR_FOLDER_NO_SPACE");
      if (failed.IsNoPermission()) return Say("ERR_FOLDER_NO_PERMISSION");
      return Say("ERR_FOLDER_NOT_MADE");
    }
    port_.AddChildFolder(name);
    port_.ItemEnded(path, UserPort::ItemEnd::kDone, path);
    return;
  }
}

}  // namespace ops
