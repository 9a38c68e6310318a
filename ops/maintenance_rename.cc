// SPDX-License-Identifier: Apache-2.0
// Change name: a layout document, a camera layout set or a package gets a
// new base name under the name rules.
#include <cerrno>

#include "app/text_table.h"
#include "app/wait_cursor.h"
#include "catalog/set_members.h"
#include "ops/file_helpers.h"
#include "ops/item_rules.h"
#include "ops/layout_renaming.h"
#include "ops/maintenance.h"
#include "ops/name_rules.h"
#include "ops/related_files.h"
#include "ops/staging.h"
#include "ops/work_folder.h"
#include "platform/code_page.h"
#include "platform/file_system.h"
#include "platform/lookup_scope.h"
#include "platform/system_path_text.h"
#include "sdk/library/tsl_error.h"
#include "sdk/package/package_tsl.h"

namespace ops {
namespace {


// Gives the first selected layout of the focused list a new base name. ChangeName checks the
// layout and chooses by extension: RenameDocument renames a document or set where it lies, while
// RenamePackage unpacks the package into a work folder, renames the content, packs it again and
// swaps the new package in. Both get the name from AskNewName, which runs the caller's own check
// on each attempt, and then pass ConfirmRenameOn before they touch a file. They return false when
// the command should simply end, and true when ChangeName must report the result code and refresh
// the list and the tree.
tsl::TSLPath Record(std::string_view path) {
  tsl::TSLPath record;
  record.Assign(path);
  return record;
}

// Separates trouble with the disk, told as "ERR_COPY_FAILED", from package data that is itself
// invalid.
bool IsFileSystemFailure(std::int32_t code) { return code == tsl::kErrUnexpected || code == tsl::kErrFile; }

}  // namespace

// The comparison with `unchanged` comes before `check`; otherwise the layout's own name would be
// refused as already taken.
template <typename MakeName, typename Check>
bool Maintenance::AskNewName(NameRequest request, const std::string& unchanged, MakeName&& make_name,
                             Check&& check, std::string* name) {
  std::string initial = request.text;
  for (;;) {
    request.text = initial;
    if (!port_.AskName(&request)) return false;
    std::string candidate = make_name(request.text);
    if (candidate == unchanged) return false;
    std::string key = check(&candidate);
    if (key.empty()) {
      *name = candidate;
      return true;
    }
    // This message has a place for one character, the eighth of the refused name: "ABCDEFG1" gives
    // "1", and a shorter name gives a blank.
    if (key == "ERR_RESERVED_USD_FILENAME") {
      port_.MessageKey(key);
      app_.MessageBox(app::FormatText(app_.GetText(key), candidate.size() >= 8 ? candidate.substr(7, 1) : " "),
                      {app::MessageButtons::kOk, app::MessageIcon::kStop});
    } else {
      Say(key);
    }
  }
}

// The tests run from left to right, so the user is asked only on an NTFS volume and with the
// confirmation switched on. A "no" is reported as skipped, not as a failure.
bool Maintenance::ConfirmRenameOn(const std::string& path) {
  if (!IsNtfsVolume(path) || !app_.GetShowConfirmChangeName() || port_.ConfirmRename()) return true;
  port_.ItemEnded(path, UserPort::ItemEnd::kSkipped, "");
  return false;
}

bool Maintenance::RenameDocument(const std::string& path, const std::string& folder,
                                 const std::string& base, bool set, std::string* new_base,
                                 platform::Status* failure, RenameFinding* finding) {
  std::string extra = ExtraNameCharacters(app_);
  bool local = focus_ == FocusedList::kLocal;
  NameRequest request;
  std::string suffix = base.size() >= 2 ? base.substr(base.size() - 2) : base;
  if (set) {
    request.mode = NameDialogMode::kRenameStem;
    request.max_length = 6;
    request.text = base.size() > 2 ? base.substr(0, base.size() - 2) : "";
    request.suffix = suffix;
  } else {
    request.mode = NameDialogMode::kRename;
    request.max_length = 8;
    request.text = base;
  }
  auto make_name = [&](const std::string& text) {
    if (set) return text + suffix;
    return text.size() > 8 ? text.substr(0, 8) : text;
  };
  std::vector<std::string> member_values;
  if (set) catalog::ReadSetMembers(path, &member_values);
  auto check = [&](std::string* x) -> std::string {
    if (set) {
      if (x->size() != 8) return "ERR_SHORT_USM_FILE_NAME";
      int rule = CameraNameRule(*x, extra);
      if (rule == kNameReserved) return "ERR_RESERVED_USM_FILENAME";
      if (rule != kNameOk) return "ERR_NOT_FILE_NAME";
      if (PathExists(folder + *x + ".usm")) return "ERR_FILE_NAME";
      if (local && PathExists(folder + *x + ".fdp")) return "ERR_FILE_NAME";
      if (IsFile(folder + *x + ".usd")) return "ERR_FILE_NAME";
      if (PathExists(folder + *x)) return "ERR_FOLDER_NAME";
      std::string old_stem = base.substr(0, 6);
      for (std::string value : member_values) {
        for (std::size_t at = value.find(old_stem); at != std::string::npos; at = value.find(old_stem, at + 6)) {
          value.replace(at, 6, x->substr(0, 6));
        }
        std::string member;
        if (!catalog::ResolveSetMember(path, value, &member) || PathExists(member))
          return "ERR_FILE_NAME";
      }
      return "";
    }
    int rule = EightCharacterRule(*x, extra);
    if (rule == kNameReserved) return "ERR_RESERVED_USD_FILENAME";
    if (rule != kNameOk) return "ERR_NOT_FILE_NAME";
    if (PathExists(folder + *x + ".usd")) return "ERR_FILE_NAME";
    if (local && IsFile(folder + *x + ".fdp")) return "ERR_FILE_NAME";
    if (IsFile(folder + *x + ".usm")) return "ERR_FILE_NAME";
    if (PathExists(folder + *x)) return "ERR_FOLDER_NAME";
    return "";
  };
  if (!AskNewName(request, base, make_name, check, new_base)) return false;
  if (!ConfirmRenameOn(path)) return false;
  *failure = set ? RenameLayoutSet(folder, base, *new_base, &catalog_, finding)
                 : RenameLayout(folder, base, *new_base, &catalog_, finding);
  return true;
}

bool Maintenance::RenamePackage(const std::string& path, const std::string& folder,
                                const std::string& base, const std::string& inner,
                                std::uint8_t kind, std::string* new_base, platform::Status* failure,
                                bool* invalid) {
  std::string extra = ExtraNameCharacters(app_);
  std::string inner_base = PathFileName(inner, false);
  bool set = kind == 2;
  std::string suffix = set ? inner_base.substr(6) : "";
  NameRequest request;
  std::string unchanged;
  if (set) {
    request.mode = NameDialogMode::kRenameStem;
    request.max_length = 6;
    request.text = CameraNameRule(base, extra) == kNameOk ? base.substr(0, 6) : "";
    request.suffix = suffix;
    unchanged = request.text + suffix;
  } else {
    request.mode = NameDialogMode::kRename;
    request.max_length = 8;
    request.text = EightCharacterRule(base, extra) == kNameOk ? base : "";
    unchanged = request.text;
  }
  auto make_name = [&](const std::string& text) {
    if (set) return text + suffix;
    return text.size() > 8 ? text.substr(0, 8) : text;
  };
  auto check = [&](std::string* x) -> std::string {
    int rule = set ? CameraNameRule(*x, extra) : EightCharacterRule(*x, extra);
    if (set && x->size() != 8) return "ERR_SHORT_USM_FILE_NAME";
    if (rule == kNameReserved) return set ? "ERR_RESERVED_USM_FILENAME" : "ERR_RESERVED_USD_FILENAME";
    if (rule != kNameOk) return "ERR_NOT_FILE_NAME";
    if (PathExists(folder + *x + ".fdp")) return "ERR_FILE_NAME";
    if (IsFile(folder + *x + ".usd")) return "ERR_FILE_NAME";
    if (IsFile(folder + *x + ".usm")) return "ERR_FILE_NAME";
    return "";
  };
  if (!AskNewName(request, unchanged, make_name, check, new_base)) return false;
  if (!ConfirmRenameOn(path)) return false;

  WorkFolder work;
  if (!work.Create()) {
    Say("ERR_COPY_FAILED");
    return false;
  }
  // Unpack and pack tell a failed file-system call by no more than a code.
  *failure = platform::Status::Error("pack", path, EIO);
  std::string temp = platform::FolderWithBackslash(work.path());
  std::int32_t warning = 0;
  std::int32_t result = tsl::PackageTSL::Unpack(Record(path), Record(work.path()), &warning);
  if (result != tsl::kOk) {
    *invalid = !IsFileSystemFailure(result);
    return true;
  }
  RenameFinding finding = RenameFinding::kRenamed;
  platform::Status renamed = set ? RenameLayoutSet(temp, inner_base, *new_base, nullptr, &finding)
                                 : RenameLayout(temp, inner_base, *new_base, nullptr, &finding);
  if (!renamed.ok()) *failure = renamed;
  std::string packed = temp + *new_base + ".fdp";
  tsl::TSLPath document = Record(temp + *new_base + (set ? ".usm" : ".usd"));
  result = set ? tsl::PackageTSL::PackLayoutSet(document, Record(packed))
               : tsl::PackageTSL::PackLayouts(1, &document, Record(packed));
  if (result != tsl::kOk) {
    if (!IsFileSystemFailure(result) && !failure->IsNoSpace()) *invalid = true;
    return true;
  }
  // The new package goes in beside the old one, then takes its place.
  Staging staging;
  std::string new_path = folder + *new_base + ".fdp";
  std::string built;
  platform::Status copy = staging.Open(platform::FolderWithoutBackslash(folder));
  if (copy.ok()) {
    built = staging.NewEntry(*new_base + ".fdp");
    copy = platform::CopyFile(packed, built, false);
  }
  if (!copy.ok()) {
    *failure = copy;
    return true;
  }
  platform::FileInfo info;
  if (platform::GetFileInfo(path, &info).ok() && info.read_only)
    platform::SetReadOnly(built, true).IgnoreError();
  if (!staging.Commit({PathFileName(path, true)})) return true;
  catalog_.MoveEntry(path, new_path);
  *failure = platform::Status::Ok();
  return true;
}

void Maintenance::ChangeName() {
  platform::LookupScope lookups;  // one command: one view of the folders
  if (!app_.CompanionGuard()) return;
  catalog::LayoutList* list = Focused();
  if (list == nullptr || list->SelectedRows().empty()) return;
  CardWork card(this, list == &target_);
  if (list == &target_ && CardGone()) {
    Say("ERR_SELETED_DRIVE");
    return Refill(&target_);
  }
  app::ScopedWaitCursor wait;
  std::string path = list->rows()[static_cast<std::size_t>(list->SelectedRows().front())].path;
  std::string base = PathFileName(path, false);
  std::string folder = platform::FolderWithBackslash(PathFolder(path));
  std::string extra = ExtraNameCharacters(app_);
  CommandFolders held;
  if (!HoldFolders({platform::FolderWithoutBackslash(folder)}, &held)) return;
  port_.ItemStarted(path);
  ItemFacts facts = FactsOf(ItemCommand::kChangeName, path, true, folder);
  PackageFacts package_facts;
  {
    tsl::PackageTSL package;
    if (facts.kind == ItemKind::kPackage) package_facts = ReadPackage(path, true, &package);
  }
  ItemDecision decision = Decide(ItemCommand::kChangeName, facts, package_facts, extra);
  if (!decision.refusal.empty()) {
    // A layout the user may not change is often one in a folder that takes
    // no new entry at all (a read-only volume, no write permission): the
    // first step of the rename, a staging folder beside it, names that cause.
    if (!facts.accessible) {
      Staging probe;
      platform::Status writable = probe.Open(platform::FolderWithoutBackslash(folder));
      if (!writable.ok()) return Say(FailureKey(writable, decision.refusal));
    }
    return SayRefusal(decision.refusal, path);
  }
  bool document = facts.kind == ItemKind::kLayout || facts.kind == ItemKind::kLayoutSet;
  std::string new_base;
  platform::Status failure;
  RenameFinding finding = RenameFinding::kRenamed;
  bool invalid = false;
  if (document) {
    if (!RenameDocument(path, folder, base, facts.kind == ItemKind::kLayoutSet, &new_base, &failure,
                        &finding))
      return;
  } else if (!RenamePackage(path, folder, base, package_facts.stored_name, package_facts.kind,
                            &new_base, &failure, &invalid)) {
    return;
  }
  if (failure.ok() && finding == RenameFinding::kRenamed) {
    port_.ItemEnded(path, UserPort::ItemEnd::kDone, folder + new_base + ExtensionOf(path));
  } else if (invalid || (failure.ok() && finding == RenameFinding::kNoRelationFolder)) {
    // A layout without its folder of pictures is told so, not sent to
    // look for read-only files.
    SayRefusal("ERR_INVALID_TSL_FILE", path);
  } else if (failure.ok()) {
    SayRefusal("ERR_UNKNOWN_FILE_IN_RELATION_FOLDER", path);
  } else {
    // Change name has always said a full disk in words of its own.
    Say(failure.IsNoSpace() ? "ERR_DISK_FULL" : FailureKey(failure));
  }
  Refill(list);
  if (list == &local_) {
    if (document) port_.RemoveChildFolder(folder + base);
    if (document && !new_base.empty()) port_.AddExistingChild(new_base);
  } else {
    port_.PruneBranch(TargetFolder());
    if (document && !new_base.empty()) port_.AddFolderPath(folder + new_base);
  }
  UpdateButtons();
}

}  // namespace ops
