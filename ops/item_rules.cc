// SPDX-License-Identifier: Apache-2.0
#include "ops/item_rules.h"

#include "ops/file_helpers.h"
#include "ops/name_rules.h"
#include "sdk/library/tsl_error.h"

namespace ops {
namespace {

// The message of an SDK failure: the file system's, or the data's.
std::string_view ReadFailure(std::int32_t code) {
  // Callers pass only codes other than tsl::kOk, since success has no case of its own here and
  // would come out as ERR_INVALID_TSL_FILE.
  return code == tsl::kErrUnexpected || code == tsl::kErrFile ? "ERR_COPY_FAILED"
                                                              : "ERR_INVALID_TSL_FILE";
}

// The decision holds a view of `key`, not a copy, so the key must outlive it; string literals and
// RelationRefusal()'s results do.
ItemDecision Refuse(std::string_view key) { return {key, false, {}}; }
ItemDecision Skip() { return {"", true, {}}; }

bool NameAllowed(std::string_view base, bool set, std::string_view extra) {
  return (set ? CameraNameRule(base, extra) : EightCharacterRule(base, extra)) == kNameOk;
}

// The checks of a layout document or layout set itself, before anything of
// where it goes.
ItemDecision DecideDocument(ItemCommand command, const ItemFacts& facts, std::string_view extra) {
  // `camera_set` counts only for a layout set, so a plain layout with that flag set is still no
  // camera set.
  bool set = facts.kind == ItemKind::kLayoutSet;
  bool camera = set && facts.camera_set;
  // The target is judged before the name: a plain layout with a bad name headed for a camera
  // target is told ERR_CANNOT_REGIST_TO_DSC, not ERR_INVALID_TSL_FILE.
  if (command == ItemCommand::kToTarget) {
    if (facts.camera_target && !camera) return Refuse("ERR_CANNOT_REGIST_TO_DSC");
    if (camera && facts.move) return Refuse("ERR_CANNOT_MOVE_DSC_TSL_FILE");
  }
  if (!NameAllowed(facts.base, set, extra)) return Refuse("ERR_INVALID_TSL_FILE");
  if (facts.twin) return Refuse("ERR_INVALID_TSL_FILE");
  bool transfer = command == ItemCommand::kToTarget || command == ItemCommand::kFromTarget;
  if (transfer && !facts.has_relation_folder) return Refuse("ERR_INVALID_TSL_FILE");
  // Change name is not held to the relation check. For the others kClean is ruled out first,
  // because its key is empty and an empty refusal would read as a go-ahead.
  if (command != ItemCommand::kChangeName && facts.relation != RelationCheck::kClean) {
    return Refuse(RelationRefusal(facts.relation));
  }
  if (command == ItemCommand::kFromTarget && !facts.references_inside) {
    return Refuse("ERR_INVALID_TSL_FILE");
  }
  if (set && !camera) return Refuse("ERR_NOT_SUPPORTED_FORMAT");

  // A default decision is already a go-ahead. kFromTarget and kChangeName leave `pieces` empty;
  // the other two put the document first, but Delete takes the relation folder before the member
  // files and kToTarget after them.
  ItemDecision go;
  if (command == ItemCommand::kToTarget) {
    go.pieces.push_back(facts.path);
    go.pieces.insert(go.pieces.end(), facts.member_files.begin(), facts.member_files.end());
    if (!facts.relation_folder.empty()) go.pieces.push_back(facts.relation_folder);
  } else if (command == ItemCommand::kDelete) {
    go.pieces.push_back(facts.path);
    if (!facts.relation_folder.empty()) go.pieces.push_back(facts.relation_folder);
    go.pieces.insert(go.pieces.end(), facts.member_files.begin(), facts.member_files.end());
  }
  return go;
}

ItemDecision DecidePackage(ItemCommand command, const ItemFacts& facts, const PackageFacts& package,
                           std::string_view extra) {
  // Delete takes any package it can tell apart from a set package; only
  // such one it refuses.
  if (command == ItemCommand::kDelete) {
    // Both codes must be ok before `kind` means anything. A package that cannot be opened or read
    // can therefore still be deleted.
    if (package.open_code == tsl::kOk && package.kind_code == tsl::kOk && package.kind == 1)
      return Refuse("ERR_NOT_SUPPORTED_FORMAT");
    return {"", false, {facts.path}};
  }
  bool to_target = command == ItemCommand::kToTarget;
  if (!to_target && package.open_code != tsl::kOk) return Refuse(ReadFailure(package.open_code));
  if (package.kind_code != tsl::kOk) return Refuse(ReadFailure(package.kind_code));
  // The kind is settled before the header code is looked at, because the caller reads a header
  // only for kinds 0 and 2. A camera target turns away 0 and 1; kind 2 may be copied there but not
  // moved.
  if (package.kind == 0) {
    if (to_target && facts.camera_target) return Refuse("ERR_CANNOT_REGIST_TO_DSC");
  } else if (package.kind == 2) {
    if (to_target && facts.move) return Refuse("ERR_CANNOT_MOVE_DSC_TSL_FILE");
  } else if (package.kind == 1) {
    return Refuse(to_target && facts.camera_target ? "ERR_CANNOT_REGIST_TO_DSC"
                                                   : "ERR_NOT_SUPPORTED_FORMAT");
  } else {
    return Refuse("ERR_INVALID_TSL_FILE");
  }
  if (package.header_code != tsl::kOk) return Refuse(ReadFailure(package.header_code));
  // The stored name comes from the package: it must name a file of the
  // folder itself.
  const std::string& stored = package.stored_name;
  // A stored name with a folder part differs from its own last component and is refused:
  // `SUB\A.usd` gives `A.usd`, which is not equal.
  if (stored.empty() || PathFileName(stored, true) != stored) return Refuse("ERR_INVALID_TSL_FILE");
  if (!NameAllowed(PathFileName(stored, false), package.kind == 2, extra))
    return Refuse("ERR_INVALID_TSL_FILE");
  if (to_target && facts.twin) return Refuse("ERR_INVALID_TSL_FILE");
  return {};
}

}  // namespace

// The causes are tried in this order and the first that holds gives the key. `otherwise` is
// returned as the same view, so its text must outlive the result.
std::string_view FailureKey(const platform::Status& failure, std::string_view otherwise) {
  if (failure.IsNoSpace()) return "ERR_DISK_SIZE";
  if (failure.IsReadOnly()) return "ERR_READ_ONLY_FOLDER";
  if (failure.IsNoPermission()) return "ERR_NO_PERMISSION";
  if (failure.IsGone()) return "ERR_SELETED_DRIVE";
  if (failure.IsBusy()) return "ERR_FOLDER_BUSY";
  return otherwise;
}

std::string_view RelationRefusal(RelationCheck check) {
  switch (check) {
    case RelationCheck::kClean:
      break;
    case RelationCheck::kUnknownEntry:
      return "ERR_UNKNOWN_FILE_IN_RELATION_FOLDER";
    case RelationCheck::kUnreadable:
      return "ERR_INVALID_TSL_FILE";
  }
  return "";
}

ItemKind KindOf(std::string_view path) {
  // The extension is compared in capitals with its dot, so `a.usd` and `A.USD` are both kLayout.
  std::string extension = UpperExtensionOf(path);
  if (extension == ".USD") return ItemKind::kLayout;
  if (extension == ".USM") return ItemKind::kLayoutSet;
  if (extension == ".FDP") return ItemKind::kPackage;
  return ItemKind::kOther;
}

ItemDecision Decide(ItemCommand command, const ItemFacts& facts, const PackageFacts& package,
                    std::string_view extra) {
  bool transfer = command == ItemCommand::kToTarget || command == ItemCommand::kFromTarget;
  // This comes before every refusal, so a selected folder is passed over in a transfer without a
  // message, whatever its other facts say.
  if (transfer && !facts.is_file) return Skip();
  // A layout that leaves its place must be wholly the user's to remove, and
  // no camera link may lose what it points at.
  if (!transfer || facts.move) {
    // These two tests hold for every kind, packages and other files included. A copy of a linked
    // item passes them; a move, Delete or Change name of it is refused.
    if (!facts.accessible) return Refuse("ERR_COPY_FAILED");
    if (facts.linked) return Refuse("ERR_RELATION_UST_FILE");
  }
  switch (facts.kind) {
    case ItemKind::kLayout:
    case ItemKind::kLayoutSet:
      return DecideDocument(command, facts, extra);
    case ItemKind::kPackage:
      if (command == ItemCommand::kFromTarget) return Skip();
      return DecidePackage(command, facts, package, extra);
    case ItemKind::kOther:
      break;
  }
  // For other files Change name gives a message, Delete goes ahead with no pieces listed, and both
  // transfers pass over the item silently.
  if (command == ItemCommand::kChangeName) return Refuse("ERR_COPY_FAILED");
  if (command == ItemCommand::kDelete) return {};
  return Skip();
}

}  // namespace ops
