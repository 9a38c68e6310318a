// SPDX-License-Identifier: Apache-2.0
#include "platform/lookup_cache.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <iterator>
#include <memory>

#include "platform/code_page.h"
#include "platform/host_names.h"
#include "platform/io_counters.h"
#include "platform/lookup_scope.h"

namespace platform {

namespace internal {

namespace {

// Names asked of a folder one at a time before it is read whole: a few
// stat calls are cheaper than reading a large folder, many are not.
constexpr int kProbesBeforeListing = 8;

// Null while no LookupScope is open on this thread; threads share no entries.
thread_local LookupCache* active_cache = nullptr;

// Both view `host_path`: a note of each file an unpack makes asks for them.
std::string_view DirName(std::string_view host_path) {
  // "/u/a" gives "/u", "/a" gives "/", and a bare "a" gives ".".
  std::size_t slash = host_path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  return host_path.substr(0, slash);
}

std::string_view BaseName(std::string_view host_path) {
  std::size_t slash = host_path.rfind('/');
  return slash == std::string_view::npos ? host_path : host_path.substr(slash + 1);
}

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

}  // namespace

LookupCache* ActiveLookupCache() { return active_cache; }

// by_path_ points into the nodes of folders_, which a std::map leaves in place when other entries
// come and go, so the returned reference holds until this very entry is erased.
LookupCache::Folder& LookupCache::EntryOf(const std::string& folder) {
  if (auto found = by_path_.find(folder); found != by_path_.end()) return *found->second;
  auto entry = folders_.try_emplace(folder).first;
  try {
    by_path_.emplace(entry->first, &entry->second);
  } catch (...) {
    folders_.erase(entry);  // not indexed: not kept either
    throw;
  }
  return entry->second;
}

// The index goes first: its key is read from the node that the second erase destroys.
void LookupCache::EraseFolder(std::map<std::string, Folder>::iterator entry) {
  by_path_.erase(entry->first);
  folders_.erase(entry);
}

void LookupCache::ClearFolders() {
  by_path_.clear();
  folders_.clear();
}

// Must run once for each name newly put in the listing, or the count drifts from the names. With
// "a.usd" and "A.usd" the shared fold has count 2 and first "A.usd", the lower in byte order.
void LookupCache::AddFolded(Listing* listing, const std::string& name) {
  Listing::Fold& fold = listing->by_fold[FoldedHostName(name)];
  if (fold.count++ == 0 || name < fold.first) fold.first = name;
}

bool LookupCache::List(const std::string& folder) {
  CountListing();
  std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
  if (!dir) return false;
  std::vector<std::string> names;
  bool may_hold_links = false;
  // A listing cut short by a failure would answer "missing" for the names
  // it never reached: only a whole one is kept.
  for (;;) {
    errno = 0;
    dirent* found = readdir(dir.get());
    if (found == nullptr) {
      if (errno != 0) return false;
      break;
    }
    std::string_view name(found->d_name);
    if (name == "." || name == "..") continue;
    if (found->d_type == DT_LNK || found->d_type == DT_UNKNOWN) may_hold_links = true;
    names.emplace_back(name);
  }
  TakeListing(folder, names, may_hold_links);
  return true;
}

void LookupCache::TakeListing(const std::string& folder, const std::vector<std::string>& names,
                              bool may_hold_links) {
  auto listing = std::make_unique<Listing>();
  listing->names.reserve(names.size());
  for (const std::string& name : names) {
    // A name given twice is folded once, so the fold counts match the set.
    if (listing->names.insert(name).second) AddFolded(listing.get(), name);
  }
  Folder& entry = EntryOf(folder);
  entry.listing = std::move(listing);
  // The listing answers for these names from now on.
  entry.confirmed.clear();
  recent_.known = false;
  if (may_hold_links) saw_link_ = true;
}

// An exact match wins over a case variant. With "Spring" listed, asking for "SPRING" on a
// case-sensitive host fails the lstat, so *stored becomes "Spring" and the result is kStored;
// *stored is written in that case only. The outcome is kept in variants, so each spelling costs
// one stat call until Forget drops it.
LookupCache::Found LookupCache::FromListing(const std::string& folder, Listing& listing,
                                            std::string_view name, std::string* stored) {
  const std::string key(name);
  if (listing.names.count(key) != 0) return Found::kAsWritten;
  auto fold = listing.by_fold.find(FoldedHostName(name));
  if (fold == listing.by_fold.end()) return Found::kMissing;
  auto known = listing.variants.find(key);
  if (known == listing.variants.end()) {
    // A file system that ignores case opens the name as written; the
    // uncached lookup then keeps it as written, and so does this one.
    struct stat st;
    CountStat();
    const bool opens = lstat(JoinHost(folder, name).c_str(), &st) == 0;
    known = listing.variants.emplace(key, opens ? key : fold->second.first).first;
  }
  if (known->second == key) return Found::kAsWritten;
  *stored = known->second;
  return Found::kStored;
}

LookupCache::Found LookupCache::Lookup(const std::string& folder, std::string_view name,
                                       std::string* stored) {
  Folder& entry = EntryOf(folder);
  if (entry.listing) return FromListing(folder, *entry.listing, name, stored);
  for (const std::string& confirmed : entry.confirmed) {
    if (confirmed == name) return Found::kAsWritten;
  }
  // Repeats of a confirmed name returned above and are not counted: eight other requests may go to
  // lstat, the ninth reads the folder. If the listing fails, the single probe below still answers.
  if (++entry.probes > kProbesBeforeListing && List(folder)) {
    return FromListing(folder, *entry.listing, name, stored);
  }
  struct stat st;
  CountStat();
  if (lstat(JoinHost(folder, name).c_str(), &st) == 0) {
    if (S_ISLNK(st.st_mode)) saw_link_ = true;
    if (entry.confirmed.empty()) entry.confirmed.reserve(kProbesBeforeListing);
    entry.confirmed.emplace_back(name);
    return Found::kAsWritten;
  }
  // Only ENOENT says that the name is absent as written, so that a case variant is worth a
  // listing; other errors end the lookup as missing.
  if (errno != ENOENT || !List(folder)) return Found::kMissing;
  return FromListing(folder, *entry.listing, name, stored);
}

// Unlike Lookup, this lists the folder at once and never probes a name. A name without a match, or
// in a folder that cannot be read, comes back as given.
std::string LookupCache::StoredName(const std::string& folder, std::string_view name) {
  Folder& entry = EntryOf(folder);
  if (!entry.listing && !List(folder)) return std::string(name);
  const Listing& listing = *entry.listing;
  if (listing.names.count(std::string(name)) != 0) return std::string(name);
  auto fold = listing.by_fold.find(FoldedHostName(name));
  return fold == listing.by_fold.end() ? std::string(name) : fold->second.first;
}

// Works by fold, not by exact name, since creating or removing "a.usd" can change the answer for
// "A.USD" too. The listing's names and fold counts are left to the caller.
void LookupCache::Forget(Folder& entry, std::string_view name) {
  const std::string fold = FoldedHostName(name);
  for (auto it = entry.confirmed.begin(); it != entry.confirmed.end();) {
    it = FoldedHostName(*it) == fold ? entry.confirmed.erase(it) : std::next(it);
  }
  if (!entry.listing) return;
  auto& variants = entry.listing->variants;
  for (auto it = variants.begin(); it != variants.end();) {
    it = FoldedHostName(it->first) == fold ? variants.erase(it) : std::next(it);
  }
}

const std::string* LookupCache::ResolvedFolder(const std::string& key) const {
  auto found = resolved_folders_.find(key);
  return found == resolved_folders_.end() ? nullptr : &found->second;
}

const std::string* LookupCache::RememberFolder(const std::string& key, std::string host_folder) {
  return &resolved_folders_.insert_or_assign(key, std::move(host_folder)).first->second;
}

// The code page is part of the match because the same bytes can spell another name under a
// different one. On a miss the outputs stay unwritten.
bool LookupCache::RecentPath(std::string_view system_path, const std::string& host_root,
                             std::string* host_path, std::string* written_last) const {
  if (!recent_.known || recent_.system_path != system_path || recent_.host_root != host_root ||
      recent_.code_page != CodePage()) {
    return false;
  }
  *host_path = recent_.host_path;
  if (written_last != nullptr) *written_last = recent_.written_last;
  return true;
}

void LookupCache::RememberRecentPath(std::string_view system_path, const std::string& host_root,
                                     const std::string& host_path,
                                     const std::string& written_last) {
  recent_.known = true;
  recent_.system_path.assign(system_path);
  recent_.host_root = host_root;
  recent_.host_path = host_path;
  recent_.written_last = written_last;
  recent_.code_page = CodePage();
}

const std::string* LookupCache::FileText(const std::string& host_path) const {
  auto found = file_texts_.find(host_path);
  return found == file_texts_.end() ? nullptr : &found->second;
}

// ReadIniString also stores an empty text for a file it could not read, so failures are remembered
// too. The pointer must not be used after a change that forgets this text.
const std::string* LookupCache::RememberFileText(const std::string& host_path, std::string text) {
  return &(file_texts_[host_path] = std::move(text));
}

void LookupCache::ForgetFileTexts(const std::string& host_path) {
  // Through a link the changed file may be cached under a path that shares no prefix with this
  // one.
  if (saw_link_) {
    file_texts_.clear();
    return;
  }
  // The path itself and what lies below it come among the texts that start
  // with it, in order.
  for (auto it = file_texts_.lower_bound(host_path); it != file_texts_.end() && it->first.starts_with(host_path);) {
    // For "/u/a", the texts of "/u/a" and "/u/a/x.ini" go while "/u/ab" stays. The loop steps over
    // mismatches instead of stopping, as "/u/a-b" sorts before "/u/a/x.ini".
    const bool below = it->first.size() == host_path.size() || it->first[host_path.size()] == '/';
    it = below ? file_texts_.erase(it) : std::next(it);
  }
}

void LookupCache::ForgetRealPaths(const std::string& host_path) {
  for (auto it = real_paths_.lower_bound(host_path);
       it != real_paths_.end() && it->starts_with(host_path);) {
    const bool below = it->size() == host_path.size() || (*it)[host_path.size()] == '/';
    it = below ? real_paths_.erase(it) : std::next(it);
  }
}

void LookupCache::NoteCreated(const std::string& host_path) {
  ForgetFileTexts(host_path);
  ForgetRealPaths(host_path);
  // A folder's resolution may pass through any folder: any change forgets
  // them all, and they are quickly found again from what stays.
  resolved_folders_.clear();
  recent_.known = false;
  if (saw_link_) {
    ClearFolders();
    saw_link_ = false;
    return;
  }
  // A new folder holds nothing yet.
  if (by_path_.count(host_path) != 0) EraseFolder(folders_.find(host_path));
  auto found = by_path_.find(DirName(host_path));
  if (found == by_path_.end()) return;
  const std::string name(BaseName(host_path));
  Forget(*found->second, name);
  if (Listing* listing = found->second->listing.get()) {
    if (listing->names.count(name) == 0 &&
        listing->by_fold.count(FoldedHostName(name)) != 0) {
      // On a file system that ignores case, "creating" a case variant of an
      // entry opens that entry, under its stored name: whether a new entry
      // was made only a fresh listing tells.
      EraseFolder(folders_.find(std::string(DirName(host_path))));
      return;
    }
    if (listing->names.insert(name).second) AddFolded(listing, name);
  }
}

void LookupCache::NoteRemoved(const std::string& host_path) {
  ForgetFileTexts(host_path);
  ForgetRealPaths(host_path);
  resolved_folders_.clear();
  recent_.known = false;
  if (saw_link_) {
    ClearFolders();
    saw_link_ = false;
    return;
  }
  auto found = by_path_.find(DirName(host_path));
  if (found != by_path_.end()) {
    const std::string name(BaseName(host_path));
    Forget(*found->second, name);
    if (Listing* listing = found->second->listing.get()) {
      if (listing->names.erase(name) != 0) {
        const std::string fold = FoldedHostName(name);
        auto entry = listing->by_fold.find(fold);
        if (entry != listing->by_fold.end() && --entry->second.count == 0) {
          listing->by_fold.erase(entry);
        } else if (entry != listing->by_fold.end() && entry->second.first == name) {
          // Another name in other letter case is left: the next in byte order
          // takes its place.
          listing->by_fold.erase(entry);
          for (const std::string& other : listing->names) {
            if (FoldedHostName(other) == fold) AddFolded(listing, other);
          }
        }
      }
    }
  }
  if (auto gone = folders_.find(host_path); gone != folders_.end()) EraseFolder(gone);
  const std::string below = host_path + "/";
  for (auto it = folders_.lower_bound(below);
       it != folders_.end() && it->first.compare(0, below.size(), below) == 0;) {
    EraseFolder(it++);
  }
}

namespace {

// The root "/" does not count as having a trailing slash, so it is never stripped to nothing.
bool HasTrailingSlash(const std::string& path) { return path.size() > 1 && path.back() == '/'; }

std::string WithoutTrailingSlashes(std::string path) {
  while (HasTrailingSlash(path)) path.pop_back();
  return path;
}

}  // namespace

// For "/u/a/" BaseName would be empty and DirName the folder itself, so slashes are stripped
// first; other paths are passed on without a copy.
void NoteCreated(const std::string& host_path) {
  if (active_cache == nullptr) return;
  if (HasTrailingSlash(host_path)) {
    active_cache->NoteCreated(WithoutTrailingSlashes(host_path));
  } else {
    active_cache->NoteCreated(host_path);
  }
}

void NoteRemoved(const std::string& host_path) {
  if (active_cache != nullptr) active_cache->NoteRemoved(WithoutTrailingSlashes(host_path));
}

}  // namespace internal

// A nested scope finds the cache set and shares it, keeping what the outer one learned.
LookupScope::LookupScope() : outermost_(internal::active_cache == nullptr) {
  if (outermost_) internal::active_cache = new internal::LookupCache();
}

// The outermost scope must end last and on the thread that opened it, because it deletes the cache
// the inner ones use.
LookupScope::~LookupScope() {
  if (!outermost_) return;
  delete internal::active_cache;
  internal::active_cache = nullptr;
}

}  // namespace platform
