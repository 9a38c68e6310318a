// SPDX-License-Identifier: Apache-2.0
// What a LookupScope remembers: per host folder, the names confirmed to be
// there and, once read, the folder's whole listing with an index of its
// names folded to upper case. Internal to platform/.
//
// The answers are those of the uncached lookup in host_path.cc, made from
// fewer calls: a name the folder lists is there as written; a name it lists
// only in other letter case is there as written too when the host opens it
// so (a file system that ignores case), else under the listed name (the
// first in byte order); a name it does not list is missing. A folder is read
// whole on the first name it lacks, or once more than a few names have been
// asked of it, after which every answer comes from the listing.
#ifndef LAYOUTDESK_PLATFORM_LOOKUP_CACHE_H_
#define LAYOUTDESK_PLATFORM_LOOKUP_CACHE_H_

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace platform::internal {

class LookupCache {
 public:
  enum class Found {
    kAsWritten,  // the folder holds the name as written (or opens it so)
    kStored,     // the folder holds it under `*stored`, in other letter case
    kMissing,    // nothing matches, or the folder cannot be looked into
  };

  // Looks up the entry `name` (UTF-8) of host folder `folder`.
  Found Lookup(const std::string& folder, std::string_view name, std::string* stored);

  // The name under which `name` is stored in `folder`, as StoredName() in
  // host_names.h gives it.
  std::string StoredName(const std::string& folder, std::string_view name);

  // Takes the complete listing `names` of `folder`, read by the caller,
  // in place of whatever was remembered of that folder. `may_hold_links`
  // when some entry is, or may be, a symbolic link.
  void TakeListing(const std::string& folder, const std::vector<std::string>& names,
                   bool may_hold_links);

  // The host folder the system folder named by `key` resolved to, every
  // component found; null when not known. Any change the program makes
  // forgets every such folder.
  const std::string* ResolvedFolder(const std::string& key) const;
  // Returns the folder as remembered.
  const std::string* RememberFolder(const std::string& key, std::string host_folder);

  // The last path resolved in the scope: true, filling `*host_path` and
  // `*written_last` (optional), when it was `system_path` on a drive rooted
  // at `host_root` in the code page in force. Forgotten on any change.
  bool RecentPath(std::string_view system_path, const std::string& host_root,
                  std::string* host_path, std::string* written_last) const;
  void RememberRecentPath(std::string_view system_path, const std::string& host_root,
                          const std::string& host_path, const std::string& written_last);

  // Whether the host path `host_path` (absolute, without "." or ".."
  // components) is known to hold no symbolic link on the way: realpath()
  // gives it back unchanged. Forgotten for a path and everything below it
  // when the program creates or removes something there.
  bool IsKnownReal(const std::string& host_path) const { return real_paths_.count(host_path) != 0; }
  void RememberReal(const std::string& host_path) { real_paths_.insert(host_path); }

  // The program created `host_path` (a file or folder), or renamed
  // something to it.
  void NoteCreated(const std::string& host_path);

  // The program removed `host_path`, or renamed it away; everything
  // remembered below it goes too.
  void NoteRemoved(const std::string& host_path);

  // The contents of the file `host_path` ("" for a file that could not be
  // read) as read earlier in the scope; null when not read since the
  // program last changed it.
  const std::string* FileText(const std::string& host_path) const;
  // Remembers `text` as the contents of `host_path`; returns what is kept.
  const std::string* RememberFileText(const std::string& host_path, std::string text);

  // The process's working folder as read earlier in the scope, or null
  // (the program never changes it).
  const std::string* WorkingFolder() const { return working_folder_ ? &*working_folder_ : nullptr; }
  void RememberWorkingFolder(std::string folder) { working_folder_ = std::move(folder); }

 private:
  // A folder read whole.
  struct Listing {
    std::unordered_set<std::string> names;
    // Folded name -> the first name in byte order that folds to it, and how
    // many names do.
    struct Fold {
      std::string first;
      int count = 0;
    };
    std::unordered_map<std::string, Fold> by_fold;
    std::unordered_map<std::string, std::string> variants;  // name -> answer, for case variants
  };
  struct Folder {
    std::unique_ptr<Listing> listing;    // once read whole
    std::vector<std::string> confirmed;  // until then: names found as written
    int probes = 0;                      // names looked up one by one
  };

  // Enters `name` in the listing's index of folded names.
  static void AddFolded(Listing* listing, const std::string& name);

  // The entry of `folder`, made empty when there is none.
  Folder& EntryOf(const std::string& folder);
  // Forget folders_ entries, keeping by_path_ in step.
  void EraseFolder(std::map<std::string, Folder>::iterator entry);
  void ClearFolders();

  // Reads `folder` whole into its entry; false when it cannot be read.
  bool List(const std::string& folder);
  Found FromListing(const std::string& folder, Listing& listing, std::string_view name,
                    std::string* stored);
  void Forget(Folder& entry, std::string_view name);

  // Drops the file texts of `host_path` and below (all of them after a link).
  void ForgetFileTexts(const std::string& host_path);
  // Drops the real paths of `host_path` and below.
  void ForgetRealPaths(const std::string& host_path);

  // Ordered, so that a removed folder's descendants are found together;
  // looked up through by_path_, which views its keys.
  std::map<std::string, Folder> folders_;
  std::unordered_map<std::string_view, Folder*> by_path_;
  std::map<std::string, std::string> file_texts_;
  // Ordered, for the same reason as folders_. Only paths without links are
  // kept, so a change reaches no path but those that start with it.
  std::set<std::string> real_paths_;
  std::optional<std::string> working_folder_;
  std::unordered_map<std::string, std::string> resolved_folders_;
  // The last path resolved; `known` false once forgotten.
  struct Recent {
    bool known = false;
    std::string system_path, host_root, host_path, written_last;
    int code_page = 0;
  };
  Recent recent_;
  bool saw_link_ = false;  // a folder may be reached by two paths: changes forget everything
};

// The cache of the scope open on this thread, or null.
LookupCache* ActiveLookupCache();

// Tell the cache of the scope open on this thread, if any, what the program
// changed (see LookupCache::NoteCreated and NoteRemoved).
void NoteCreated(const std::string& host_path);
void NoteRemoved(const std::string& host_path);

}  // namespace platform::internal

#endif  // LAYOUTDESK_PLATFORM_LOOKUP_CACHE_H_
