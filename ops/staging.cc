// SPDX-License-Identifier: Apache-2.0
#include "ops/staging.h"

#include <algorithm>
#include <cerrno>

#include "catalog/set_members.h"
#include "ops/file_helpers.h"
#include "ops/related_files.h"
#include "ops/work_folder.h"
#include "platform/code_page.h"
#include "platform/file.h"
#include "platform/file_system.h"
#include "platform/folder_handle.h"
#include "platform/host_path.h"
#include "platform/symbolic_link.h"
#include "platform/system_path_text.h"

namespace ops {

using platform::ChildPath;

namespace {

// Journal files: the first line is the kind, every further line a name;
// "replaced" lines name entries of the folder to be moved out, "new" lines
// entries of the "new" folder to be moved in. A MoveIn journal ("moved-in")
// has a "from" line with the system path of each entry it brings in under
// its own name, and an "into" line with the system path of the entry, a
// backslash and the name in "new" for one brought in under another; a
// note's "elsewhere" file a "staging" line with the staging folder it names,
// and the "note" file of that staging folder a "note" line naming the note.
// A folder moved as a copy (see Move) has a "copying" file while it is
// copied and a "copied" one once the copy is whole, each with a "from" and
// a "to" line.
constexpr char kJournalName[] = "journal";
constexpr char kJournalPendingName[] = "journal-new";
constexpr char kCommitKind[] = "commit";
constexpr char kMovedInName[] = "moved-in";
constexpr char kElsewhereName[] = "elsewhere";
constexpr char kNoteName[] = "note";
constexpr char kCopyingName[] = "copying";
constexpr char kCopiedName[] = "copied";

bool Exists(const std::string& path) { return PathExists(path) || platform::IsSymbolicLink(path); }

// Flushes the entries of the folder `folder` to the disk, so that a name
// given or taken there survives a power cut.
bool SyncFolder(const std::string& folder) {
  platform::FolderHandle handle;
  return handle.Open(folder).ok() && handle.Sync().ok();
}

// Writes `lines` complete under a second name, flushes them and renames the
// file to `name` in `staging`, then flushes that folder, so that a journal
// under its own name is always whole and on the disk, after a power cut too:
// the moves it names come after it.
bool WriteLines(const std::string& staging, const char* name, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  std::string pending = ChildPath(staging, kJournalPendingName);
  platform::File file;
  if (file.Open(pending, platform::File::Mode::kCreateAlways)) return false;
  std::size_t done = 0;
  bool written = !file.Write(text.data(), text.size(), &done) && done == text.size() && !file.Sync();
  written = !file.Close() && written;
  if (!written) {
    platform::DeleteFile(pending).IgnoreError();
    return false;
  }
  return platform::MoveFile(pending, ChildPath(staging, name)).ok() && SyncFolder(staging);
}

// The lines of the journal file `path`; false when it is missing, too large
// or does not end with a line end.
bool ReadLines(const std::string& path, std::vector<std::string>* lines) {
  platform::File file;
  std::uint64_t size = 0;
  if (file.Open(path, platform::File::Mode::kRead) || file.Size(&size) || size > (1u << 20)) return false;
  std::string text(static_cast<std::size_t>(size), '\0');
  std::size_t done = 0;
  if (file.Read(text.data(), text.size(), &done) || done != text.size()) return false;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) return false;
    lines->push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return true;
}

// The values of the lines of `lines` after the first that begin with
// `key` and a space; false when the first line is not `kind` or another
// line has a key of its own.
bool LinesOfKind(const std::vector<std::string>& lines, std::string_view kind,
                 std::initializer_list<std::pair<std::string_view, std::vector<std::string>*>> keys) {
  if (lines.empty() || lines[0] != kind) return false;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    bool known = false;
    for (const auto& [key, values] : keys) {
      if (lines[i].size() > key.size() && lines[i].compare(0, key.size(), key) == 0 && lines[i][key.size()] == ' ') {
        values->push_back(lines[i].substr(key.size() + 1));
        known = true;
        break;
      }
    }
    if (!known) return false;
  }
  return true;
}

// Finishes the folder move by copying that `staging` records as under way,
// if any: a copy not known whole ("copying" alone) is dropped, its source
// untouched; the source of a whole one ("copied") is deleted. Either way the
// folder is in one place only. False when that cannot be done; the record
// stays for another attempt.
bool FinishCopiedMove(const std::string& staging) {
  for (const char* kind : {kCopiedName, kCopyingName}) {
    std::string record = ChildPath(staging, kind);
    if (!Exists(record)) continue;
    std::vector<std::string> lines, from, to;
    if (!ReadLines(record, &lines) || !LinesOfKind(lines, kind, {{"from", &from}, {"to", &to}}) ||
        from.size() != 1 || to.size() != 1) {
      return false;
    }
    bool copied = kind == std::string_view(kCopiedName);
    if (!DeletePath(copied ? from.front() : to.front()).ok()) return false;
    std::string copying = ChildPath(staging, kCopyingName);
    return (!Exists(copying) || platform::DeleteFile(copying).ok()) &&
           (!copied || platform::DeleteFile(record).ok());
  }
  return true;
}

// Moves an entry within the staged folder's volume, `staging` its staging
// folder. A folder that the volume's driver cannot rename whole (MoveFile
// says ENOTSUP) is copied and then deleted, recorded in `staging` at each
// stage, so that a failure or a kill half way never leaves two partial
// copies: the next move or recovery finishes it (FinishCopiedMove).
bool Move(const std::string& staging, const std::string& from, const std::string& to) {
  if (!FinishCopiedMove(staging)) return false;
  platform::Status moved = platform::MoveFile(from, to);
  if (moved.ok()) return true;
  if (moved.error_number() != ENOTSUP || !IsFolder(from) || Exists(to)) return false;
  auto record = [&](const char* kind) {
    return WriteLines(staging, kind, {kind, "from " + from, "to " + to});
  };
  if (!record(kCopyingName)) return false;
  if (!CopyFolderTree(from, to, /*clear_read_only=*/false).ok()) {
    FinishCopiedMove(staging);
    return false;
  }
  return record(kCopiedName) && FinishCopiedMove(staging);
}

struct Journal {
  std::string kind;
  std::vector<std::string> replaced;
  std::vector<std::string> added;
};

bool WriteJournal(const std::string& staging, const Journal& journal) {
  std::vector<std::string> lines{journal.kind};
  for (const std::string& name : journal.replaced) lines.push_back("replaced " + name);
  for (const std::string& name : journal.added) lines.push_back("new " + name);
  return WriteLines(staging, kJournalName, lines);
}

bool ReadJournal(const std::string& staging, Journal* journal) {
  std::vector<std::string> lines;
  journal->kind = kCommitKind;
  return ReadLines(ChildPath(staging, kJournalName), &lines) &&
         LinesOfKind(lines, kCommitKind, {{"replaced", &journal->replaced}, {"new", &journal->added}});
}

// Moves every entry that the MoveIn journal of `staging` names and that is
// still in its "new" folder back to where it came from. True when none is
// left there; false when one cannot go back (something holds its old name,
// the journal cannot be read).
bool PutBackMovedIn(const std::string& staging) {
  std::vector<std::string> lines, sources, renamed;
  if (!ReadLines(ChildPath(staging, kMovedInName), &lines) ||
      !LinesOfKind(lines, kMovedInName, {{"from", &sources}, {"into", &renamed}})) {
    return false;
  }
  std::vector<std::pair<std::string, std::string>> moves;  // source, name in "new"
  for (const std::string& source : sources) moves.emplace_back(source, PathFileName(source, true));
  for (const std::string& into : renamed)
    moves.emplace_back(PathFolder(into), PathFileName(into, true));
  bool all = true;
  for (const auto& [source, name] : moves) {
    std::string in = ChildPath(ChildPath(staging, "new"), name);
    if (!Exists(in)) continue;
    if (Exists(source) || !platform::MoveFile(in, source).ok()) all = false;
  }
  return all;
}

// The names `journal` moves, replaced and new ones: what "old" can hold.
std::vector<std::string> JournalNames(const Journal& journal) {
  std::vector<std::string> names = journal.replaced;
  names.insert(names.end(), journal.added.begin(), journal.added.end());
  return names;
}

// True when "old" of `staging` holds any entry `journal` moves out.
bool HoldsMovedOut(const std::string& staging, const Journal& journal) {
  std::string old_folder = ChildPath(staging, "old");
  for (const std::string& name : JournalNames(journal)) {
    if (Exists(ChildPath(old_folder, name))) return true;
  }
  return false;
}

// Flushes the volume holding `folder`.
bool SyncVolume(const std::string& folder) {
  platform::FolderHandle handle;
  return handle.Open(folder).ok() && handle.SyncFileSystem().ok();
}

// Completes the moves of a commit from wherever they stopped: an entry
// still in "new" has not gone in, so what holds its name in the folder is
// the old one; a replaced entry still in the folder has not gone out.
bool FinishCommit(const std::string& folder, const std::string& staging, const Journal& journal) {
  std::string old_folder = ChildPath(staging, "old");
  std::string new_folder = ChildPath(staging, "new");
  if (!IsFolder(old_folder) && !platform::CreateFolder(old_folder).ok()) return false;
  // A replaced entry and a new one are one name in the folder whatever the
  // case of each: a replaced name taken for one not among the new ones would,
  // once its new entry is in place, take that entry out again.
  std::vector<std::string> added_keys;
  for (const std::string& name : journal.added) added_keys.push_back(platform::FoldedName(name));
  bool ok = true;
  for (const std::string& name : journal.replaced) {
    bool also_new =
        std::find(added_keys.begin(), added_keys.end(), platform::FoldedName(name)) != added_keys.end();
    bool pending_new = Exists(ChildPath(new_folder, name));
    if ((!also_new || pending_new) && Exists(ChildPath(folder, name)) &&
        !Exists(ChildPath(old_folder, name))) {
      ok = Move(staging, ChildPath(folder, name), ChildPath(old_folder, name)) && ok;
    }
  }
  for (const std::string& name : journal.added) {
    if (!Exists(ChildPath(new_folder, name))) continue;
    if (Exists(ChildPath(folder, name)) && !Exists(ChildPath(old_folder, name))) {
      ok = Move(staging, ChildPath(folder, name), ChildPath(old_folder, name)) && ok;
    }
    ok = Move(staging, ChildPath(new_folder, name), ChildPath(folder, name)) && ok;
  }
  return ok;
}

// Finishes the staging folder `staging` of `base` left by a killed run:
// true when nothing in it is needed any more. A commit journal is completed;
// without one, what MoveIn brought in goes back; what else "new" holds was
// never complete. A journal that is there but cannot be read keeps
// everything: journals are flushed before they are renamed into place, but
// a card's file system may still lose the text of one whose moves are done
// in part, and nothing then tells old entries from new ones. What a
// finished commit replaced goes only once the volume holding what replaced
// it is flushed: until then it is the only copy sure to be on the disk.
bool FinishStaging(const std::string& base, const std::string& staging) {
  if (Exists(ChildPath(staging, kJournalName))) {
    Journal journal;
    return ReadJournal(staging, &journal) && FinishCopiedMove(staging) &&
           FinishCommit(base, staging, journal) &&
           (journal.added.empty() || !HoldsMovedOut(staging, journal) || SyncVolume(base));
  }
  return !Exists(ChildPath(staging, kMovedInName)) || PutBackMovedIn(staging);
}

// The value of the single `key` line of the journal-like file `path` of
// kind `kind`; "" when there is not just one.
std::string SingleValue(const std::string& path, const char* kind, const char* key) {
  std::vector<std::string> lines, values;
  if (!ReadLines(path, &lines) || !LinesOfKind(lines, kind, {{key, &values}}) || values.size() != 1) return "";
  return values.front();
}

// Removes the staging folder `staging` that `lock` holds, and its note.
void RemoveStaging(const std::string& staging, platform::OwnerLock* lock) {
  std::string note = SingleValue(ChildPath(staging, kNoteName), kNoteName, "note");
  if (!note.empty() && Exists(note) && platform::IsOwnPlainFolder(note))
    DeleteFolderTree(note).IgnoreError();
  DeleteOwnedFolder(staging, lock);
}

}  // namespace

Staging::~Staging() { Discard(); }

platform::Status Staging::Open(std::string_view folder) {
  Discard();
  std::string staging;
  platform::Status made = MakeOwnedFolder(folder, kStagingPrefix, &staging, &lock_);
  if (!made.ok()) return made;
  // The staging folder's own name must be on the disk before any journal in
  // it names moves: without it a power cut would lose what "old" holds.
  made = MakeOwnChildFolder(staging, "new");
  if (made.ok()) made = MakeOwnChildFolder(staging, "old");
  if (made.ok() && (!SyncFolder(staging) || !SyncFolder(std::string(folder))))
    made = platform::Status::Error("syncfs", staging, EIO);
  if (!made.ok()) {
    lock_.Release();
    DeleteFolderTree(staging).IgnoreError();
    return made;
  }
  folder_ = std::string(folder);
  path_ = staging;
  return made;
}

std::string Staging::NewFolder() const { return path_.empty() ? std::string() : ChildPath(path_, "new"); }

std::string Staging::NewEntry(std::string_view name) {
  if (path_.empty()) return std::string();
  std::string key = platform::FoldedName(name);
  bool known = std::any_of(built_.begin(), built_.end(), [&](const std::string& built) {
    return platform::FoldedName(built) == key;
  });
  if (!known) built_.emplace_back(name);
  return ChildPath(NewFolder(), std::string(name));
}

bool Staging::Commit(const std::vector<std::string>& replaced) {
  bool done = CommitAndReuse(replaced);
  Discard();
  return done;
}

bool Staging::CommitAndReuse(const std::vector<std::string>& replaced) {
  if (path_.empty()) return false;
  // The journal names what was built, as it was built, never what a listing
  // of "new" finds: a listing that failed would name nothing new, and the
  // commit would put the old layout away with nothing in its place. An
  // entry named and not built is a build that did not finish; one built and
  // not named, or a listing of "new" that fails, a builder gone wrong.
  Journal journal{kCommitKind, replaced, built_};
  bool complete = true;
  for (const std::string& name : journal.added)
    complete = complete && Exists(ChildPath(NewFolder(), name));
  std::vector<platform::FolderEntry> found;
  complete = complete && platform::ListFolder(NewFolder(), &found).ok();
  for (const platform::FolderEntry& entry : found) {
    std::string key = platform::FoldedName(entry.name);
    complete = complete && std::any_of(built_.begin(), built_.end(), [&](const std::string& built) {
                 return platform::FoldedName(built) == key;
               });
  }
  if (!complete || !WriteJournal(path_, journal)) {
    Discard();
    return false;
  }
  if (!FinishCommit(folder_, path_, journal)) {
    // Undo in the other order: new entries back out, old ones back in.
    std::string old_folder = ChildPath(path_, "old");
    bool undone = true;
    for (const std::string& name : journal.added) {
      if (!Exists(ChildPath(NewFolder(), name)) && Exists(ChildPath(folder_, name))) {
        undone = Move(path_, ChildPath(folder_, name), ChildPath(NewFolder(), name)) && undone;
      }
    }
    for (const std::string& name : JournalNames(journal)) {
      if (!Exists(ChildPath(old_folder, name))) continue;
      undone = !Exists(ChildPath(folder_, name)) &&
               Move(path_, ChildPath(old_folder, name), ChildPath(folder_, name)) && undone;
    }
    // A commit that cannot be undone is finished by the next recovery, from
    // its journal, rather than lose what "old" holds.
    if (!undone) {
      Abandon();
      return false;
    }
    // Without its journal the folder is an uncommitted one, whatever is
    // left in it.
    platform::DeleteFile(ChildPath(path_, kJournalName)).IgnoreError();
    Discard();
    return false;
  }
  // The replaced entries are the only copy of the old layout on the disk
  // until what replaced them is there too: a power cut after they went but
  // before the new entries were written out would lose both. When the
  // volume cannot be flushed, the commit fails with the staging folder kept,
  // its journal and "old", for a recovery that flushes before it removes
  // them.
  std::string replaced_folder = ChildPath(path_, "old");
  bool holds_replaced = HoldsMovedOut(path_, journal);
  if (holds_replaced && !journal.added.empty() && !SyncVolume(folder_)) {
    Abandon();
    return false;
  }
  // What was brought in is in place: it needs no way back. The journal goes
  // next, then the replaced entries: a commit found again with its journal is
  // completed once more, which must find each replaced entry still in "old"
  // (else it takes an entry of that name in the folder for one not yet gone
  // out); without a journal, what "old" and "new" hold is dropped.
  bool forgotten = moved_in_.empty() || platform::DeleteFile(ChildPath(path_, kMovedInName)).ok();
  moved_in_.clear();
  built_.clear();
  forgotten = platform::DeleteFile(ChildPath(path_, kJournalName)).ok() && forgotten;
  bool emptied = !holds_replaced ||
                 (DeleteFolderTree(replaced_folder).ok() && MakeOwnChildFolder(path_, "old").ok());
  if (!forgotten || !emptied) Discard();
  return true;
}

Staging::MoveInResult Staging::MoveIn(const std::vector<std::string>& sources) {
  if (path_.empty() || sources.empty() || !moved_in_.empty()) return MoveInResult::kNotMoved;
  if (!WriteNote(PathFolder(sources.front()))) return MoveInResult::kNotMoved;
  std::vector<std::pair<std::string, std::string>> moves;
  for (const std::string& source : sources) moves.emplace_back(source, PathFileName(source, true));
  return MoveEntriesIn(moves);
}

Staging::MoveInResult Staging::MoveInAs(const std::string& source, const std::string& name) {
  // No note: the recovery of the staged folder, where the entry came from,
  // finds this staging folder itself.
  if (path_.empty() || !moved_in_.empty() ||
      platform::FoldedName(PathFolder(source)) != platform::FoldedName(folder_)) {
    return MoveInResult::kNotMoved;
  }
  return MoveEntriesIn({{source, name}});
}

Staging::MoveInResult Staging::MoveEntriesIn(
    const std::vector<std::pair<std::string, std::string>>& moves) {
  std::vector<std::string> lines{kMovedInName};
  for (const auto& [source, name] : moves) {
    lines.push_back(name == PathFileName(source, true) ? "from " + source
                                                       : "into " + ChildPath(source, name));
  }
  if (!WriteLines(path_, kMovedInName, lines)) return MoveInResult::kNotMoved;
  for (const auto& [source, name] : moves) {
    moved_in_.push_back(source);
    NewEntry(name);
  }
  for (const auto& [source, name] : moves) {
    if (!platform::MoveFile(source, ChildPath(NewFolder(), name)).ok()) {
      return PutBack() ? MoveInResult::kNotMoved : MoveInResult::kStuck;
    }
  }
  return MoveInResult::kMoved;
}

bool Staging::PutBack() {
  if (moved_in_.empty()) return true;
  if (!PutBackMovedIn(path_)) {
    Abandon();
    return false;
  }
  moved_in_.clear();
  built_.clear();
  // A journal left here names nothing that is in "new" any more; the next
  // MoveIn cannot write its own and moves nothing.
  platform::DeleteFile(ChildPath(path_, kMovedInName)).IgnoreError();
  return true;
}

void Staging::Discard() {
  if (!PutBack()) return;  // abandoned: kept for the next recovery
  DropNote();
  if (path_.empty()) return;
  DeleteOwnedFolder(path_, &lock_);
  path_.clear();
  folder_.clear();
  built_.clear();
}

bool Staging::WriteNote(const std::string& folder) {
  if (!note_.empty() && note_folder_ == folder) return true;
  DropNote();
  // The note has this folder's name, and this folder names it before it is
  // made: a recovery of either finds the other, even a note killed half made.
  std::string note = ChildPath(folder, PathFileName(path_, true));
  if (!WriteLines(path_, kNoteName, {kNoteName, "note " + note})) return false;
  if (!MakeOwnChildFolder(folder, PathFileName(note, true)).ok()) {
    platform::DeleteFile(ChildPath(path_, kNoteName)).IgnoreError();
    return false;
  }
  note_folder_ = folder;
  note_ = note;
  if (!WriteLines(note, kElsewhereName, {kElsewhereName, "staging " + path_}) ||
      !SyncFolder(folder)) {
    DropNote();
    return false;
  }
  return true;
}

void Staging::DropNote() {
  if (note_.empty()) return;
  DeleteFolderTree(note_).IgnoreError();
  if (!path_.empty()) platform::DeleteFile(ChildPath(path_, kNoteName)).IgnoreError();
  note_.clear();
  note_folder_.clear();
}

void Staging::Abandon() {
  lock_.Release();
  path_.clear();
  folder_.clear();
  moved_in_.clear();
  built_.clear();
  note_.clear();
  note_folder_.clear();
}

void RecoverStagings(std::string_view folder) {
  RemoveStaleWorkFoldersOnce();
  std::string base(folder);
  if (platform::EndsWithBackslash(base)) base.pop_back();
  // Recovery takes the lock the commands take (command_folders.h): a folder
  // another command works in is that command's to change. A folder that
  // keeps no locks is recovered all the same.
  platform::FolderLock folder_lock;
  bool held = false;
  if (!folder_lock.TryAcquire(base, &held) && !held) return;
  std::vector<platform::FileInfo> entries;
  if (!platform::FindFiles(ChildPath(base, std::string(kStagingPrefix) + "*"), &entries).ok())
    return;
  for (const platform::FileInfo& entry : entries) {
    std::string staging = ChildPath(base, entry.name);
    if (!entry.is_directory || !platform::IsOwnPlainFolder(staging)) continue;
    std::string other = SingleValue(ChildPath(staging, kElsewhereName), kElsewhereName, "staging");
    platform::OwnerLock lock;
    if (!other.empty() && PathFileName(other, true) == entry.name) {
      // A note lives as long as the staging folder it names: that one goes
      // first (unless its owner still works in it), taking the note along.
      platform::FolderLock other_lock;
      bool other_held = false;
      if (!other_lock.TryAcquire(PathFolder(other), &other_held) && !other_held) continue;
      if (!Exists(other)) {
        DeleteFolderTree(staging).IgnoreError();
      } else if (platform::IsOwnPlainFolder(other) && IsAbandonedFolder(other, &lock) &&
                 FinishStaging(PathFolder(other), other)) {
        RemoveStaging(other, &lock);
      }
    } else if (IsAbandonedFolder(staging, &lock)) {
      if (FinishStaging(base, staging)) RemoveStaging(staging, &lock);
      // else everything stays for the next attempt
    } else {
      // Emptied by a run killed before it removed the folder itself, or a
      // note killed before it named its staging folder: nothing in it is
      // needed (one with anything in it, a running owner's, stays).
      platform::RemoveFolder(staging).IgnoreError();
    }
  }
}

std::vector<std::string> LayoutEntryNames(std::string_view path) {
  std::vector<std::string> names;
  std::string extension = ExtensionOf(path);
  platform::UpperSingleByte(extension.data(), extension.size());
  if (extension == ".USM") {
    for (const std::string& member : catalog::SetMemberPaths(path)) {
      if (IsFile(member)) names.push_back(PathFileName(member, true));
    }
  }
  if (extension == ".USD" || extension == ".USM") {
    std::string folder = RelationFolderOf(path);
    if (Exists(folder)) names.push_back(PathFileName(folder, true));
  }
  if (Exists(std::string(path))) names.push_back(PathFileName(path, true));
  return names;
}

}  // namespace ops
