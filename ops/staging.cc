#include "ops/staging.h"

#include <algorithm>
#include <cerrno>

#include "ops/file_helpers.h"
#include "ops/related_files.h"
#include "ops/set_members.h"
#include "ops/work_folder.h"
#include "platform/code_page.h"
#include "platform/file.h"
#include "platform/file_system.h"
#include "platform/symbolic_link.h"
#include "platform/system_path_text.h"

namespace ops {

using platform::ChildPath;

namespace {

// Journal files: the first line is the kind, every further line a name;
// "replaced" lines name entries of the folder to be moved out, "new" lines
// entries of the "new" folder to be moved in.
constexpr char kJournalName[] = "journal";
constexpr char kJournalPendingName[] = "journal-new";
constexpr char kCommitKind[] = "commit";

bool Exists(const std::string& path) { return PathExists(path) || platform::IsSymbolicLink(path); }

// Moves an entry within the staged folder's volume. A folder that the
// volume's driver cannot rename whole (MoveFile says ENOTSUP) is copied and
// then deleted; the journal makes either way safe to repeat.
bool Move(const std::string& from, const std::string& to) {
  std::error_code error = platform::MoveFile(from, to);
  if (!error) return true;
  if (error.value() != ENOTSUP || !IsFolder(from) || Exists(to)) return false;
  if (CopyFolderTree(from, to, /*clear_read_only=*/false) != kCopyDone) {
    DeleteFolderTree(to);
    return false;
  }
  return DeleteFolderTree(from);
}

struct Journal {
  std::string kind;
  std::vector<std::string> replaced;
  std::vector<std::string> added;
};

// Writes the journal complete under a second name and renames it, so that a
// journal under its own name is always whole.
bool WriteJournal(const std::string& staging, const Journal& journal) {
  std::string text = journal.kind + "\n";
  for (const std::string& name : journal.replaced) text += "replaced " + name + "\n";
  for (const std::string& name : journal.added) text += "new " + name + "\n";
  std::string pending = ChildPath(staging, kJournalPendingName);
  return WriteFileBlock(pending, text.data(), text.size()) && Move(pending, ChildPath(staging, kJournalName));
}

bool ReadJournal(const std::string& staging, Journal* journal) {
  platform::File file;
  std::uint64_t size = 0;
  if (file.Open(ChildPath(staging, kJournalName), platform::File::Mode::kRead) || file.Size(&size) ||
      size > (1u << 20)) {
    return false;
  }
  std::string text(static_cast<std::size_t>(size), '\0');
  std::size_t done = 0;
  if (file.Read(text.data(), text.size(), &done) || done != text.size()) return false;
  std::size_t start = 0;
  bool first = true;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) return false;  // a journal always ends with a line end
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (first) {
      journal->kind = line;
      first = false;
    } else if (line.rfind("replaced ", 0) == 0) {
      journal->replaced.push_back(line.substr(9));
    } else if (line.rfind("new ", 0) == 0) {
      journal->added.push_back(line.substr(4));
    } else {
      return false;
    }
  }
  return journal->kind == kCommitKind;
}

std::vector<std::string> Entries(const std::string& folder) {
  std::vector<platform::FileInfo> found;
  std::vector<std::string> names;
  if (platform::FindFiles(ChildPath(folder, "*"), &found)) return names;
  for (const platform::FileInfo& entry : found) names.push_back(entry.name);
  return names;
}

// Completes the moves of a commit from wherever they stopped: an entry
// still in "new" has not gone in, so what holds its name in the folder is
// the old one; a replaced entry still in the folder has not gone out.
bool FinishCommit(const std::string& folder, const std::string& staging, const Journal& journal) {
  std::string old_folder = ChildPath(staging, "old");
  std::string new_folder = ChildPath(staging, "new");
  if (!IsFolder(old_folder) && platform::CreateFolder(old_folder)) return false;
  bool ok = true;
  for (const std::string& name : journal.replaced) {
    bool also_new = std::find(journal.added.begin(), journal.added.end(), name) != journal.added.end();
    bool pending_new = Exists(ChildPath(new_folder, name));
    if ((!also_new || pending_new) && Exists(ChildPath(folder, name)) &&
        !Exists(ChildPath(old_folder, name))) {
      ok = Move(ChildPath(folder, name), ChildPath(old_folder, name)) && ok;
    }
  }
  for (const std::string& name : journal.added) {
    if (!Exists(ChildPath(new_folder, name))) continue;
    if (Exists(ChildPath(folder, name)) && !Exists(ChildPath(old_folder, name))) {
      ok = Move(ChildPath(folder, name), ChildPath(old_folder, name)) && ok;
    }
    ok = Move(ChildPath(new_folder, name), ChildPath(folder, name)) && ok;
  }
  return ok;
}

}  // namespace

Staging::~Staging() { Discard(); }

bool Staging::Open(std::string_view folder) {
  Discard();
  std::string staging;
  if (platform::CreatePrivateFolder(folder, kStagingPrefix, &staging)) return false;
  if (!TakeFolderOwnership(staging, &lock_) || platform::CreateFolder(ChildPath(staging, "new")) ||
      platform::CreateFolder(ChildPath(staging, "old"))) {
    lock_.Release();
    DeleteFolderTree(staging);
    return false;
  }
  folder_ = std::string(folder);
  path_ = staging;
  return true;
}

std::string Staging::NewFolder() const { return path_.empty() ? std::string() : ChildPath(path_, "new"); }

bool Staging::Commit(const std::vector<std::string>& replaced) {
  bool done = CommitAndReuse(replaced);
  Discard();
  return done;
}

bool Staging::CommitAndReuse(const std::vector<std::string>& replaced) {
  if (path_.empty()) return false;
  Journal journal{kCommitKind, replaced, Entries(NewFolder())};
  if (!WriteJournal(path_, journal)) {
    Discard();
    return false;
  }
  if (!FinishCommit(folder_, path_, journal)) {
    // Undo in the other order: new entries back out, old ones back in.
    std::string old_folder = ChildPath(path_, "old");
    for (const std::string& name : journal.added) {
      if (!Exists(ChildPath(NewFolder(), name)) && Exists(ChildPath(folder_, name))) {
        Move(ChildPath(folder_, name), ChildPath(NewFolder(), name));
      }
    }
    for (const std::string& name : Entries(old_folder)) {
      if (!Exists(ChildPath(folder_, name))) Move(ChildPath(old_folder, name), ChildPath(folder_, name));
    }
    // Without its journal the folder is an uncommitted one, whatever is
    // left in it.
    platform::DeleteFile(ChildPath(path_, kJournalName));
    Discard();
    return false;
  }
  // The replaced entries go first, then the journal: a commit found again
  // with its journal is completed once more, which changes nothing when
  // every entry is in place; without one, what "new" holds next is dropped.
  std::string old_folder = ChildPath(path_, "old");
  bool emptied = Entries(old_folder).empty() ||
                 (DeleteFolderTree(old_folder) && !platform::CreateFolder(old_folder));
  if (!emptied || platform::DeleteFile(ChildPath(path_, kJournalName))) Discard();
  return true;
}

void Staging::Discard() {
  if (path_.empty()) return;
  // The lock goes first: FUSE card drivers keep a deleted file that is still
  // open under a hidden name, which would keep the folder from going.
  lock_.Release();
  DeleteFolderTree(path_);
  path_.clear();
  folder_.clear();
}

void RecoverStagings(std::string_view folder) {
  std::string base(folder);
  if (platform::EndsWithBackslash(base)) base.pop_back();
  std::vector<platform::FileInfo> entries;
  if (platform::FindFiles(ChildPath(base, std::string(kStagingPrefix) + "*"), &entries)) return;
  for (const platform::FileInfo& entry : entries) {
    std::string staging = ChildPath(base, entry.name);
    platform::OwnerLock lock;
    if (!entry.is_directory || !platform::IsOwnPlainFolder(staging) || !IsAbandonedFolder(staging, &lock)) {
      continue;
    }
    Journal journal;
    if (ReadJournal(staging, &journal)) {
      if (!FinishCommit(base, staging, journal)) continue;  // keep everything for the next attempt
    }
    lock.Release();  // see Discard
    DeleteFolderTree(staging);
  }
}

std::vector<std::string> LayoutEntryNames(std::string_view path) {
  std::vector<std::string> names;
  std::string extension = ExtensionOf(path);
  platform::UpperSingleByte(extension.data(), extension.size());
  if (extension == ".USM") {
    for (const std::string& member : SetMemberPaths(path)) {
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
