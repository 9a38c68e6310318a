#include "platform/lookup_cache.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <iterator>
#include <memory>

#include "platform/host_names.h"
#include "platform/io_counters.h"
#include "platform/lookup_scope.h"

namespace platform {

namespace internal {

namespace {

// Names asked of a folder one at a time before it is read whole: a few
// stat calls are cheaper than reading a large folder, many are not.
constexpr int kProbesBeforeListing = 8;

thread_local LookupCache* active_cache = nullptr;

std::string DirName(const std::string& host_path) {
  std::size_t slash = host_path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return host_path.substr(0, slash);
}

std::string BaseName(const std::string& host_path) {
  std::size_t slash = host_path.rfind('/');
  return slash == std::string::npos ? host_path : host_path.substr(slash + 1);
}

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

}  // namespace

LookupCache* ActiveLookupCache() { return active_cache; }

bool LookupCache::List(const std::string& folder) {
  CountListing();
  std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
  if (!dir) return false;
  std::vector<std::string> names;
  bool may_hold_links = false;
  while (dirent* found = readdir(dir.get())) {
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
  Folder& entry = folders_[folder];
  entry = Folder();
  entry.listed = true;
  entry.names.reserve(names.size());
  for (const std::string& name : names) {
    entry.names.insert(name);
    entry.by_fold[FoldedName(name)].insert(name);
  }
  if (may_hold_links) saw_link_ = true;
}

LookupCache::Found LookupCache::FromListing(const std::string& folder, Folder& entry,
                                            std::string_view name, std::string* stored) {
  const std::string key(name);
  if (entry.names.count(key) != 0) return Found::kAsWritten;
  auto fold = entry.by_fold.find(FoldedName(name));
  if (fold == entry.by_fold.end() || fold->second.empty()) return Found::kMissing;
  auto known = entry.variants.find(key);
  if (known == entry.variants.end()) {
    // A file system that ignores case opens the name as written; the
    // uncached lookup then keeps it as written, and so does this one.
    struct stat st;
    CountStat();
    const bool opens = lstat(JoinHost(folder, name).c_str(), &st) == 0;
    known = entry.variants.emplace(key, opens ? key : *fold->second.begin()).first;
  }
  if (known->second == key) return Found::kAsWritten;
  *stored = known->second;
  return Found::kStored;
}

LookupCache::Found LookupCache::Lookup(const std::string& folder, std::string_view name,
                                       std::string* stored) {
  Folder& entry = folders_[folder];
  if (entry.listed) return FromListing(folder, entry, name, stored);
  if (entry.names.count(std::string(name)) != 0) return Found::kAsWritten;
  if (++entry.probes > kProbesBeforeListing && List(folder)) {
    return FromListing(folder, folders_[folder], name, stored);
  }
  struct stat st;
  CountStat();
  if (lstat(JoinHost(folder, name).c_str(), &st) == 0) {
    if (S_ISLNK(st.st_mode)) saw_link_ = true;
    folders_[folder].names.emplace(name);
    return Found::kAsWritten;
  }
  if (errno != ENOENT || !List(folder)) return Found::kMissing;
  return FromListing(folder, folders_[folder], name, stored);
}

std::string LookupCache::StoredName(const std::string& folder, std::string_view name) {
  Folder& entry = folders_[folder];
  if (!entry.listed && !List(folder)) return std::string(name);
  Folder& listed = folders_[folder];
  if (listed.names.count(std::string(name)) != 0) return std::string(name);
  auto fold = listed.by_fold.find(FoldedName(name));
  return fold == listed.by_fold.end() || fold->second.empty() ? std::string(name)
                                                              : *fold->second.begin();
}

void LookupCache::Forget(Folder& entry, std::string_view name) {
  const std::u32string fold = FoldedName(name);
  if (!entry.listed) {
    for (auto it = entry.names.begin(); it != entry.names.end();) {
      it = FoldedName(*it) == fold ? entry.names.erase(it) : std::next(it);
    }
  }
  for (auto it = entry.variants.begin(); it != entry.variants.end();) {
    it = FoldedName(it->first) == fold ? entry.variants.erase(it) : std::next(it);
  }
}

void LookupCache::NoteCreated(const std::string& host_path) {
  if (saw_link_) {
    folders_.clear();
    saw_link_ = false;
    return;
  }
  folders_.erase(host_path);  // a new folder holds nothing yet
  auto found = folders_.find(DirName(host_path));
  if (found == folders_.end()) return;
  const std::string name = BaseName(host_path);
  Forget(found->second, name);
  if (found->second.listed) {
    found->second.names.insert(name);
    found->second.by_fold[FoldedName(name)].insert(name);
  }
}

void LookupCache::NoteRemoved(const std::string& host_path) {
  if (saw_link_) {
    folders_.clear();
    saw_link_ = false;
    return;
  }
  auto found = folders_.find(DirName(host_path));
  if (found != folders_.end()) {
    const std::string name = BaseName(host_path);
    Forget(found->second, name);
    if (found->second.listed) {
      found->second.names.erase(name);
      auto fold = found->second.by_fold.find(FoldedName(name));
      if (fold != found->second.by_fold.end()) fold->second.erase(name);
    }
  }
  folders_.erase(host_path);
  const std::string below = host_path + "/";
  for (auto it = folders_.lower_bound(below);
       it != folders_.end() && it->first.compare(0, below.size(), below) == 0;) {
    it = folders_.erase(it);
  }
}

namespace {

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

void NoteCreated(const std::string& host_path) {
  if (active_cache != nullptr) active_cache->NoteCreated(WithoutTrailingSlashes(host_path));
}

void NoteRemoved(const std::string& host_path) {
  if (active_cache != nullptr) active_cache->NoteRemoved(WithoutTrailingSlashes(host_path));
}

}  // namespace internal

LookupScope::LookupScope() : outermost_(internal::active_cache == nullptr) {
  if (outermost_) internal::active_cache = new internal::LookupCache();
}

LookupScope::~LookupScope() {
  if (!outermost_) return;
  delete internal::active_cache;
  internal::active_cache = nullptr;
}

}  // namespace platform
