// SPDX-License-Identifier: Apache-2.0
// The rules on which the commands refuse one selected item, and what they
// then carry or delete of it.
//
// Add, Copy, Move, Delete and Change name refuse a layout for the same
// causes: missing rights or a camera link on a layout that leaves its place,
// a base name its rule does not allow, a document of the other kind beside it
// under the same base, a relation folder that is missing or holds what the
// layout does not refer to, a layout set that is no camera set; a package of
// a kind the command does not take, one that cannot be read, or one whose
// stored name could not be a file of the folder it goes to. Each command
// applies its own subset, in its own order, and only the first cause is told.
//
// The functions here decide only. The caller gathers what is known of the
// item and the folders involved (ItemFacts, PackageFacts), so that one rule
// holds alike for every command and the rules are tested without a file
// system; a refusal is the message key the command shows.
#ifndef LAYOUTDESK_OPS_ITEM_RULES_H_
#define LAYOUTDESK_OPS_ITEM_RULES_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ops/related_files.h"
#include "platform/status.h"

namespace ops {

// The command judging the item.
enum class ItemCommand {
  kToTarget,    // Add, and Copy from the local list: into the target folder
  kFromTarget,  // Move, and Copy from the target list: packed into the selected folder
  kDelete,
  kChangeName,
};

// What an item is, by its extension.
enum class ItemKind { kLayout, kLayoutSet, kPackage, kOther };

// The kind of the entry `path` by its extension (any case).
ItemKind KindOf(std::string_view path);

// What is known of one selected item, as the caller found it. The caller
// need only gather the facts the command's rules read (see Decide).
struct ItemFacts {
  ItemKind kind = ItemKind::kOther;
  std::string path;  // the item itself
  std::string base;  // its file name without the extension
  bool is_file = true;
  // A transfer that moves: the source leaves its place, as it always does
  // for Delete and Change name.
  bool move = false;
  // Of a layout that leaves its place: the user holds every right of
  // kLayoutAccessMask on its files; a camera link points at it.
  bool accessible = true;
  bool linked = false;
  // Of a document: a file of the same base with the other document
  // extension where the command looks (beside the item; for kToTarget, in
  // the target folder when the document's own name is taken there).
  bool twin = false;
  bool has_relation_folder = false;
  RelationCheck relation = RelationCheck::kClean;  // CheckRelationFolder() of the item
  // kFromTarget: every file the layout refers to lies in its relation folder
  // (ReferencesStayInRelationFolder), so that its package holds nothing of
  // the folders around it.
  bool references_inside = true;
  bool camera_set = false;        // IsCameraSet() of a layout set
  bool camera_target = false;     // kToTarget: the target holds camera sets only
  // What travels with a document: its relation folder when that is a folder
  // ("" otherwise), and its set members that are files.
  std::string relation_folder;
  std::vector<std::string> member_files;
};

// What is known of a package item: the results (SDK codes) of opening it and
// of reading its kind, the kind, and the result of reading the header of its
// first layout or of its set with the stored name found there. A caller
// reads the header only for kinds 0 (layouts) and 2 (a layout set).
// kToTarget judges by the kind's result alone (a package that did not open
// has no kind); the others tell a failed opening by its own cause.
struct PackageFacts {
  std::int32_t open_code = 0;
  std::int32_t kind_code = 0;
  std::uint8_t kind = 0;
  std::int32_t header_code = 0;
  std::string stored_name;
};

// The answer: a refusal, an item passed over without a word, or the go-ahead
// with the files and folders the command carries (kToTarget) or deletes
// (kDelete), in that order.
struct ItemDecision {
  std::string_view refusal;  // the message key; empty when not refused
  bool skip = false;
  std::vector<std::string> pieces;

  bool go() const { return refusal.empty() && !skip; }
};

// The refusal a relation folder found so earns ("" for a clean one).
std::string_view RelationRefusal(RelationCheck check);

// The message of a file-system step of a command that failed with
// `failure` (not ok): one that names the cause the user can act on (a full,
// read-only or missing card, no permission, another command busy), else
// `otherwise`, the command's own message for a failure it cannot tell apart.
std::string_view FailureKey(const platform::Status& failure,
                            std::string_view otherwise = "ERR_COPY_FAILED");

// The verdict of `command` on the item of `facts`; `package` is read for a
// package only. `extra` lists the extra characters a name may hold
// (ExtraNameCharacters()).
ItemDecision Decide(ItemCommand command, const ItemFacts& facts, const PackageFacts& package,
                    std::string_view extra);

}  // namespace ops

#endif  // LAYOUTDESK_OPS_ITEM_RULES_H_
