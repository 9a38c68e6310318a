// SPDX-License-Identifier: Apache-2.0
// The transfers: into the target (Add, Copy from the local list) and back
// from it (Move, Copy from the target list).
#include <algorithm>
#include <optional>
#include <set>

#include "app/repaint_pump.h"
#include "app/wait_cursor.h"
#include "catalog/set_members.h"
#include "ops/file_helpers.h"
#include "ops/item_rules.h"
#include "ops/maintenance.h"
#include "ops/name_rules.h"
#include "ops/progress_pump.h"
#include "ops/related_files.h"
#include "ops/source_remover.h"
#include "ops/staging.h"
#include "ops/target_places.h"
#include "ops/work_folder.h"
#include "platform/code_page.h"
#include "platform/file_system.h"
#include "platform/folder_handle.h"
#include "platform/lookup_scope.h"
#include "platform/shell_folders.h"
#include "platform/symbolic_link.h"
#include "platform/system_path_text.h"
#include "sdk/library/tsl_error.h"
#include "sdk/package/package_tsl.h"

namespace ops {

// How one item ended.
enum class Maintenance::Outcome : int {
  kTransferred,
  kSkipped,  // not a file, or the user declined to replace
  kStopped,  // refused: the operation ends, keeping what was done
  kFailed,   // the transfer itself failed: the operation ends with -1
};

struct Maintenance::Item {
  std::string target;  // the new path of the item
  bool package = false;
  bool renamed = false;  // a move made by renaming: no source is left to delete
  std::vector<std::string> also_added;  // further layouts of a package, without extension
};

namespace {

std::string Upper(std::string text) {
  platform::UpperSingleByte(text.data(), text.size());
  return text;
}

std::string WithoutExtension(std::string_view path) { return RelationFolderOf(path); }

bool IsFileSystemFailure(std::int32_t code) { return code == tsl::kErrUnexpected || code == tsl::kErrFile; }

tsl::TSLPath Record(std::string_view path) {
  tsl::TSLPath record;
  record.Assign(path);
  return record;
}

// True when `a` and `b` name one folder, by whatever paths: a layout moved
// from a folder into itself would be deleted as its own source.
bool SameFolder(const std::string& a, const std::string& b) {
  platform::FileIdentity first, second;
  return platform::IdentifyPath(a, &first).ok() && platform::IdentifyPath(b, &second).ok() &&
         first.SameFile(second);
}

// True when the volume of `folder` is known to have less than `need` bytes
// free; an unknown amount lets the copy itself find out.
bool TooLittleSpace(const std::string& folder, std::uint32_t need) {
  std::optional<std::uint64_t> free = FreeBytes(folder);
  return free && *free < need;
}

// The copies into a staging folder are not flushed file by file: a move
// flushes their volume once before it deletes any source (source_remover.h).
platform::Status CopyOneFile(const std::string& from, const std::string& to, ProgressPump* pump) {
  platform::Status copied = platform::CopyFile(from, to, /*fail_if_exists=*/false, /*flush=*/false);
  if (!copied.ok()) return copied;
  ClearReadOnly(to).IgnoreError();
  pump->FileCopied(to);
  return copied;
}

platform::Status CopyTree(const std::string& from, const std::string& to, ProgressPump* pump) {
  platform::Status copied = CopyFolderTree(from, to, true, pump->copied(), /*flush=*/false);
  pump->PumpRepaints();
  return copied;
}

// True when every piece (see CopyIntoTarget) is a file or a folder itself,
// not a link, on the volume of `folder`, and a folder among them holds
// plain files only: renaming them gives what copying them would.
bool OnVolumeOf(const std::string& folder, const std::vector<std::pair<std::string, bool>>& pieces) {
  platform::FileIdentity volume;
  if (!platform::IdentifyPath(folder, &volume).ok()) return false;
  for (const auto& [path, contents] : pieces) {
    platform::FileIdentity identity;
    if (contents || platform::IsSymbolicLink(path) ||
        !platform::IdentifyPath(path, &identity).ok() || identity.device != volume.device) {
      return false;
    }
    std::vector<platform::FolderEntry> entries;
    if (IsFolder(path) && !platform::ListFolder(path, &entries).ok()) return false;
    for (const platform::FolderEntry& entry : entries) {
      if (entry.is_directory || entry.is_link) return false;
    }
  }
  return true;
}

// The owner's right to write: without it an entry is read-only.
constexpr std::uint32_t kOwnerWrite = 0200;

// Clears the read-only attribute of the regular file `name` of `folder`,
// adding its size to `*bytes`. False for anything else, a link above all.
bool ClearReadOnlyOfFile(platform::FolderHandle& folder, const std::string& name,
                         std::uint64_t* bytes) {
  platform::FileIdentity file;
  if (!folder.IdentifyEntry(name, &file).ok() || !file.regular) return false;
  *bytes += file.size;
  return (file.mode & kOwnerWrite) != 0 || folder.SetMode(name, file.mode | kOwnerWrite).ok();
}

// Clears the read-only attribute of the file `name` of the folder `folder`,
// or of the folder `name` and its files, as their copies would have lost
// it, adding the sizes of the files to `*bytes`. The entries were renamed
// in from a folder that others may write to: one that has become a
// symbolic link since it was checked is refused, never followed (what it
// leads to is none of the layout's). True when all are writable.
bool ClearReadOnlyOfEntry(const std::string& folder, const std::string& name,
                          std::uint64_t* bytes) {
  platform::FolderHandle staged, relation;
  if (!staged.Open(folder).ok()) return false;
  if (!staged.OpenChild(name, &relation).ok()) return ClearReadOnlyOfFile(staged, name, bytes);
  std::vector<platform::FolderHandle::Entry> entries;
  platform::FileIdentity identity;
  if (!relation.List(&entries).ok() || !relation.Identify(&identity).ok()) return false;
  for (const platform::FolderHandle::Entry& entry : entries) {
    if (!ClearReadOnlyOfFile(relation, entry.name, bytes)) return false;
  }
  return (identity.mode & kOwnerWrite) != 0 ||
         staged.SetMode(name, identity.mode | kOwnerWrite).ok();
}

// The stored names of the layouts of the open layouts package `package`, in
// package order, up to the first that cannot be read.
std::vector<std::string> PackedLayoutNames(tsl::PackageTSL* package) {
  std::vector<std::string> names;
  for (std::int32_t i = 0;; ++i) {
    char name[256] = {};
    tsl::TSLLayoutHeader header;
    if (package->GetLayoutHeader(i, name, &header) != tsl::kOk) break;
    names.emplace_back(name, ::strnlen(name, sizeof name));
  }
  return names;
}

}  // namespace

// The items of a move whose copies are in place, in order; an item is told
// moved only once its source is gone, when it is true.
struct Maintenance::PendingMove {
  std::string source;
  std::string target;
  std::string gone_folder;  // the relation folder the tree loses with the source ("" for none)
  bool source_gone = false;  // moved by renaming: nothing to flush or delete
};

bool Maintenance::FinishMoves(const std::vector<PendingMove>& moves, const std::set<std::size_t>& deleted,
                              std::vector<std::string>* gone) {
  bool all = true;
  for (std::size_t i = 0; i < moves.size(); ++i) {
    const PendingMove& move = moves[i];
    // What the deletion left, whatever it said of itself: a move is done
    // only once nothing of its source stays.
    std::vector<std::string> left;
    if (!move.source_gone) left = LayoutFilesLeft(move.source);
    if (left.empty() && (move.source_gone || deleted.count(i) != 0)) {
      if (gone != nullptr && !move.gone_folder.empty()) gone->push_back(move.gone_folder);
      port_.ItemEnded(move.source, UserPort::ItemEnd::kDone, move.target);
      continue;
    }
    // One message for the command: the items after it that failed too end
    // without a word, as after any failure.
    if (all) {
      port_.ItemStarted(move.source);
      if (left.empty() || left.front() == move.source) {
        Say("ERR_COPY_FAILED");  // the layout is in both places
      } else {
        // It is whole in its new place; these stayed in the old one.
        std::string files;
        for (const std::string& file : left) files += (files.empty() ? "" : ", ") + file;
        Say("ERR_MOVE_FILES_LEFT", files);
      }
    }
    all = false;
  }
  return all;
}

bool Maintenance::CheckCapacity(const std::vector<std::string>& items, const std::string& target_folder) {
  const TargetDocuments held = CountTargetDocuments(target_folder);
  std::size_t new_layouts = 0, new_sets = 0;
  for (const std::string& item : items) {
    std::string extension = UpperExtensionOf(item);
    std::vector<std::string> compares;  // the documents the item brings
    bool set = false;
    if (extension == ".USD" || extension == ".USM") {
      compares.push_back(PathFileName(item, true));
      set = extension == ".USM";
    } else if (extension == ".FDP") {
      tsl::PackageTSL package;
      std::uint8_t kind = 0;
      tsl::PTSLSetRecord record{};
      if (package.Open(Record(item)) != tsl::kOk || package.GetKind(&kind) != tsl::kOk) continue;
      if (kind == 0) {
        // Every layout of the package takes a place on the card.
        compares = PackedLayoutNames(&package);
      } else if (kind == 2) {
        char name[256] = {};
        tsl::TSLLayoutHeader header;
        if (package.GetSetHeader(name, &header, &record) != tsl::kOk) continue;
        compares.emplace_back(name, ::strnlen(name, sizeof name));
        set = true;
      }
    }
    for (const std::string& compare : compares) {
      bool replaces = std::any_of(target_.rows().begin(), target_.rows().end(), [&](const catalog::ListRow& row) {
        return Upper(PathFileName(row.path, true)) == Upper(compare);
      });
      if (!replaces) (set ? new_sets : new_layouts)++;
    }
  }
  const std::int32_t kind = app_.GetTargetKind();
  if (kind == app::kTargetDsc) {
    if (PlacesTaken(kind, held) + new_sets > kCardPlaces) {
      Say("ERR_UDLLIT2_OVER_MAX_NUM2");
      return false;
    }
  } else if (PlacesTaken(kind, held) + new_layouts + kPlacesPerSet * new_sets > kCardPlaces) {
    Say("ERR_UDLLIT2_OVER_MAX_NUM");
    return false;
  }
  return true;
}

// The checks on the layout `target` that `source` would replace (the
// confirmation among them); with `layout_checks` also the set-member and
// camera-link checks of a layout document. kTransferred lets it go ahead.
Maintenance::Outcome Maintenance::CheckReplacedInTarget(bool move, bool layout_checks, const std::string& source,
                                                        const std::string& target) {
  if (layout_checks && target_.member_set().count(catalog::CatalogKey(target)) != 0) {
    Say("ERR_MOVE");
    return Outcome::kStopped;
  }
  if (!Confirm(source, {target})) return Outcome::kSkipped;
  if (!CheckLayoutAccess(target, kLayoutAccessMask)) {
    Say("ERR_COPY_FAILED");
    return Outcome::kStopped;
  }
  if (layout_checks && move && IsLinked(target)) {
    Say("ERR_RELATION_UST_FILE");
    return Outcome::kStopped;
  }
  RelationCheck check = CheckRelationFolder(target);
  if (check != RelationCheck::kClean) {
    SayRefusal(RelationRefusal(check), target);
    return Outcome::kStopped;
  }
  return Outcome::kTransferred;
}

// Copies `pieces` (a source path, and whether it is a folder whose entries
// go in rather than the folder itself) into a staging folder of the target
// folder, then puts them in place there, replacing the entries `replaced`.
// Nothing in the target folder changes unless all of it arrived.
Maintenance::Outcome Maintenance::CopyIntoTarget(const std::vector<std::pair<std::string, bool>>& pieces,
                                                 const std::string& target_folder,
                                                 const std::vector<std::string>& replaced, std::size_t index,
                                                 std::size_t count, std::uint32_t estimate) {
  Staging& staging = *staging_;
  platform::Status result = staging.is_open()
                                ? platform::Status::Ok()
                                : staging.Open(platform::FolderWithoutBackslash(target_folder));
  if (result.ok()) {
    ProgressPump pump(port_, index + 1, count, estimate);
    // A folder whose entries go in is taken entry by entry, each named to
    // the staging folder as it is built; one that cannot be listed whole
    // fails the copy rather than commit less than it holds.
    std::vector<std::string> sources;
    result = platform::Status::Ok();
    for (const auto& [from, contents] : pieces) {
      std::vector<platform::FolderEntry> entries;
      if (!contents) {
        sources.push_back(from);
      } else if (platform::Status listed = platform::ListFolder(from, &entries); !listed.ok()) {
        result = listed;
      } else {
        for (const platform::FolderEntry& entry : entries)
          sources.push_back(platform::ChildPath(from, entry.name));
      }
    }
    for (const std::string& from : sources) {
      if (!result.ok()) break;
      std::string built = staging.NewEntry(PathFileName(from, true));
      result = IsFolder(from) ? CopyTree(from, built, &pump) : CopyOneFile(from, built, &pump);
    }
    if (result.ok() && !staging.CommitAndReuse(replaced)) {
      result = platform::Status::Error("commit", target_folder, EIO);
    }
  }
  if (result.ok()) return Outcome::kTransferred;
  staging.Discard();
  // The layout it would have replaced is still in place.
  Say(FailureKey(result));
  return Outcome::kFailed;
}

std::optional<Maintenance::Outcome> Maintenance::RenameIntoTarget(
    const std::vector<std::pair<std::string, bool>>& pieces, const std::string& target_folder,
    const std::vector<std::string>& replaced, std::size_t index, std::size_t count, std::uint32_t estimate) {
  std::string bare_target = platform::FolderWithoutBackslash(target_folder);
  Staging& staging = *staging_;
  if (!OnVolumeOf(bare_target, pieces) || (!staging.is_open() && !staging.Open(bare_target).ok()))
    return std::nullopt;
  ProgressPump pump(port_, index + 1, count, estimate);
  pump.PumpRepaints();
  std::vector<std::string> sources;
  for (const auto& piece : pieces) sources.push_back(piece.first);
  Staging::MoveInResult result = staging.MoveIn(sources);
  if (result == Staging::MoveInResult::kNotMoved) return std::nullopt;
  if (result == Staging::MoveInResult::kMoved) {
    bool writable = true;
    std::uint64_t bytes = 0;
    for (const std::string& source : sources) {
      writable =
          writable && ClearReadOnlyOfEntry(staging.NewFolder(), PathFileName(source, true), &bytes);
    }
    // A failed commit, as a failed attribute change, puts the layout back
    // in its old place (or, should that fail too, leaves it whole in the
    // staging folder for the next command's recovery).
    if (writable && staging.CommitAndReuse(replaced)) {
      pump.Moved(bytes);
      return Outcome::kTransferred;
    }
    staging.Discard();
  }
  Say("ERR_COPY_FAILED");
  return Outcome::kFailed;
}

// What a transfer into the target does with one item, once every check has
// passed: a layout document or set travels as its files and folders, a
// package is unpacked in a work folder and its layouts travel from there.
struct Maintenance::ToTargetPlan {
  bool package = false;
  std::string target;      // the item's new path
  bool replacing = false;  // a layout of that name is there and is replaced
  std::vector<std::pair<std::string, bool>> pieces;  // a document's, as CopyIntoTarget takes them
  std::string inner;  // a package: the stored name of its (first) layout or set
  std::vector<std::string>
      others;  // a layouts package: the stored names of the layouts after the first
};

Maintenance::Outcome Maintenance::ToTargetItem(bool move, std::size_t index, std::size_t count,
                                               const std::string& source, const std::string& target_folder,
                                               bool space_check, Item* item) {
  ToTargetPlan plan;
  Outcome planned = KindOf(source) == ItemKind::kPackage
                        ? PlanPackageToTarget(move, source, target_folder, &plan, item)
                        : PlanLayoutToTarget(move, source, target_folder, &plan);
  if (planned != Outcome::kTransferred) return planned;
  return ExecuteToTarget(move, index, count, source, target_folder, space_check, plan, item);
}

Maintenance::Outcome Maintenance::PlanLayoutToTarget(bool move, const std::string& source,
                                                     const std::string& target_folder,
                                                     ToTargetPlan* plan) {
  const std::string& t = target_folder;
  ItemFacts facts = FactsOf(ItemCommand::kToTarget, source, move, t);
  ItemDecision decision = Decide(ItemCommand::kToTarget, facts, {}, ExtraNameCharacters(app_));
  if (decision.skip) return Outcome::kSkipped;
  if (!decision.refusal.empty()) {
    SayRefusal(decision.refusal, source);
    return Outcome::kStopped;
  }
  bool set = facts.kind == ItemKind::kLayoutSet;
  std::string target = t + PathFileName(source, true);
  if (IsFolder(target)) {
    Say("ERR_MOVE");
    return Outcome::kStopped;
  }
  if (IsFile(target)) {
    // What a stopped deletion or another program left short of a file
    // must not take the place of a whole layout.
    std::string at_fault;
    if (!HasEveryRelatedFile(source, &at_fault)) {
      if (at_fault.empty()) {
        Say("ERR_INVALID_TSL_FILE");
      } else {
        Say("ERR_RELATED_FILE_MISSING", at_fault);
      }
      return Outcome::kStopped;
    }
    Outcome replaced = CheckReplacedInTarget(move, !set, source, target);
    if (replaced != Outcome::kTransferred) return replaced;
    plan->replacing = true;
  } else {
    bool taken = IsFolder(t + facts.base);
    for (const std::string& member :
         set ? catalog::SetMemberPaths(source) : std::vector<std::string>()) {
      taken = taken || PathExists(t + PathFileName(member, true));
    }
    if (taken) {
      Say("ERR_MOVE");
      return Outcome::kStopped;
    }
  }
  plan->target = target;
  for (const std::string& piece : decision.pieces) plan->pieces.emplace_back(piece, false);
  return Outcome::kTransferred;
}

Maintenance::Outcome Maintenance::PlanPackageToTarget(bool move, const std::string& source,
                                                      const std::string& target_folder,
                                                      ToTargetPlan* plan, Item* item) {
  const std::string& t = target_folder;
  std::string extra = ExtraNameCharacters(app_);
  auto stop = [&](std::string_view key) {
    Say(key);
    return Outcome::kStopped;
  };
  item->package = true;
  plan->package = true;
  ItemFacts facts = FactsOf(ItemCommand::kToTarget, source, move, t);
  tsl::PackageTSL package;
  PackageFacts package_facts = ReadPackage(source, true, &package);
  bool set = package_facts.kind == 2;
  const std::string& inner = package_facts.stored_name;
  // The stored name is looked up in the target only when it names a file
  // there: the rules refuse any other.
  bool plain_name = !inner.empty() && PathFileName(inner, true) == inner;
  std::string target = t + inner;
  facts.twin = plain_name && IsFile(target) && IsFile(t + facts.base + (set ? ".usd" : ".usm"));
  ItemDecision decision = Decide(ItemCommand::kToTarget, facts, package_facts, extra);
  if (decision.skip) return Outcome::kSkipped;
  if (!decision.refusal.empty()) return stop(decision.refusal);
  if (IsFolder(target)) return stop("ERR_MOVE");
  plan->inner = inner;
  if (!set) {
    // The layouts after the first go in beside it: each needs a name the
    // target accepts and that nothing there has, or it would replace a
    // layout without a question.
    std::vector<std::string> names = PackedLayoutNames(&package);  // closes the package
    for (std::size_t i = 1; i < names.size(); ++i) {
      const std::string& other = names[i];
      if (other.empty() || PathFileName(other, true) != other ||
          EightCharacterRule(PathFileName(other, false), extra) != kNameOk) {
        return stop("ERR_INVALID_TSL_FILE");
      }
      std::string other_folder = t + PathFileName(other, false);
      if (PathExists(t + other) || PathExists(other_folder)) return stop("ERR_MOVE");
      plan->others.push_back(other);
      item->also_added.push_back(other_folder);
    }
  }
  if (IsFile(target)) {
    Outcome replaced = CheckReplacedInTarget(move, !set, source, target);
    if (replaced != Outcome::kTransferred) return replaced;
    plan->replacing = true;
  } else {
    if (IsFolder(t + PathFileName(inner, false))) return stop("ERR_MOVE");
    if (set) {
      char name[256] = {};
      tsl::TSLLayoutHeader header;
      tsl::PTSLSetRecord set_record{};
      std::int32_t members =
          package.GetSetHeader(name, &header, &set_record) == tsl::kOk ? set_record.count : 0;
      for (std::int32_t i = 0; i < members; ++i) {
        char member[256] = {};
        if (package.GetLayoutHeader(i, member, &header) == tsl::kOk &&
            PathExists(t + std::string(member, ::strnlen(member, sizeof member)))) {
          return stop("ERR_MOVE");
        }
      }
    }
  }
  plan->target = target;
  return Outcome::kTransferred;
}

Maintenance::Outcome Maintenance::ExecuteToTarget(bool move, std::size_t index, std::size_t count,
                                                  const std::string& source,
                                                  const std::string& target_folder,
                                                  bool space_check, const ToTargetPlan& plan,
                                                  Item* item) {
  const std::string& t = target_folder;
  const std::string& target = plan.target;
  std::uint32_t replaced_size = plan.replacing ? EstimateLayoutSize(target, false) : 0;
  std::vector<std::string> replaced =
      plan.replacing ? LayoutEntryNames(target) : std::vector<std::string>();
  Outcome copied = Outcome::kFailed;
  if (plan.package) {
    WorkFolder work;
    if (!work.Create()) {
      Say("ERR_COPY_FAILED");
      return Outcome::kStopped;
    }
    std::int32_t warning = 0;
    std::int32_t code = tsl::PackageTSL::Unpack(Record(source), Record(work.path()), &warning);
    if (code != tsl::kOk) {
      Say(IsFileSystemFailure(code) ? "ERR_COPY_FAILED" : "ERR_INVALID_TSL_FILE");
      return Outcome::kFailed;
    }
    std::uint32_t need = EstimateLayoutSize(work.path() + "\\" + plan.inner, true);
    for (const std::string& other : plan.others)
      need += EstimateLayoutSize(work.path() + "\\" + other, true);
    need -= std::min(need, replaced_size);
    if (space_check && TooLittleSpace(t, need)) {
      Say("ERR_DISK_SIZE");
      return Outcome::kFailed;
    }
    item->target = target;
    copied = CopyIntoTarget({{work.path(), true}}, t, replaced, index, count, need);
  } else {
    std::uint32_t estimate = EstimateLayoutSize(source, true);
    if (space_check && TooLittleSpace(t, estimate - std::min(estimate, replaced_size))) {
      Say("ERR_DISK_SIZE");
      return Outcome::kStopped;
    }
    item->target = target;
    std::optional<Outcome> renamed =
        move ? RenameIntoTarget(plan.pieces, t, replaced, index, count, estimate) : std::nullopt;
    item->renamed = renamed.has_value();
    copied = renamed ? *renamed : CopyIntoTarget(plan.pieces, t, replaced, index, count, estimate);
  }
  if (copied == Outcome::kTransferred && plan.replacing) catalog_.ForgetEntry(target);
  return copied;
}

Maintenance::Outcome Maintenance::FromTargetItem(bool move, std::size_t index, std::size_t count,
                                                 const std::string& source,
                                                 const std::string& folder, bool space_check,
                                                 Item* item) {
  std::string base = PathFileName(source, false);
  std::string package_path = folder + base + ".fdp";
  std::string layout_path = folder + base + ".usd";
  std::string set_path = folder + base + ".usm";
  auto stop = [&](std::string_view key) {
    Say(key);
    return Outcome::kStopped;
  };
  ItemFacts facts = FactsOf(ItemCommand::kFromTarget, source, move, folder);
  ItemDecision decision = Decide(ItemCommand::kFromTarget, facts, {}, ExtraNameCharacters(app_));
  if (decision.skip) return Outcome::kSkipped;
  if (!decision.refusal.empty()) return stop(decision.refusal);
  bool set = facts.kind == ItemKind::kLayoutSet;
  if (IsFolder(package_path)) return stop("ERR_MOVE");
  const std::string& document = set ? set_path : layout_path;
  if (!set && IsFile(layout_path) && local_.member_set().count(catalog::CatalogKey(layout_path)) != 0) {
    return stop("ERR_MOVE");
  }
  bool package_replaced = IsFile(package_path);
  bool document_replaced = IsFile(document);
  if (package_replaced || document_replaced) {
    std::vector<std::string> replaced;
    if (package_replaced) replaced.push_back(package_path);
    if (document_replaced) replaced.push_back(document);
    if (!Confirm(source, replaced)) return Outcome::kSkipped;
    if ((document_replaced && !CheckLayoutAccess(document, kLayoutAccessMask)) ||
        (package_replaced && !CheckLayoutAccess(package_path, kLayoutAccessMask))) {
      return stop("ERR_COPY_FAILED");
    }
    if (move && ((document_replaced && IsLinked(document)) || (package_replaced && IsLinked(package_path)))) {
      return stop("ERR_RELATION_UST_FILE");
    }
    if (document_replaced) {
      RelationCheck replaced_check = CheckRelationFolder(document);
      if (replaced_check != RelationCheck::kClean) return stop(RelationRefusal(replaced_check));
    }
  }

  // The package is written once, where it stays: into a staging folder of
  // `folder`, which puts it in place only when it is complete. Its size is
  // that of the layout's files it holds, with the same allowances.
  std::uint32_t need = EstimateLayoutSize(source, true);
  if (package_replaced) need -= std::min(need, EstimateLayoutSize(package_path, false));
  if (document_replaced) need -= std::min(need, EstimateLayoutSize(document, false));
  if (space_check && TooLittleSpace(folder, need)) {
    Say("ERR_DISK_SIZE");
    return Outcome::kFailed;
  }
  std::vector<std::string> replaced;
  if (package_replaced) replaced.push_back(base + ".fdp");
  if (document_replaced) {
    std::vector<std::string> names = LayoutEntryNames(document);
    replaced.insert(replaced.end(), names.begin(), names.end());
  }
  item->target = package_path;
  Staging& staging = *staging_;
  if (!staging.is_open()) {
    platform::Status opened = staging.Open(platform::FolderWithoutBackslash(folder));
    if (!opened.ok()) {
      Say(FailureKey(opened));
      return Outcome::kFailed;
    }
  }
  ProgressPump pump(port_, index + 1, count, need);
  pump.PumpRepaints();  // the pack gives no word until it is done
  std::string packed = staging.NewEntry(base + ".fdp");
  tsl::TSLPath source_record = Record(source);
  std::int32_t code = set ? tsl::PackageTSL::PackLayoutSet(source_record, Record(packed))
                          : tsl::PackageTSL::PackLayouts(1, &source_record, Record(packed));
  if (code != tsl::kOk) {
    // The layout it would have replaced is still in place.
    staging.Discard();
    Say(!IsFileSystemFailure(code) ? "ERR_INVALID_TSL_FILE"
        : TooLittleSpace(folder, need) ? "ERR_DISK_SIZE" : "ERR_COPY_FAILED");
    return Outcome::kFailed;
  }
  pump.FileCopied(packed);
  if (!staging.CommitAndReuse(replaced)) {
    Say("ERR_COPY_FAILED");
    return Outcome::kFailed;
  }
  if (package_replaced) catalog_.ForgetEntry(package_path);
  if (document_replaced) {
    catalog_.ForgetEntry(document);
    if (removed_ != nullptr) removed_->push_back(WithoutExtension(document));
  }
  return Outcome::kTransferred;
}

int Maintenance::TransferToTarget(bool move, std::vector<std::string>* added, std::vector<std::string>* removed) {
  platform::LookupScope lookups;
  app::ScopedWaitCursor wait;
  std::vector<std::string> items = SelectedPaths(local_);
  if (items.empty()) return 0;
  CardWork card(this, true);
  if (CardGone()) {
    Say("ERR_SELETED_DRIVE");
    Refill(&target_);  // the card's list shows it gone
    return 0;
  }
  std::string target_folder = TargetFolder();
  std::string bare_target = platform::FolderWithoutBackslash(target_folder);
  if (SameFolder(local_.FolderWithoutBackslash(), bare_target)) {
    Say("ERR_SELECT_SAME_FOLDER");
    return 0;
  }
  // Both folders are this command's until it ends, and whole again after a
  // killed run, before anything in them is counted or checked.
  CommandFolders held;
  if (!HoldFolders({local_.FolderWithoutBackslash(), bare_target}, &held)) return 0;
  std::int32_t kind = app_.GetTargetKind();
  if (kind != app::kTargetPv && !CheckCapacity(items, target_folder)) return 0;
  if (!IsFolder(bare_target)) {
    if (IsFile(bare_target)) DeletePath(bare_target).IgnoreError();
    // Shared by every user only when it is the machine-wide library.
    platform::Status made = CreateFolderPath(
        bare_target, kind == app::kTargetPv && platform::CommonAppDataFolderIsShared());
    if (!made.ok()) {
      Say(FailureKey(made));
      return 0;
    }
    if (kind != app::kTargetPv) port_.AddFolderPath(bare_target);
    // Made just now: it could not be locked before.
    if (!HoldFolders({local_.FolderWithoutBackslash(), bare_target}, &held)) return 0;
  }
  bool space_check = target_folder[0] != '\\';
  std::vector<PendingMove> moves;
  SourceRemover remover(bare_target);
  Staging staging;
  staging_ = &staging;
  int result = TransferItems(
      items,
      [&](std::size_t i, const std::string& source, Item* item) {
        return ToTargetItem(move, i, items.size(), source, target_folder, space_check, item);
      },
      [&](const std::string& source, const Item& item) {
        if (move) {
          if (!item.renamed) remover.Remove(moves.size(), source);
          moves.push_back({source, item.target, item.package ? "" : WithoutExtension(source), item.renamed});
          // A layout document arrives as it was; a package arrives unpacked.
          if (item.package) {
            catalog_.MoveEntry(source, item.target);
          } else {
            catalog_.CarryEntry(source, item.target);
          }
        } else {
          catalog_.GetEntry(item.target);
          port_.ItemEnded(source, UserPort::ItemEnd::kDone, item.target);
        }
        added->push_back(WithoutExtension(item.target));
        added->insert(added->end(), item.also_added.begin(), item.also_added.end());
      });
  staging_ = nullptr;
  if (!FinishMoves(moves, remover.Finish(), removed)) result = -1;
  return result;
}

int Maintenance::TransferItems(
    const std::vector<std::string>& items,
    const std::function<Outcome(std::size_t, const std::string&, Item*)>& run_item,
    const std::function<void(const std::string&, const Item&)>& transferred) {
  bool any = false;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::string& source = items[i];
    app::ScopedWaitCursor item_wait;
    port_.ItemStarted(source);
    Item item;
    Outcome outcome = run_item(i, source, &item);
    if (outcome == Outcome::kSkipped) {
      port_.ItemEnded(source, UserPort::ItemEnd::kSkipped, "");
      continue;
    }
    if (outcome == Outcome::kStopped || outcome == Outcome::kFailed) {
      return outcome == Outcome::kFailed || any ? -1 : 0;
    }
    any = true;
    transferred(source, item);
    app::RunRepaintPump();
  }
  return any ? 1 : 0;
}

int Maintenance::TransferFromTarget(bool move, std::vector<std::string>* moved_away,
                                    std::vector<std::string>* removed) {
  platform::LookupScope lookups;
  app::ScopedWaitCursor wait;
  std::vector<std::string> items = SelectedPaths(target_);
  if (items.empty()) return 0;
  CardWork card(this, true);
  if (CardGone()) {
    Say("ERR_SELETED_DRIVE");
    Refill(&target_);  // the card's list shows it gone
    return 0;
  }
  std::string folder = platform::FolderWithBackslash(port_.GetSelectedFolder());
  std::string bare_folder = platform::FolderWithoutBackslash(folder);
  if (SameFolder(bare_folder, target_.FolderWithoutBackslash())) {
    Say("ERR_SELECT_SAME_FOLDER");
    return 0;
  }
  CommandFolders held;
  if (!HoldFolders({bare_folder, target_.FolderWithoutBackslash()}, &held)) return 0;
  bool space_check = folder[0] != '\\';
  removed_ = removed;
  std::vector<PendingMove> moves;
  SourceRemover remover(bare_folder);
  Staging staging;
  staging_ = &staging;
  int result = TransferItems(
      items,
      [&](std::size_t i, const std::string& source, Item* item) {
        return FromTargetItem(move, i, items.size(), source, folder, space_check, item);
      },
      [&](const std::string& source, const Item& item) {
        if (move) {
          remover.Remove(moves.size(), source);
          moves.push_back({source, item.target, WithoutExtension(source)});
          catalog_.MoveEntry(source, item.target);
        } else {
          catalog_.GetEntry(item.target);
          port_.ItemEnded(source, UserPort::ItemEnd::kDone, item.target);
        }
      });
  staging_ = nullptr;
  if (!FinishMoves(moves, remover.Finish(), moved_away)) result = -1;
  return result;
}

}  // namespace ops
