// SPDX-License-Identifier: Apache-2.0
#include "catalog/catalog.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "app/path_text.h"
#include "app/repaint_pump.h"
#include "app/wait_cursor.h"
#include "catalog/entry_order.h"
#include "catalog/header_fields.h"
#include "catalog/set_members.h"
#include "platform/code_page.h"
#include "platform/file_system.h"
#include "platform/ini_reader.h"

namespace catalog {
namespace {

// The entries of `pattern_path` that are not folders.
std::vector<platform::FileInfo> ListFiles(const std::string& pattern_path) {
  // The search status is dropped, so a folder that cannot be searched does not stop a fill. The
  // callers' patterns can match folders too, and those are erased here.
  std::vector<platform::FileInfo> entries;
  platform::FindFiles(pattern_path, &entries).IgnoreError();
  std::erase_if(entries, [](const platform::FileInfo& info) { return info.is_directory; });
  return entries;
}

bool IsFile(const std::string& path) {
  return platform::PathExists(path) && !platform::IsFolder(path);
}

}  // namespace

// Only letter case is folded: "c:\a.usd" and "C:\A.USD" share one key, while two differently
// written routes to the same file get two.
std::string CatalogKey(std::string_view path) {
  std::string key(path);
  platform::UpperSingleByte(key.data(), key.size());
  return key;
}

// The builder keeps the addresses of the paper table, thumbnail list and counts, so these members
// are declared before it and the catalog cannot be copied.
Catalog::Catalog(const app::CLayoutDeskApp& app)
    : app_(app),
      paper_table_(PaperIconTable::Build(app.text_table())),
      builder_(app, paper_table_, &thumbnails_, &counts_) {}

Catalog::~Catalog() = default;

// --- Entries ---

const CatalogEntry* Catalog::GetEntry(std::string_view path) { return Entry(path); }

// Existence is checked before the cache, so a cached entry whose file has gone gives null but
// stays cached until forgotten. The map holds entries by unique_ptr, which keeps their addresses
// valid when later insertions rehash it.
CatalogEntry* Catalog::Entry(std::string_view path) {
  if (!platform::PathExists(path)) return nullptr;
  std::string key = CatalogKey(path);
  if (auto found = entries_.find(key); found != entries_.end()) return found->second.get();
  std::unique_ptr<CatalogEntry> entry = builder_.Build(path);
  CatalogEntry* result = entry.get();
  entries_.emplace(std::move(key), std::move(entry));
  return result;
}

const CatalogEntry* Catalog::FindEntry(std::string_view path) const {
  auto found = entries_.find(CatalogKey(path));
  return found == entries_.end() ? nullptr : found->second.get();
}

void Catalog::ForgetEntry(std::string_view path) {
  auto found = entries_.find(CatalogKey(path));
  if (found == entries_.end()) return;
  // The index is saved first because the erase destroys the entry.
  const std::int32_t image = found->second->thumbnail_index;
  entries_.erase(found);
  // Image 0 is the placeholder that every row without a thumbnail shows (and
  // the index of an entry of another extension): it is never removed.
  if (image < 1) return;
  thumbnails_.Remove(image);
  // Closes the gap the removed image left: after image 3 goes, entries at 4 and 5 become 3 and 4,
  // while -1, 0, 1 and 2 stay.
  for (auto& [key, entry] : entries_) {
    if (entry->thumbnail_index > image) --entry->thumbnail_index;
  }
}

// The entry is rebuilt from the file, so the file must already stand at the new path; if nothing
// exists there, both entries are simply gone. The new path is read after the erasures, so it must
// not view text owned by either entry.
void Catalog::MoveEntry(std::string_view old_path, std::string_view new_path) {
  if (FindEntry(old_path) == nullptr) return;
  ForgetEntry(old_path);
  ForgetEntry(new_path);
  GetEntry(new_path);
}

void Catalog::CarryEntry(std::string_view old_path, std::string_view new_path) {
  std::string old_key = CatalogKey(old_path);
  std::string new_key = CatalogKey(new_path);
  if (!entries_.contains(old_key)) return;
  // With equal keys, as when only letter case changes, forgetting the new path would drop the very
  // entry being carried. The entry must still be in the map here, since ForgetEntry corrects only
  // the indexes it finds there: replacing image 2 moves a carried image 5 to 4.
  if (new_key != old_key) ForgetEntry(new_path);  // shifts the carried entry's thumbnail too
  // Extracting the node keeps the entry object itself, so pointers to it stay valid. Its new key
  // is free by now, so the insert below cannot be refused.
  auto node = entries_.extract(old_key);
  node.mapped()->path = std::string(new_path);
  if (node.mapped()->thumbnail_index > 0) {
    thumbnails_.Relocate(node.mapped()->thumbnail_index, node.mapped()->path);
  }
  node.mapped()->link = false;  // marked anew by the next fill of a list that shows it
  node.key() = std::move(new_key);
  entries_.insert(std::move(node));
}

// Both are cleared together because the entries hold indexes into the thumbnail list. Every entry
// pointer handed out earlier becomes invalid.
void Catalog::ForgetAllEntries() {
  entries_.clear();
  thumbnails_.Clear();
}

// --- Thumbnails ---

std::int32_t Catalog::GetThumbnailIndex(std::string_view path) {
  // A cached entry answers without reading the file. Otherwise each successful call adds another
  // image, which no entry owns.
  if (const CatalogEntry* entry = FindEntry(path)) return entry->thumbnail_index;
  std::string value;
  if (app::UpperExtensionOf(path) == ".USD") {
    HeaderFields fields;
    ReadHeaderFields(path, &fields);
    value = fields.thumbnail;
  } else if (app::UpperExtensionOf(path) == ".USM") {
    std::vector<std::string> members;
    ReadSetMembers(path, &members);
    if (members.empty()) return kNoThumbnail;
    HeaderFields fields;
    ReadHeaderFields(app::MakeFullPath(app::PathFolder(path), members.front()), &fields);
    value = fields.thumbnail;
  } else {
    return kNoThumbnail;
  }
  return builder_.ThumbnailFor(path, std::move(value));
}

// --- Lists ---

void Catalog::InsertRow(const std::string& path, LayoutList* list) {
  const CatalogEntry* entry = GetEntry(path);
  if (entry == nullptr) return;  // gone since the folder was listed
  // The row takes the entry's spelling of the path, which may differ in case from the one just
  // listed, and its value is its position before sorting.
  list->rows_.push_back(ListRow{entry->path, list->row_count(), false});
  app::RunRepaintPump();
}

// Expects a folder ending in a backslash. Sets are read first so that all their members are known
// before the .usd files are listed. The member set is not cleared here, so a second folder adds to
// it.
void Catalog::FillFromFolder(const std::string& folder, LayoutList* list) {
  for (const platform::FileInfo& info : ListFiles(folder + "*.usm")) {
    const std::string path = folder + info.name;
    std::string text;
    ReadSetDocument(path, &text);
    std::vector<std::string> members;
    AppendSetMembers(text, &members);
    const std::string set_folder = app::PathFolder(path);
    for (const std::string& member : members) {
      const std::string member_path = app::MakeFullPath(set_folder, member);
      // Members are recorded before the camera test, so a set that is skipped still contributes
      // its own.
      if (IsFile(member_path)) list->member_set_.insert(CatalogKey(member_path));
    }
    if (list->camera_mode_ && !IsCameraClassification(platform::IniValue(
                                  text, "HEADER", "HdClassification", "", kHeaderValueBuffer))) {
      continue;
    }
    InsertRow(path, list);
  }
  if (list->camera_mode_) return;
  for (const platform::FileInfo& info : ListFiles(folder + "*.usd")) {
    const std::string path = folder + info.name;
    // Set members are listed through their set, never on their own.
    if (list->member_set_.contains(CatalogKey(path))) continue;
    InsertRow(path, list);
  }
}

void Catalog::FillList(LayoutList* list) {
  app::ScopedWaitCursor wait;
  list->rows_.clear();
  list->focus_ = -1;
  if (list->folder_.empty()) return;
  list->member_set_.clear();
  const std::string folder = list->folder_;
  FillFromFolder(folder, list);
  if (list->local_) {
    for (const platform::FileInfo& info : ListFiles(folder + "*.fdp")) {
      InsertRow(folder + info.name, list);
    }
  } else {
    // The target list of the layout library also shows the older library
    // folder.
    const std::string library = app_.GetLayoutLibraryFolder();
    const std::string older = app_.GetOlderLibraryFolder();
    // The application's folders are compared with a backslash added, so library "C:\Lib" matches
    // list folder "c:\lib\". The second test keeps the same folder from being listed twice.
    if (!library.empty() && CatalogKey(folder) == CatalogKey(library + "\\") &&
        CatalogKey(older) != CatalogKey(library)) {
      FillFromFolder(older + "\\", list);
    }
  }
  SortList(list, app_.GetSortMode());
  MarkCameraLinks(list);
  if (!list->rows_.empty()) list->focus_ = 0;
}

// Entries are looked up once per row, before sorting, so comparisons need no map search.
void Catalog::SortList(LayoutList* list, std::int32_t mode) const {
  struct Keyed {
    const CatalogEntry* entry;
    ListRow row;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(list->rows_.size());
  for (std::size_t i = 0; i < list->rows_.size(); ++i) {
    ListRow row = std::move(list->rows_[i]);
    row.value = static_cast<std::int32_t>(i);
    keyed.push_back(Keyed{FindEntry(row.path), std::move(row)});
  }
  std::stable_sort(keyed.begin(), keyed.end(), [mode](const Keyed& a, const Keyed& b) {
    // An entry sorts before a missing one, and two missing ones count as equal, which keeps the
    // ordering consistent for the sort.
    if (a.entry == nullptr || b.entry == nullptr) return a.entry != nullptr && b.entry == nullptr;
    return CompareEntries(*a.entry, *b.entry, mode) < 0;
  });
  // With the focus on row 2 of A, B, C and a sorted order of C, A, B, the row whose value is 2 is
  // now first, so the focus becomes 0. A focus of -1 matches no row, as values start at 0.
  const std::int32_t focused = list->focus_;
  list->focus_ = -1;
  for (std::size_t i = 0; i < keyed.size(); ++i) {
    // The focus state stays with its row.
    if (keyed[i].row.value == focused) list->focus_ = static_cast<std::int32_t>(i);
    list->rows_[i] = std::move(keyed[i].row);
  }
}

void Catalog::MarkCameraLinks(LayoutList* list) {
  list->link_set_.clear();
  const std::string& folder = list->folder_;
  const std::string suffix = std::string(":\\") + app::kCardLayoutFolderName + "\\";
  // The length test runs first, so substr(1) is never reached for an empty folder. For "E:\KDUDL\"
  // the camera folder below becomes "E:\DCIM\".
  if (folder.size() == 1 + suffix.size() && CatalogKey(folder.substr(1)) == CatalogKey(suffix)) {
    const std::string camera_folder = folder.substr(0, 3) + "DCIM\\";
    std::vector<platform::FileInfo> subfolders;
    platform::FindFiles(camera_folder + "*.*", &subfolders).IgnoreError();
    for (const platform::FileInfo& subfolder : subfolders) {
      if (!subfolder.is_directory) continue;
      const std::string link_folder = camera_folder + subfolder.name + "\\";
      for (const platform::FileInfo& link : ListFiles(link_folder + "*.ust")) {
        HeaderFields fields;
        ReadHeaderFields(link_folder + link.name, &fields);
        list->link_set_.insert(CatalogKey(folder + fields.usm));
      }
    }
  }
  // This runs for every list, so outside a card folder the empty link set clears flags left by an
  // earlier marking.
  for (const ListRow& row : list->rows_) {
    if (CatalogEntry* entry = Entry(row.path)) {
      entry->link = list->link_set_.contains(CatalogKey(entry->path));
    }
  }
}

std::string Catalog::GetEntryName(const LayoutList& list, std::int32_t row) {
  // The range test must precede the cast, which would turn a negative row into a huge index.
  if (row < 0 || row >= list.row_count()) return {};
  const CatalogEntry* entry = GetEntry(list.rows()[static_cast<std::size_t>(row)].path);
  return entry == nullptr ? std::string() : entry->name;
}

}  // namespace catalog
