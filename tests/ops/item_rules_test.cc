// SPDX-License-Identifier: Apache-2.0
#include "ops/item_rules.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "sdk/library/tsl_error.h"

namespace {

using ops::Decide;
using ops::ItemCommand;
using ops::ItemDecision;
using ops::ItemFacts;
using ops::ItemKind;
using ops::PackageFacts;

// Checks the rules that decide what a command may do with an item, using plain facts and no disk.
// Builder functions return sound facts, With changes a few of them for one case, Decide judges
// them, and Verdict folds the decision into one line of text to compare with the expected one. A
// case with a single fault shows which key that fault yields; a case with several shows which rule
// is asked first. A second test covers how the kind of an item follows from its path.
constexpr ItemCommand kTo = ItemCommand::kToTarget;
constexpr ItemCommand kFrom = ItemCommand::kFromTarget;
constexpr ItemCommand kDelete = ItemCommand::kDelete;
constexpr ItemCommand kRename = ItemCommand::kChangeName;

// A sound layout document with its relation folder, as the commands see it.
ItemFacts Layout() {
  // Fields left alone keep the defaults of ItemFacts, and the cases count on these: the item is a
  // file, accessible, not linked, not moved and without a twin.
  ItemFacts facts;
  facts.kind = ItemKind::kLayout;
  facts.path = "C:\\L\\ABC.usd";
  facts.base = "ABC";
  facts.has_relation_folder = true;
  facts.relation_folder = "C:\\L\\ABC";
  return facts;
}

// A sound camera layout set with two members.
ItemFacts CameraSet() {
  // Starts from the layout to inherit the relation folder flag, so path, base and relation folder
  // all have to be replaced to fit the set.
  ItemFacts facts = Layout();
  facts.kind = ItemKind::kLayoutSet;
  facts.path = "C:\\L\\ABCDEF_1.usm";
  facts.base = "ABCDEF_1";
  facts.relation_folder = "C:\\L\\ABCDEF_1";
  facts.camera_set = true;
  // The order matters: Decide is expected to hand the members on in this sequence.
  facts.member_files = {"C:\\L\\M1.usd", "C:\\L\\M2.usd"};
  return facts;
}

// Has no relation folder, unlike the other two; what the package contains is described apart, by
// Packed.
ItemFacts Package() {
  ItemFacts facts;
  facts.kind = ItemKind::kPackage;
  facts.path = "C:\\L\\PKG.fdp";
  facts.base = "PKG";
  return facts;
}

// In the cases below kind 0 goes with layouts, 2 with a camera set, 1 with a set that is refused,
// and 7 with no known kind. The three result codes keep their defaults, which stand for a package
// that opened and was read without error.
PackageFacts Packed(std::uint8_t kind, std::string stored) {
  PackageFacts facts;
  facts.kind = kind;
  facts.stored_name = std::move(stored);
  return facts;
}

// "skip", the refusal's key, or "go" and the pieces, one per line.
std::string Verdict(const ItemDecision& decision) {
  // Skip comes before a refusal and a refusal before the pieces, so pieces left in a refused
  // decision would not show here. A permitted command with nothing to carry gives a bare "go".
  if (decision.skip) return "skip";
  if (!decision.refusal.empty()) return std::string(decision.refusal);
  std::string text = "go";
  for (const std::string& piece : decision.pieces) text += " " + piece;
  return text;
}

// One row of the table. The facts are held by value, so no row can influence another. `what` is
// printed when the row fails, and `expected` is written in the form that Verdict returns.
struct Case {
  const char* what;
  ItemCommand command;
  ItemFacts facts;
  PackageFacts package;
  const char* expected;
};

// Takes the facts by value and edits that copy, so a row can state inline just how it differs from
// a sound item.
ItemFacts With(ItemFacts facts, const std::function<void(ItemFacts*)>& change) {
  change(&facts);
  return facts;
}

// Rows with two faults fix the order of the rules. "move without rights" is linked as well, yet
// expects ERR_COPY_FAILED, so access is judged before links. "layout to camera target" also has a
// name that is too long, yet expects ERR_CANNOT_REGIST_TO_DSC, so the target is judged before the
// name. Reordering checks in Decide changes these keys even when the item is refused either way.
TEST(ItemRulesTest, EachCommandRefusesForItsCausesInItsOrder) {
  // The name rows sit right at the limits. "ABCDEFGHI" has nine characters, one more than a layout
  // may have. "ABCDEFG1" is as long as the accepted set name "ABCDEF_1" and differs only in the
  // seventh place, so it fails on the pattern and not on its length. The order of the pieces is
  // part of the expected text: a transfer puts a camera set's members before its folder, a
  // deletion puts them after it.
  const Case cases[] = {
      // What travels, and in which order the command handles it.
      {"layout to target", kTo, Layout(), {}, "go C:\\L\\ABC.usd C:\\L\\ABC"},
      {"camera set to target: document, members, folder", kTo, CameraSet(), {},
       "go C:\\L\\ABCDEF_1.usm C:\\L\\M1.usd C:\\L\\M2.usd C:\\L\\ABCDEF_1"},
      {"camera set deleted: document, folder, members", kDelete, CameraSet(), {},
       "go C:\\L\\ABCDEF_1.usm C:\\L\\ABCDEF_1 C:\\L\\M1.usd C:\\L\\M2.usd"},
      {"layout back from target carries nothing itself", kFrom, Layout(), {}, "go"},
      {"not a file is passed over", kTo, With(Layout(), [](ItemFacts* f) { f->is_file = false; }), {}, "skip"},

      // A layout that leaves its place must be the user's, and unlinked.
      {"copy needs no rights to delete", kTo, With(Layout(), [](ItemFacts* f) { f->accessible = false; }), {},
       "go C:\\L\\ABC.usd C:\\L\\ABC"},
      {"move without rights", kTo,
       With(Layout(), [](ItemFacts* f) { f->move = true, f->accessible = false, f->linked = true; }), {},
       "ERR_COPY_FAILED"},
      {"move of a linked layout", kFrom, With(Layout(), [](ItemFacts* f) { f->move = true, f->linked = true; }), {},
       "ERR_RELATION_UST_FILE"},
      {"delete always leaves", kDelete, With(Layout(), [](ItemFacts* f) { f->accessible = false; }), {},
       "ERR_COPY_FAILED"},
      {"rename of a linked layout", kRename, With(Layout(), [](ItemFacts* f) { f->linked = true; }), {},
       "ERR_RELATION_UST_FILE"},

      // The camera target, before any other rule.
      {"layout to camera target", kTo,
       With(Layout(), [](ItemFacts* f) { f->camera_target = true, f->base = "TOO_LONG_NAME"; }), {},
       "ERR_CANNOT_REGIST_TO_DSC"},
      {"other set to camera target", kTo,
       With(CameraSet(), [](ItemFacts* f) { f->camera_target = true, f->camera_set = false; }), {},
       "ERR_CANNOT_REGIST_TO_DSC"},
      {"camera set moved", kTo, With(CameraSet(), [](ItemFacts* f) { f->move = true; }), {},
       "ERR_CANNOT_MOVE_DSC_TSL_FILE"},

      // The document's own rules.
      {"layout name over eight", kFrom, With(Layout(), [](ItemFacts* f) { f->base = "ABCDEFGHI"; }), {},
       "ERR_INVALID_TSL_FILE"},
      {"set name off the camera pattern", kDelete, With(CameraSet(), [](ItemFacts* f) { f->base = "ABCDEFG1"; }),
       {}, "ERR_INVALID_TSL_FILE"},
      {"twin beside a deleted layout", kDelete, With(Layout(), [](ItemFacts* f) { f->twin = true; }), {},
       "ERR_INVALID_TSL_FILE"},
      {"twin beside a renamed layout", kRename, With(Layout(), [](ItemFacts* f) { f->twin = true; }), {},
       "ERR_INVALID_TSL_FILE"},
      {"twin in the target", kTo, With(Layout(), [](ItemFacts* f) { f->twin = true; }), {}, "ERR_INVALID_TSL_FILE"},
      {"transfer without relation folder", kTo,
       With(Layout(), [](ItemFacts* f) { f->has_relation_folder = false, f->relation_folder.clear(); }), {},
       "ERR_INVALID_TSL_FILE"},
      {"delete without relation folder", kDelete,
       With(Layout(), [](ItemFacts* f) { f->has_relation_folder = false, f->relation_folder.clear(); }), {},
       "go C:\\L\\ABC.usd"},
      {"unknown entry in relation folder", kFrom,
       With(Layout(), [](ItemFacts* f) { f->relation = ops::RelationCheck::kUnknownEntry; }), {},
       "ERR_UNKNOWN_FILE_IN_RELATION_FOLDER"},
      {"unreadable relation folder", kDelete,
       With(Layout(), [](ItemFacts* f) { f->relation = ops::RelationCheck::kUnreadable; }), {}, "ERR_INVALID_TSL_FILE"},
      {"rename looks not into the relation folder", kRename,
       With(Layout(), [](ItemFacts* f) { f->relation = ops::RelationCheck::kUnknownEntry; }), {}, "go"},
      {"set that is no camera set", kRename, With(CameraSet(), [](ItemFacts* f) { f->camera_set = false; }), {},
       "ERR_NOT_SUPPORTED_FORMAT"},

      // Packages.
      {"layouts package to target", kTo, Package(), Packed(0, "ABC.usd"), "go"},
      {"package stored name with a folder part", kTo, Package(), Packed(0, "SUB\\ABC.usd"), "ERR_INVALID_TSL_FILE"},
      {"package stored name climbing out", kRename, Package(), Packed(2, "..\\ABCDEF_1.usm"), "ERR_INVALID_TSL_FILE"},
      {"package stored name empty", kTo, Package(), Packed(0, ""), "ERR_INVALID_TSL_FILE"},
      {"package stored set name off the pattern", kTo, Package(), Packed(2, "ABCDEFG1.usm"), "ERR_INVALID_TSL_FILE"},
      {"package of unknown kind", kRename, Package(), Packed(7, "ABC.usd"), "ERR_INVALID_TSL_FILE"},
      {"set package to target", kTo, Package(), Packed(1, ""), "ERR_NOT_SUPPORTED_FORMAT"},
      {"set package to camera target", kTo, With(Package(), [](ItemFacts* f) { f->camera_target = true; }),
       Packed(1, ""), "ERR_CANNOT_REGIST_TO_DSC"},
      {"layouts package to camera target", kTo, With(Package(), [](ItemFacts* f) { f->camera_target = true; }),
       Packed(0, "ABC.usd"), "ERR_CANNOT_REGIST_TO_DSC"},
      {"camera set package moved", kTo, With(Package(), [](ItemFacts* f) { f->move = true; }),
       Packed(2, "ABCDEF_1.usm"), "ERR_CANNOT_MOVE_DSC_TSL_FILE"},
      {"camera set package renamed", kRename, Package(), Packed(2, "ABCDEF_1.usm"), "go"},
      {"package header unreadable on disk", kTo, Package(),
       [] {
         // The empty stored name would by itself give ERR_INVALID_TSL_FILE, as a row above shows.
         // Expecting ERR_COPY_FAILED means that the header's file error is looked at before the
         // name.
         PackageFacts p = Packed(0, "");
         p.header_code = tsl::kErrFile;
         return p;
       }(),
       "ERR_COPY_FAILED"},
      {"package that did not open, by its cause", kRename, Package(),
       [] {
         // Two codes are set: the open failed on the file, and asking for the kind then found no
         // open package. A rename has to report the first, the cause, and not what followed from
         // it.
         PackageFacts p = Packed(0, "ABC.usd");
         p.open_code = tsl::kErrFile;
         p.kind_code = tsl::kErrNoPackageOpen;
         return p;
       }(),
       "ERR_COPY_FAILED"},
      {"package that did not open, to target: no kind", kTo, Package(),
       [] {
         // The same facts as in the row before, but a transfer goes by the kind code, so the
         // answer is ERR_INVALID_TSL_FILE. The pair keeps the two commands from being merged into
         // one rule.
         PackageFacts p = Packed(0, "ABC.usd");
         p.open_code = tsl::kErrFile;
         p.kind_code = tsl::kErrNoPackageOpen;
         return p;
       }(),
       "ERR_INVALID_TSL_FILE"},
      {"twin of a package's layout in the target", kTo, With(Package(), [](ItemFacts* f) { f->twin = true; }),
       Packed(0, "ABC.usd"), "ERR_INVALID_TSL_FILE"},
      {"set package deleted", kDelete, Package(), Packed(1, ""), "ERR_NOT_SUPPORTED_FORMAT"},
      {"unreadable package deleted", kDelete, Package(),
       [] {
         // Kind 1 is refused for deletion when it could be read, as the row before shows. Here
         // reading it failed, so the value 1 must not be used and the package may be deleted.
         PackageFacts p = Packed(1, "");
         p.kind_code = tsl::kErrFile;
         return p;
       }(),
       "go C:\\L\\PKG.fdp"},
      {"package back from target", kFrom, Package(), Packed(0, "ABC.usd"), "skip"},

      // What is none of the three.
      {"other file renamed", kRename, With(Layout(), [](ItemFacts* f) { f->kind = ItemKind::kOther; }), {},
       "ERR_COPY_FAILED"},
      {"other file deleted", kDelete, With(Layout(), [](ItemFacts* f) { f->kind = ItemKind::kOther; }), {}, "go"},
      {"other file to target", kTo, With(Layout(), [](ItemFacts* f) { f->kind = ItemKind::kOther; }), {}, "skip"},
  };
  // The last argument is the same text that the maintenance fixture expects under
  // ERR_FILE_NAME_CHAR in the shipped table. EXPECT lets the loop go on, so one run reports every
  // row that fails.
  for (const Case& c : cases) {
    EXPECT_EQ(Verdict(Decide(c.command, c.facts, c.package, "_-")), c.expected) << c.what;
  }
}

TEST(ItemRulesTest, KindIsTheExtensionInAnyCase) {
  EXPECT_EQ(ops::KindOf("C:\\L\\a.UsD"), ItemKind::kLayout);
  EXPECT_EQ(ops::KindOf("C:\\L\\ABCDEF_1.usm"), ItemKind::kLayoutSet);
  EXPECT_EQ(ops::KindOf("C:\\L\\P.FDP"), ItemKind::kPackage);
  // The ".usd" here belongs to the folder. Only a dot in the last part of the path counts, so a
  // file without an extension is kOther wherever it lies.
  EXPECT_EQ(ops::KindOf("C:\\L.usd\\readme"), ItemKind::kOther);
}

}  // namespace
