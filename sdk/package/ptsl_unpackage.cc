// SPDX-License-Identifier: Apache-2.0
#include "sdk/package/ptsl_unpackage.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <thread>
#include <utility>

#include "platform/file.h"
#include "platform/host_path.h"
#include "platform/system_path_text.h"
#include "sdk/library/tsl_error.h"
#include "sdk/library/tsl_path.h"
#include "sdk/package/ptsl_format.h"
#include "sdk/package/ptsl_names.h"
#include "sdk/package/ptsl_package_info.h"
#include "sdk/package/ptsl_unpack_analize.h"

namespace tsl {

namespace {

using Kind = platform::FolderHandle::Kind;

// A name that the host would read as more than one plain name: a separator of
// either system, or a drive.
bool HasPathSyntax(std::string_view part) {
  return part.find('/') != std::string_view::npos || part.find(':') != std::string_view::npos ||
         package_names::LastBackslash(part) != std::string_view::npos;
}

std::string_view Text(const char (&field)[kEntryTextSize]) { return {field, strnlen(field, sizeof field)}; }

std::string JoinKey(const std::string& key, std::string_view part) {
  return key.empty() ? std::string(part) : key + '/' + std::string(part);
}

// Calls `visit` with each folder name of `chain` (names joined by '/'), in
// order.
template <typename Visit>
void ForEachPart(std::string_view chain, Visit visit) {
  for (std::size_t start = 0; start < chain.size();) {
    const std::size_t end = std::min(chain.find('/', start), chain.size());
    visit(chain.substr(start, end - start));
    start = end + 1;
  }
}

std::size_t Depth(std::string_view chain) {
  return chain.empty() ? 0 : 1 + static_cast<std::size_t>(std::count(chain.begin(), chain.end(), '/'));
}

// The chain of the folder a created folder `made` is in, and its name.
std::pair<std::string_view, std::string_view> SplitLast(std::string_view made) {
  const std::size_t cut = made.rfind('/');
  if (cut == std::string_view::npos) return {std::string_view(), made};
  return {made.substr(0, cut), made.substr(cut + 1)};
}

// Large files are copied on threads of their own, a few at once: copying is
// most of what an unpack of large pictures does, and one thread copies no
// faster than one core moves memory. Small files stay with the caller: the
// host serves a process of one thread faster where it opens and closes
// thousands of files.
class LargeCopies {
 public:
  static constexpr std::uint32_t kLargeFrom = 4u << 20;

  explicit LargeCopies(const PTSLPackageInfo& reader) : reader_(reader) {}
  LargeCopies(const LargeCopies&) = delete;
  LargeCopies& operator=(const LargeCopies&) = delete;
  ~LargeCopies() {
    for (std::unique_ptr<Copy>& copy : running_) copy->thread.join();
  }

  // Starts copying the entry of `size` bytes at `offset` to `out`, which
  // must stay put until Finish; waits first for the oldest copy when as many
  // as may run at once are running.
  void Start(std::uint32_t offset, std::uint32_t size, platform::File* out) {
    if (running_.size() == kMostAtOnce) Join();
    auto copy = std::make_unique<Copy>();
    Copy* raw = copy.get();
    running_.push_back(std::move(copy));
    raw->thread = std::thread([this, raw, offset, size, out] {
      try {
        std::unique_ptr<unsigned char[]> block(new unsigned char[package_format::kCopyBlockSize]);
        reader_.CopyEntryDirect(offset, size, out, block.get(), package_format::kCopyBlockSize);
      } catch (...) {
        raw->failure = std::current_exception();
      }
    });
  }

  // Waits for every copy; raises what the first to fail raised.
  void Finish() {
    while (!running_.empty()) Join();
    if (std::exception_ptr failure = std::exchange(failure_, nullptr)) std::rethrow_exception(failure);
  }

 private:
  static constexpr std::size_t kMostAtOnce = 3;

  struct Copy {
    std::thread thread;
    std::exception_ptr failure;
  };

  // Oldest first, so that the failure kept is the first in starting order.
  void Join() {
    running_.front()->thread.join();
    if (!failure_) failure_ = running_.front()->failure;
    running_.erase(running_.begin());
  }

  const PTSLPackageInfo& reader_;
  std::vector<std::unique_ptr<Copy>> running_;
  std::exception_ptr failure_;
};

}  // namespace

// One file to write: the folders it goes in below the destination (an index
// into chains_) and where its bytes are. Every file of a package has one for
// the whole unpack: the name is held in place (a packed name is short), and
// folded only where it is compared.
struct PTSLUnpackage::Target {
  std::uint32_t chain;
  std::uint32_t offset;
  std::uint32_t size;
  char name[package_format::kNameFieldSize];  // as the layout writes it, zero-terminated
  bool placed;  // put under its name by this unpack

  std::string_view Name() const { return {name, strnlen(name, sizeof name)}; }
};

// What this unpack knows of one folder below (or at) the destination.
struct PTSLUnpackage::Folder {
  struct Known {
    std::string name;  // as stored
    Kind kind;
    bool ours;  // made by this unpack
  };
  // Folded name -> entry, so that names are compared as the lookup of paths
  // compares them.
  using Index = std::unordered_map<std::string, Known>;

  // The entry of folded name `folded`, or null.
  const Known* Find(const std::string& folded) const {
    if (!entries) return nullptr;
    auto it = entries->find(folded);
    return it == entries->end() ? nullptr : &it->second;
  }
  Index& Entries() {
    if (!entries) entries = std::make_unique<Index>();
    return *entries;
  }

  bool listed = false;
  bool identified = false;
  // Which folder it is, once opened.
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  // Made at the first entry: most folders an unpack makes hold none but
  // files, which the index does not need (planning told them apart).
  std::unique_ptr<Index> entries;
  std::uint32_t final_mode = 0;  // for a folder this unpack made
  // Open from the unpack's start for the destination; for a folder below it,
  // while files written into it wait for their names (or until the open
  // budget is spent).
  platform::FolderHandle handle;
};

// A file written, to be put in place: without a name and still open in
// `folder`, or under a temporary name.
struct PTSLUnpackage::Pending {
  std::uint32_t target;     // index into targets_
  std::uint32_t temporary;  // named: its number (FolderHandle::TemporaryName); else index into open_files_
  Folder* folder;           // where a nameless file goes; null for a named one
};

PTSLUnpackage::PTSLUnpackage() = default;
PTSLUnpackage::~PTSLUnpackage() = default;

void PTSLUnpackage::Unpack(std::string_view package, std::string_view destination, std::int32_t* warning) {
  targets_.clear();
  chains_.clear();
  stored_chains_.clear();
  folders_.clear();
  pending_.clear();
  open_files_.clear();
  placed_ = 0;
  held_ = 0;
  anonymous_ = true;
  opened_.clear();
  created_folders_.clear();
  closed_folders_.clear();
  left_behind_.clear();
  if (warning != nullptr) *warning = kOk;
  root_ = &Node("");
  if (std::error_code error = root_->handle.Open(destination).code()) {
    Raise(error == std::errc::no_such_file_or_directory ? kErrNoDestination : kErrFile);
  }
  destination_.assign(destination);

  PTSLUnpackAnalize analyser;
  PlanAll(package, &analyser);

  try {
    WriteAll(analyser.reader(), warning);
    Place(analyser.reader(), warning);
    RestoreModes();
    Flush();
  } catch (...) {
    RollBack();
    throw;
  }
  pending_.clear();
  open_files_.clear();
  created_folders_.clear();
  closed_folders_.clear();
  opened_.clear();
  folders_.clear();
  root_ = nullptr;
}

// Every entry is planned and checked before the first byte is written, so a
// hostile entry anywhere in the package leaves the destination untouched.
// The layouts' records are not kept, only what writing needs; and thousands
// of layouts name a few thousand folders, so each chain of folders is kept
// once. What planning alone needs is gone when it returns.
void PTSLUnpackage::PlanAll(std::string_view package, PTSLUnpackAnalize* analyser) {
  // Layout documents are written first, all in one folder: they are kept
  // apart while the related files are planned, and put in front at the end.
  std::vector<Target> documents;
  std::unordered_map<std::string, std::uint32_t> chain_index;
  std::vector<const std::string*> chain_keys;
  std::vector<std::size_t> chain_lengths;  // of the system path of each chain's folder
  // A layout's related files are mostly in one folder: its text is split and
  // looked up once for all of them.
  std::string last_folder;
  std::uint32_t last_chain = 0;
  bool folder_known = false;
  auto plan = [&](const PTSLEntryRecord& entry, std::vector<Target>* into) {
    // Absent entries are skipped; present empty files are written.
    if (IsAbsentEntry(entry)) return;
    std::string_view name = Text(entry.name);
    // Every name was found among the packed ones, which fit their field.
    if (name.empty() || name.size() > package_format::kMaxNameLength || name == "." || name == ".." ||
        HasPathSyntax(name) || platform::FolderHandle::IsTemporaryName(name)) {
      Raise(kErrFormat);
    }
    std::string_view folder = Text(entry.folder);
    if (!folder_known || folder != last_folder) {
      std::vector<std::string> folders;
      PlanFolder(folder, &folders);
      std::string key;
      for (const std::string& part : folders) key = JoinKey(key, platform::FoldedName(part));
      auto [it, added] = chain_index.try_emplace(std::move(key), static_cast<std::uint32_t>(chains_.size()));
      if (added) {
        std::size_t length = destination_.size();
        if (length > 0 && package_names::LastBackslash(destination_) == length - 1) --length;
        std::string chain;
        for (const std::string& part : folders) {
          length += 1 + part.size();
          chain = JoinKey(chain, part);
        }
        chain_lengths.push_back(length);
        chains_.push_back(std::move(chain));
        chain_keys.push_back(&it->first);
      }
      last_folder.assign(folder);
      last_chain = it->second;
      folder_known = true;
    }
    // The system path of every file must fit a path record.
    if (chain_lengths[last_chain] + 1 + name.size() > kMaxPathLength) Raise(kErrFile);
    Target& target = into->emplace_back(Target{last_chain, entry.offset, entry.size, {}, false});
    std::memcpy(target.name, name.data(), name.size());
  };
  // The layout set document and camera thumbnail go first; they are known
  // before the first layout is read.
  bool set_planned = false;
  auto plan_set = [&] {
    if (set_planned) return;
    set_planned = true;
    // About one file to write per packed file: room for them at once.
    const PTSLPackageInfo& reader = analyser->reader();
    std::size_t files = 0;
    for (int group = 0; group < package_format::kGroupCount; ++group) files += reader.FileCount(group);
    targets_.reserve(files + 2);
    documents.reserve(reader.FileCount(package_format::kLayoutGroup) + 2);
    if (analyser->HasSetDocument()) plan(analyser->set_document_entry(), &documents);
    if (analyser->HasCameraThumbnail()) plan(analyser->camera_thumbnail_entry(), &documents);
  };
  analyser->Open(package, [&](const PTSLLayoutFileInfo& layout) {
    plan_set();
    plan(layout.layout, &documents);
    plan(layout.thumbnail, &targets_);
    plan(layout.sound, &targets_);
    for (const PTSLEntryRecord& picture : layout.pictures) plan(picture, &targets_);
  });
  plan_set();
  targets_.insert(targets_.begin(), documents.begin(), documents.end());
  documents = std::vector<Target>();

  // Two layouts sharing a file name it twice: it is written once. Two
  // different files that the file system would take for one name cannot both
  // be unpacked, and neither may pass for a file that existed before. A
  // package finds its files by name alone, so a name is nearly always in one
  // folder only: files are told apart by name first, by folder and name
  // where one name goes into several folders. The first file kept of each
  // folded name is found through an open-addressed table of its index in
  // targets_ (plus one; 0 for a free slot): four bytes a slot, not a string.
  std::size_t slots = 16;
  while (slots < 2 * targets_.size()) slots *= 2;
  std::vector<std::uint32_t> first_of_name(slots, 0);
  std::unordered_map<std::string, std::pair<std::uint32_t, std::uint32_t>> in_other_folders;
  std::size_t kept = 0;
  for (std::size_t t = 0; t < targets_.size(); ++t) {
    const Target target = targets_[t];
    const std::pair<std::uint32_t, std::uint32_t> where(target.offset, target.size);
    const std::string folded = platform::FoldedName(target.Name());
    std::size_t at = std::hash<std::string>{}(folded) & (slots - 1);
    while (first_of_name[at] != 0 && platform::FoldedName(targets_[first_of_name[at] - 1].Name()) != folded) {
      at = (at + 1) & (slots - 1);
    }
    if (first_of_name[at] == 0) {
      first_of_name[at] = static_cast<std::uint32_t>(kept + 1);
    } else {
      const Target& seen = targets_[first_of_name[at] - 1];
      if (seen.chain == target.chain) {
        if (where != std::make_pair(seen.offset, seen.size)) Raise(kErrNameClash);
        continue;
      }
      auto [other, new_there] = in_other_folders.try_emplace(JoinKey(*chain_keys[target.chain], folded), where);
      if (!new_there && other->second != where) Raise(kErrNameClash);
      if (!new_there) continue;
    }
    targets_[kept++] = target;
  }
  targets_.resize(kept);
  stored_chains_.resize(chains_.size());
}

// Applies "." and ".." to an entry's folder as folder resolution does, but
// refuses, instead of resolving, everything that leaves the destination: a
// drive, a leading backslash, or a ".." with nothing left to climb out of.
void PTSLUnpackage::PlanFolder(std::string_view folder, std::vector<std::string>* folders) const {
  folders->clear();
  if (!folder.empty() && folder.front() == '\\') Raise(kErrFormat);
  if (folder.empty()) return;
  for (std::string_view part : package_names::SplitAtBackslashes(folder)) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (folders->empty()) Raise(kErrFormat);
      folders->pop_back();
      continue;
    }
    if (HasPathSyntax(part) || platform::FolderHandle::IsTemporaryName(part)) Raise(kErrFormat);
    folders->emplace_back(part);
  }
}

PTSLUnpackage::Folder& PTSLUnpackage::Node(const std::string& key, const std::string** held_key) {
  auto node = folders_.try_emplace(key).first;
  if (!node->second) node->second = std::make_unique<Folder>();
  if (held_key != nullptr) *held_key = &node->first;
  return *node->second;
}

// The index of the folder `node`, which is open; read the first time it is
// asked for. Temporaries left by an unpack that was killed are removed on the
// way; those of a running one are kept (and stand in no file's way).
PTSLUnpackage::Folder& PTSLUnpackage::Listed(Folder& node) {
  if (node.listed) return node;
  platform::FolderHandle& handle = node.handle;
  std::vector<platform::FolderHandle::Entry> entries;
  if (!handle.List(&entries).ok()) Raise(kErrFile);
  for (platform::FolderHandle::Entry& entry : entries) {
    if (platform::FolderHandle::IsTemporaryName(entry.name)) {
      handle.RemoveStaleTemporary(entry.name);
      continue;
    }
    // Of several names equal without regard to case, a path names the first
    // in byte order.
    auto [it, added] = node.Entries().try_emplace(platform::FoldedName(entry.name));
    if (added || entry.name < it->second.name) it->second = Folder::Known{std::move(entry.name), entry.kind, false};
  }
  node.listed = true;
  return node;
}

// Opens the folders `chain` below the destination one from the other, never
// through a link, creating those missing when `create`; `*stored` (when
// given) gets the chain as stored. Folders stay open in their index until
// Place lets them go; one opened again must be the one opened before under
// that name (not one swapped in since), else the unpack fails.
PTSLUnpackage::Folder& PTSLUnpackage::Reach(std::string_view chain, bool create, std::string* stored) {
  Folder* current = root_;
  std::string key;  // the chain as stored, so far
  ForEachPart(chain, [&](std::string_view part) {
    Folder& parent = Listed(*current);
    const std::string folded = platform::FoldedName(part);
    const Folder::Known* known = parent.Find(folded);
    if (known == nullptr) {
      if (!create) Raise(kErrFile);
      platform::FolderHandle made;
      platform::FileIdentity identity;
      if (!current->handle.CreateChild(part, &made, &identity).ok()) Raise(kErrFile);
      parent.Entries().emplace(folded, Folder::Known{std::string(part), Kind::kFolder, true});
      key = JoinKey(key, part);
      const std::string* held_key = nullptr;
      Folder& child = Node(key, &held_key);
      created_folders_.push_back(held_key);
      if ((identity.mode & 0700) != 0700) closed_folders_.push_back(created_folders_.size() - 1);
      child.listed = true;  // new, so empty
      child.final_mode = identity.mode;
      child.device = identity.device;
      child.inode = identity.inode;
      child.identified = true;
      child.handle = std::move(made);
      opened_.push_back(&child);
      ++held_;
      current = &child;
      return;
    }
    if (known->kind != Kind::kFolder) Raise(kErrFile);  // a file or a link where a folder goes
    const std::string& name = known->name;
    key = JoinKey(key, name);
    Folder& child = Node(key);
    if (!child.handle.IsOpen()) {
      if (!current->handle.OpenChild(name, &child.handle).ok()) Raise(kErrFile);
      opened_.push_back(&child);
      ++held_;
      platform::FileIdentity identity;
      if (!child.handle.Identify(&identity).ok()) Raise(kErrFile);
      if (child.identified && (child.device != identity.device || child.inode != identity.inode)) Raise(kErrFile);
      child.device = identity.device;
      child.inode = identity.inode;
      child.identified = true;
    }
    current = &child;
  });
  if (stored != nullptr) *stored = std::move(key);
  return *current;
}

void PTSLUnpackage::WriteAll(const PTSLPackageInfo& reader, std::int32_t* warning) {
  std::unique_ptr<unsigned char[]> block(new unsigned char[package_format::kCopyBlockSize]);
  const std::size_t budget = platform::FolderHandle::OpenBudget();
  // Never grow: no more files wait for their names at once than the budget
  // allows (and open_files_ must not move while the copies write into it).
  pending_.reserve(std::min(targets_.size(), budget));
  open_files_.reserve(std::min(targets_.size(), budget));
  LargeCopies large(reader);
  // Files of one folder come one after the other (a layout's related files,
  // every layout document): the folder reached last is used again as it is.
  std::uint32_t last_chain = 0;
  Folder* node = nullptr;
  for (std::size_t t = 0; t < targets_.size(); ++t) {
    const Target& target = targets_[t];
    // The nameless files must stay open, and their folders, until they are
    // linked in: when no more may be opened (or as many files wait as
    // nameless ones could), those written so far are put in place first.
    if (held_ + Depth(chains_[target.chain]) + 1 > budget || pending_.size() == budget) {
      large.Finish();
      Place(reader, warning);
      node = nullptr;
    }
    if (node == nullptr || target.chain != last_chain) {
      node = &Reach(chains_[target.chain], true, &stored_chains_[target.chain]);
      Listed(*node);
      last_chain = target.chain;
    }
    // A folder this unpack made has nothing in its index but the folders
    // made in it.
    const Folder::Known* found = node->entries == nullptr ? nullptr : node->Find(platform::FoldedName(target.Name()));
    if (found != nullptr) {
      // A folder in the file's place is no kept file: the unpacked layout
      // would go without it while the warning told the user it was there.
      if (found->kind == Kind::kFolder) Raise(kErrFile);
      if (warning != nullptr) *warning = kWarnFilesKept;
      continue;
    }
    // The file needs no entry in the index: planning left no second file of
    // that name, and a folder asked for there later fails to be made.
    // Planning found the entry by its name; its place is not looked up again.
    auto copy = [&](platform::File* out) {
      reader.CopyEntry(target.offset, target.size, out, block.get(), package_format::kCopyBlockSize);
    };
    platform::File out;
    if (anonymous_ && !node->handle.CreateAnonymous(&out).ok())
      anonymous_ = false;  // not on this file system
    if (anonymous_) {
      pending_.push_back(Pending{static_cast<std::uint32_t>(t), static_cast<std::uint32_t>(open_files_.size()), node});
      open_files_.push_back(std::move(out));
      ++held_;
      // Failing, it vanishes as the roll-back closes it.
      if (target.size >= LargeCopies::kLargeFrom) {
        large.Start(target.offset, target.size, &open_files_.back());
      } else {
        copy(&open_files_.back());
      }
      continue;
    }
    std::uint32_t temporary = 0;
    if (!node->handle.CreateTemporary(&out, &temporary).ok()) Raise(kErrFile);
    pending_.push_back(Pending{static_cast<std::uint32_t>(t), temporary, nullptr});
    copy(&out);
    if (out.Close()) Raise(kErrFile);
  }
  large.Finish();
}

// Puts every file written since the last call in place, once the package is
// known to be the one opened and the files are on the disk; then lets go of
// every folder but the destination.
void PTSLUnpackage::Place(const PTSLPackageInfo& reader, std::int32_t* warning) {
  if (placed_ < pending_.size()) {
    // The files came from the package that was opened; if the path names
    // another file now, or that one changed size, they may be a mixture.
    reader.CheckUnchanged();
    Flush();
  }
  std::uint32_t last_chain = 0;
  Folder* node = nullptr;
  for (; placed_ < pending_.size(); ++placed_) {
    const Pending& pending = pending_[placed_];
    Target& target = targets_[pending.target];
    const std::string name(target.Name());
    std::error_code error;
    if (pending.folder != nullptr) {
      platform::File& file = open_files_[pending.temporary];
      error = pending.folder->handle.LinkAnonymous(file, name).code();
      if (!error) target.placed = true;
      // A nameless file that is closed is gone.
      std::error_code closed = file.Close();
      if (!error && closed) Raise(kErrFile);
    } else {
      if (node == nullptr || target.chain != last_chain) {
        node = &Reach(stored_chains_[target.chain], false, nullptr);
        last_chain = target.chain;
      }
      const std::string temporary = platform::FolderHandle::TemporaryName(pending.temporary);
      error = node->handle.RenameNoReplace(temporary, name).code();
      if (error == std::errc::file_exists) {
        if (!node->handle.RemoveFile(temporary).ok()) Raise(kErrFile);
      } else if (!error) {
        target.placed = true;
      }
    }
    if (error == std::errc::file_exists) {
      // It appeared since the folder was read: kept like any other.
      if (warning != nullptr) *warning = kWarnFilesKept;
      continue;
    }
    if (error) Raise(kErrFile);
  }
  pending_.clear();
  placed_ = 0;
  open_files_.clear();
  for (Folder* folder : opened_) folder->handle = platform::FolderHandle();
  opened_.clear();
  held_ = 0;
}

// Folders the umask made closed to their owner were opened up to be filled.
void PTSLUnpackage::RestoreModes() {
  for (std::size_t index : closed_folders_) {
    const std::string& made = *created_folders_[index];
    const std::uint32_t mode = Node(made).final_mode;
    const auto [parent, name] = SplitLast(made);
    if (!Reach(parent, false, nullptr).handle.SetMode(name, mode).ok()) Raise(kErrFile);
  }
}

// Puts what was written on the disk: once for all files, which is far cheaper
// than once per file and, done before any file gets its name, means that no
// name ever stands for a file whose bytes a power cut could take.
void PTSLUnpackage::Flush() {
  if (!root_->handle.SyncFileSystem().ok()) Raise(kErrFile);
}

// Removes, newest first, every file and folder this unpack created, whatever
// its permissions; what cannot be removed is listed in left_behind_.
void PTSLUnpackage::RollBack() {
  auto remove = [&](std::string_view chain, std::string_view name, bool folder) {
    bool gone = ReturnCode([&] {
                  platform::FolderHandle& parent = Reach(chain, false, nullptr).handle;
                  std::error_code error =
                      (folder ? parent.RemoveFolder(name) : parent.RemoveFile(name)).code();
                  if (error && error != std::errc::no_such_file_or_directory) Raise(kErrFile);
                }) == kOk;
    if (!gone) left_behind_.push_back(Display(chain, name));
  };
  open_files_.clear();  // files without a name are gone once closed
  // Those written under a temporary name and not renamed yet are the last
  // written; then every file placed, newest first.
  for (std::size_t i = pending_.size(); i > placed_; --i) {
    const Pending& pending = pending_[i - 1];
    if (pending.folder != nullptr) continue;
    remove(stored_chains_[targets_[pending.target].chain], platform::FolderHandle::TemporaryName(pending.temporary),
           false);
  }
  for (auto it = targets_.rbegin(); it != targets_.rend(); ++it) {
    if (it->placed) remove(stored_chains_[it->chain], it->Name(), false);
  }
  for (auto it = created_folders_.rbegin(); it != created_folders_.rend(); ++it) {
    const auto [parent, name] = SplitLast(**it);
    remove(parent, name, true);
  }
  pending_.clear();
  open_files_.clear();
  created_folders_.clear();
  closed_folders_.clear();
  opened_.clear();
  folders_.clear();
  root_ = nullptr;
}

std::string PTSLUnpackage::Display(std::string_view chain, std::string_view name) const {
  std::string path = destination_;
  ForEachPart(chain, [&](std::string_view part) { path = platform::ChildPath(path, part); });
  return platform::ChildPath(path, name);
}

}  // namespace tsl
