// SPDX-License-Identifier: Apache-2.0
// Maintenance: the six commands of the main window, without the window.
//
// One object serves the local list and the target list of one window (or of
// the command-line tool, or a test): Add and Copy move or copy the selected
// layouts of the local list into the target folder, Move and Copy take those
// of the target list back into the folder selected in the tree as one
// package each, Delete sends the selected layouts of the focused list to the
// trash (on a removable drive, which has none, it deletes them for good after
// a question that says so), Change name renames the one selected layout, Make folder makes a
// folder in the tree's selected folder. Each command runs the companion
// guard first (Make folder excepted), refuses with a message key through the
// application object's message box, refills the lists and tells the tree
// what changed through the user port, and updates the buttons.
//
// Safety beyond the commands' own checks: a layout being replaced is kept
// aside until its successor is complete and in place, and put back when that
// fails; a source is deleted only after its copy is complete; every command
// holds the folders it reads or changes for its whole run, so that no other
// command (another window, the command-line tool) works there meanwhile, and
// first finishes or puts back what a killed run left in them
// (command_folders.h, staging.h); packages are unpacked and packed in a
// private work folder (work_folder.h). Single-threaded; one command at a time.
#ifndef LAYOUTDESK_OPS_MAINTENANCE_H_
#define LAYOUTDESK_OPS_MAINTENANCE_H_

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/layout_desk_app.h"
#include "catalog/catalog.h"
#include "catalog/layout_list.h"
#include "ops/buttons.h"
#include "ops/command_folders.h"
#include "ops/item_rules.h"
#include "ops/layout_renaming.h"
#include "ops/user_port.h"
#include "platform/status.h"

namespace tsl {
class PackageTSL;
}

namespace ops {

class Staging;

class Maintenance {
 public:
  // Works on `local` and `target` (their folders set by the caller: the
  // target list's folder is the application's target folder), with the
  // catalog that fills them, the application object and the port. None is
  // owned; all must outlive the object.
  Maintenance(app::CLayoutDeskApp& app, catalog::Catalog& catalog, catalog::LayoutList& local,
              catalog::LayoutList& target, UserPort& port);

  // Whether the commands refill the lists when they are done (on by
  // default). A caller that shows no list (the command-line tool, which
  // exits after one command) turns it off; the catalog's entries still move
  // and the folder tree is still told.
  void set_refill_lists(bool refill) { refill_lists_ = refill; }

  // How long each command waits for another command (another window, the
  // command-line tool) working in one of its folders before it refuses with
  // "ERR_FOLDER_BUSY" (command_folders.h); kDefaultBusyWait unless set.
  void set_busy_wait(std::chrono::milliseconds wait) { busy_wait_ = wait; }

  // --- Focus and buttons ---

  // The list with the keyboard focus. Giving it to one list deselects every
  // row of the other; the buttons are updated.
  FocusedList focus() const { return focus_; }
  void SetFocus(FocusedList focus);

  // The enabled state of the buttons now; also refreshes the target titles.
  ButtonState UpdateButtons();

  // --- Commands (the button handlers) ---
  void Add();
  void Copy();
  void Move();
  void Delete();
  void ChangeName();
  void MakeFolder();

  // --- Transfers ---

  // Transfers the selected items of the local list into the target folder;
  // with `move` their sources are deleted after each item. `added` gets each
  // transferred item's target path without extension, `removed` (may be
  // null for a copy) each moved layout's source path without extension.
  // 0 when the lists need no refresh, otherwise 1 or -1. The local list's
  // folder must not be the target folder, by any path ("ERR_SELECT_SAME_FOLDER"
  // and 0).
  int TransferToTarget(bool move, std::vector<std::string>* added, std::vector<std::string>* removed);

  // Transfers the selected items of the target list into the tree's
  // selected folder as one package each; with `move` the sources are
  // deleted. `moved_away` gets each moved source without extension,
  // `removed` each replaced layout's path without extension; either may be
  // null. Results and the same-folder refusal as TransferToTarget.
  int TransferFromTarget(bool move, std::vector<std::string>* moved_away, std::vector<std::string>* removed);

 private:
  struct Item;
  enum class Outcome : int;

  // Shows the message of `key` (stop icon, OK); the port hears the key first.
  // Said while a command works on the target's card and the card is gone,
  // any message becomes the missing card's "ERR_SELETED_DRIVE": the command
  // failed on whatever file it was at because the card went.
  void Say(std::string_view key);
  // Holds `folders` for the command in `*held` and recovers them
  // (command_folders.h); when another command stays busy in one, says
  // "ERR_FOLDER_BUSY" for that folder and returns false.
  bool HoldFolders(const std::vector<std::string>& folders, CommandFolders* held);
  // Deletes the entries `pieces` of one folder for good: all or nothing
  // through a staging folder there; where none can take them (a full card),
  // entry by entry, documents first. The failure names the entry at fault.
  platform::Status DeleteForGood(const std::vector<std::string>& pieces);
  // Shows the text of `key` with its placeholder replaced by `argument`
  // (the card gone as for Say above).
  void Say(std::string_view key, std::string_view argument);
  // Says the refusal `key` of the item `path`: a relation folder refused for
  // an entry whose name has no code-page form names that entry (no listing
  // shows it to the user).
  void SayRefusal(std::string_view key, std::string_view path);

  // True when the target is a card whose drive is not there: pulled, or a
  // card reader without a card.
  bool CardGone() const;
  // For the life of the object, the command works on the target's card when
  // `on_card` (the target is a card and the command's list is the target's).
  class CardWork {
   public:
    CardWork(Maintenance* maintenance, bool on_card);
    ~CardWork();
    CardWork(const CardWork&) = delete;
    CardWork& operator=(const CardWork&) = delete;

   private:
    Maintenance* maintenance_;
    bool before_;
  };
  // The overwrite confirmation of `incoming` against `replaced`.
  bool Confirm(std::string_view incoming, const std::vector<std::string>& replaced);

  catalog::LayoutList* Focused();
  void Refill(catalog::LayoutList* list);
  std::string TargetFolder() const;  // with a trailing "\"
  std::vector<std::string> SelectedPaths(const catalog::LayoutList& list) const;
  bool IsLinked(std::string_view path);

  // What the item rules of `command` read of the item `path` (item_rules.h):
  // `twin_folder` (with a trailing "\") is where a document of the other
  // kind under the same base is looked for, `move` whether a transfer moves.
  ItemFacts FactsOf(ItemCommand command, const std::string& path, bool move,
                    const std::string& twin_folder);
  // Opens the package `path` into `*package` and reads what the item rules
  // read of it; the header too with `header`, for kinds 0 and 2.
  static PackageFacts ReadPackage(const std::string& path, bool header, tsl::PackageTSL* package);

  // Transfer steps (maintenance_transfer.cc).
  bool CheckCapacity(const std::vector<std::string>& items, const std::string& target_folder);
  // One item into the target folder: planned (every check made, nothing
  // changed), then done.
  struct ToTargetPlan;
  Outcome ToTargetItem(bool move, std::size_t index, std::size_t count, const std::string& source,
                       const std::string& target_folder, bool space_check, Item* item);
  Outcome PlanLayoutToTarget(bool move, const std::string& source, const std::string& target_folder,
                             ToTargetPlan* plan);
  Outcome PlanPackageToTarget(bool move, const std::string& source,
                              const std::string& target_folder, ToTargetPlan* plan, Item* item);
  Outcome ExecuteToTarget(bool move, std::size_t index, std::size_t count,
                          const std::string& source, const std::string& target_folder,
                          bool space_check, const ToTargetPlan& plan, Item* item);
  Outcome CheckReplacedInTarget(bool move, bool layout_checks, const std::string& source,
                                const std::string& target);
  Outcome CopyIntoTarget(const std::vector<std::pair<std::string, bool>>& pieces, const std::string& target_folder,
                         const std::vector<std::string>& replaced, std::size_t index, std::size_t count,
                         std::uint32_t estimate);
  // As CopyIntoTarget for a move, when `pieces` (files and folders beside
  // each other, none a link or holding one) are on the target folder's
  // volume: they are renamed into the staging folder and committed from
  // there, with nothing to copy. Nothing, and nothing changed, when they
  // cannot be moved so; the caller copies them then.
  std::optional<Outcome> RenameIntoTarget(const std::vector<std::pair<std::string, bool>>& pieces,
                                          const std::string& target_folder,
                                          const std::vector<std::string>& replaced, std::size_t index,
                                          std::size_t count, std::uint32_t estimate);
  Outcome FromTargetItem(bool move, std::size_t index, std::size_t count, const std::string& source,
                         const std::string& folder, bool space_check, Item* item);
  // The item loop both directions share: `run_item` (index, source, item)
  // checks and copies one item; a skipped one is reported and passed over, a
  // stopped or failed one ends the loop, and `transferred` (source, item)
  // takes each item that arrived. 1 when some item arrived, 0 when none did
  // and nothing failed, -1 when one failed or the loop stopped after one
  // arrived.
  int TransferItems(const std::vector<std::string>& items,
                    const std::function<Outcome(std::size_t, const std::string&, Item*)>& run_item,
                    const std::function<void(const std::string&, const Item&)>& transferred);
  // Tells the port each item of `moves` done whose source is gone (its
  // index in `deleted`, or moved by renaming), adding its relation folder to
  // `*gone` (may be null). An item whose source stays is not done, and the
  // first such item gets "ERR_COPY_FAILED"; false then.
  struct PendingMove;
  bool FinishMoves(const std::vector<PendingMove>& moves, const std::set<std::size_t>& deleted,
                   std::vector<std::string>* gone);

  // Change name (maintenance_rename.cc). Each asks for the new name of the
  // entry `path` (base `base` in `folder`, which ends with "\"), renames
  // and sets `*new_base`; false when the command stops without a change.
  // `*failure` gets the renaming's failed call (ok when none), `*finding`
  // what it found before changing anything; `*invalid` marks invalid
  // package data.
  bool RenameDocument(const std::string& path, const std::string& folder, const std::string& base,
                      bool set, std::string* new_base, platform::Status* failure,
                      RenameFinding* finding);
  // `inner` is the stored name of the package's layout or set, of `kind`.
  bool RenamePackage(const std::string& path, const std::string& folder, const std::string& base,
                     const std::string& inner, std::uint8_t kind, std::string* new_base,
                     platform::Status* failure, bool* invalid);
  // Shows the name dialog until the text passes `check` (which returns the
  // message key of the first rule it breaks, or ""), putting `initial` back
  // after each refusal. False for Cancel or an unchanged name; `*name` gets
  // the accepted name as `make_name` builds it from the dialog's text.
  template <typename MakeName, typename Check>
  bool AskNewName(NameRequest request, const std::string& unchanged, MakeName&& make_name, Check&& check,
                  std::string* name);
  bool ConfirmRenameOn(const std::string& path);

  app::CLayoutDeskApp& app_;
  catalog::Catalog& catalog_;
  catalog::LayoutList& local_;
  catalog::LayoutList& target_;
  UserPort& port_;
  FocusedList focus_ = FocusedList::kNone;
  bool refill_lists_ = true;
  std::vector<std::string>* removed_ = nullptr;  // of the transfer under way
  Staging* staging_ = nullptr;  // of the transfer under way: one for all its items
  std::chrono::milliseconds busy_wait_ = kDefaultBusyWait;
  bool on_card_ = false;  // see CardWork
};

}  // namespace ops

#endif  // LAYOUTDESK_OPS_MAINTENANCE_H_
