// SPDX-License-Identifier: Apache-2.0
// Replacing and removing layouts so that no failure or crash loses one.
//
// A layout is several entries of one folder (document, relation folder, set
// members, or a package file), and no file system replaces several entries
// at once. A Staging is a private folder ".ldstage-XXXXXX" inside the folder
// where layouts change, so on the same volume, where entries move by
// renaming:
//  - new entries are built complete in its "new" folder first, each at the
//    path NewEntry() gives, which records its name for the commit;
//  - Commit() writes a journal naming the entries, then moves the entries
//    being replaced into its "old" folder and the new ones into place, and
//    deletes the old ones only when all of them are in place and flushed to
//    the disk; a failed move puts everything back as it was.
// A staging folder holds an owner lock while its process works. One left by
// a killed run is finished by RecoverStagings() of its folder, which every
// command runs first on the folders it touches: without a journal the new
// entries were not complete and are dropped (the old layout never moved);
// with one, the moves are completed, so every layout is whole in its old
// place or its new one. Names are file names inside the staged folder.
//
// A layout moved from a folder of the same volume is not copied: MoveIn()
// renames its entries into "new", after a second journal naming where each
// came from, and the commit puts them in place as it would copies. A run
// killed before the commit has them put back where they came from (they are
// the only ones there are, never dropped). So that a command on the folder
// they came from finds them too, that folder holds a note: a folder of the
// staging folder's name whose "elsewhere" file names it; RecoverStagings()
// of that folder recovers the staging folder named, and the note goes with
// it.
#ifndef LAYOUTDESK_OPS_STAGING_H_
#define LAYOUTDESK_OPS_STAGING_H_

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/owner_lock.h"
#include "platform/status.h"

namespace ops {

inline constexpr char kStagingPrefix[] = ".ldstage-";

class Staging {
 public:
  Staging() = default;
  // Discards what was not committed (see Discard).
  ~Staging();
  Staging(const Staging&) = delete;
  Staging& operator=(const Staging&) = delete;

  // Makes a new staging folder in `folder` (no trailing "\"). The failure
  // when it cannot be made (the disk is full, the folder is read-only).
  platform::Status Open(std::string_view folder);

  // The folder in which the new entries are built ("" before Open).
  std::string NewFolder() const;

  // The path in NewFolder() at which the entry `name` (a file or folder
  // name) of the next commit is to be built, complete; the commit puts in
  // place exactly the entries named here (and those MoveIn brought), so one
  // built without it stays behind. "" before Open.
  std::string NewEntry(std::string_view name);

  // Puts every entry named by NewEntry() in place in the folder, replacing
  // the entries named `replaced` (any of them may be missing; the names of
  // new entries are replaced implicitly). True when all are in place and
  // the replaced ones deleted (with nothing named, the commit only removes
  // them). False when a named entry is missing, NewFolder() holds one not
  // named or cannot be listed, or a move failed, and then the folder is as
  // before; false
  // too when the volume cannot be flushed after the moves, and then the new
  // entries are in place and the replaced ones wait in the staging folder
  // (closed now) for a recovery that flushes first. The staging folder is
  // gone afterwards, unless kept so.
  bool Commit(const std::vector<std::string>& replaced);

  // As Commit, but on success the staging folder stays open, its "new"
  // folder empty again, for the entries of the next commit in the same
  // folder: one staging folder serves a whole operation. (When it cannot be
  // emptied it is gone as after Commit, and is_open() says so.)
  bool CommitAndReuse(const std::vector<std::string>& replaced);

  // How MoveIn() ended.
  enum class MoveInResult {
    kMoved,     // every entry is in NewFolder()
    kNotMoved,  // none is: all are where they were (another volume, a
                // driver that cannot rename a folder, a name in the way)
    kStuck,     // some could not be put back: they wait, with this staging
                // folder (closed now), for the next recovery
  };

  // Moves the files and folders `sources` (system paths in one folder of
  // the staged folder's volume) into NewFolder() under their own names by
  // renaming them, for the next commit to put in place. Nothing may be built
  // in NewFolder() beside them.
  MoveInResult MoveIn(const std::vector<std::string>& sources);

  // As MoveIn(), for the one entry `source` of the staged folder itself,
  // brought into NewFolder() under the name `name`: a layout given a new
  // name keeps its relation folder, renamed, where a copy would cost its
  // every byte. Entries built with NewEntry() may stand beside it.
  MoveInResult MoveInAs(const std::string& source, const std::string& name);

  // Puts what the last MoveIn() brought in back where it came from. True
  // when all is back; false when some stays, and then this staging folder is
  // closed and kept for the next recovery to finish.
  bool PutBack();

  // True from a successful Open until the staging folder is gone.
  bool is_open() const { return !path_.empty(); }

  // Drops the staging folder and what was built in it; entries brought in
  // by MoveIn() and not committed go back first (PutBack), and when they
  // cannot, the folder stays for the next recovery.
  void Discard();

 private:
  // Writes the MoveIn journal for `moves` (source, name in NewFolder()) and
  // renames each source in.
  MoveInResult MoveEntriesIn(const std::vector<std::pair<std::string, std::string>>& moves);

  // Makes the note in `folder` (see the top); true when it is there.
  bool WriteNote(const std::string& folder);
  // Removes the note.
  void DropNote();
  // Closes the staging folder and its note, leaving both as they are on
  // the disk for the next recovery.
  void Abandon();

  std::string folder_;
  std::string path_;
  platform::OwnerLock lock_;
  std::vector<std::string> built_;     // the names of the next commit's entries
  std::vector<std::string> moved_in_;  // the sources of the last MoveIn, until committed
  std::string note_folder_;            // where the note is ("" for none)
  std::string note_;
};

// Finishes or drops every staging folder in `folder` that no running copy
// owns, as described above; for a note, the staging folder it names first.
// The first call of a run also removes the work folders earlier runs left
// (RemoveStaleWorkFoldersOnce).
void RecoverStagings(std::string_view folder);

// The names of the entries of `folder` that belong to the layout, set or
// package `path` there: its set members that are files, its relation folder
// (or a link of that name) and its own file, in that order.
std::vector<std::string> LayoutEntryNames(std::string_view path);

}  // namespace ops

#endif  // LAYOUTDESK_OPS_STAGING_H_
