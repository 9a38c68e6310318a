// SPDX-License-Identifier: Apache-2.0
// Catalog: turns the files of a folder into the entries of a layout list.
//
// One catalog serves the whole program: it holds the paper icon table, the
// thumbnail list and a cache of one CatalogEntry per file, keyed by the
// upper-cased path, each built by its EntryBuilder (entry_builder.h). An entry, once built, is
// returned from the cache until it is forgotten: nothing checks whether the file changed since, so
// the maintenance operations call ForgetEntry or MoveEntry for the files they remove, replace or
// rename, and a refresh calls ForgetAllEntries. Entries persist across fills, so changing folders,
// sorting and refilling read no header twice. No entry or fill decodes a
// thumbnail: the thumbnail list decodes a picture when it is asked for.
//
// Which files a list shows: in its folder, the layout set documents (.usm;
// in camera mode only camera sets), the layout documents (.usd) that no
// listed set names as a member (none in camera mode), and in the local list
// the packages (.fdp). The target list of the layout library also shows the
// older library folder.
//
// The catalog never shows a message and never fails for an existing file:
// what cannot be read leaves fields empty or makes the entry not supported.
// FillList runs the repaint pump after each row and shows the wait cursor
// (app/repaint_pump.h, app/wait_cursor.h). Single-threaded, but for the
// thumbnail list's pictures (thumbnail_list.h says which calls any thread
// may make).
#ifndef LAYOUTDESK_UI_CATALOG_CATALOG_H_
#define LAYOUTDESK_UI_CATALOG_CATALOG_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "app/layout_desk_app.h"
#include "catalog/catalog_entry.h"
#include "catalog/entry_builder.h"
#include "catalog/layout_list.h"
#include "catalog/paper_icon_table.h"
#include "catalog/thumbnail_list.h"

namespace catalog {

class Catalog {
 public:
  // A catalog for the application `app` (not owned; it must outlive the
  // catalog), whose text table gives the texts and the paper icon table,
  // whose sort mode orders the lists and whose folders tell the layout
  // library. The paper icon table is read here, once.
  explicit Catalog(const app::CLayoutDeskApp& app);
  ~Catalog();
  Catalog(const Catalog&) = delete;
  Catalog& operator=(const Catalog&) = delete;

  // --- Entries ---

  // The entry of the file `path` (a system path): from the cache, or built
  // from the file and cached. Null when nothing exists at `path`. The
  // pointer stays valid until the entry is forgotten.
  const CatalogEntry* GetEntry(std::string_view path);

  // The cached entry of `path`, or null; never reads a file.
  const CatalogEntry* FindEntry(std::string_view path) const;

  // Forgets the entry of `path`, if cached, with its thumbnail: the images
  // after it move down and every cached entry's index follows.
  void ForgetEntry(std::string_view path);

  // When `old_path` is cached: forgets it and `new_path`, then builds the
  // entry of `new_path`. Otherwise does nothing.
  void MoveEntry(std::string_view old_path, std::string_view new_path);

  // The file `old_path` now stands unchanged, with its relation folder, at
  // `new_path` (a layout moved under its own name): when `old_path` is
  // cached its entry moves there with its thumbnail (read from the new place
  // from now on), replacing any entry
  // of `new_path`, and is not built again. Otherwise does nothing.
  void CarryEntry(std::string_view old_path, std::string_view new_path);

  // Forgets every entry and every thumbnail but the placeholder.
  void ForgetAllEntries();

  // The number of cached entries.
  std::size_t entry_count() const { return entries_.size(); }

  // --- Thumbnails ---

  // The thumbnail index of the layout document or layout set document
  // `path`: the cached entry's when there is one; otherwise a new image of
  // the thumbnail its header names (a set's first member's), whose picture
  // is blank when that file cannot be read. kNoThumbnail for another
  // extension, a header naming no thumbnail and a set without members. A
  // value beginning with ".\" is taken relative to the folder of `path`; any
  // other is used as written.
  std::int32_t GetThumbnailIndex(std::string_view path);

  // The thumbnail list: pictures are decoded when asked for (Picture), never
  // by building entries or filling lists.
  const ThumbnailList& thumbnails() const { return thumbnails_; }
  const PaperIconTable& paper_table() const { return paper_table_; }

  // The image a row of `entry` shows: its thumbnail, or the placeholder
  // (image 0) when it has none.
  static std::int32_t RowImage(const CatalogEntry& entry) {
    return entry.thumbnail_index == kNoThumbnail ? 0 : entry.thumbnail_index;
  }

  // --- Lists ---

  // Fills `list` from its folder: the rows of the files it shows, in the
  // application's sort mode, camera links marked, the focus on the first
  // row, nothing selected. A list without a folder is left empty.
  void FillList(LayoutList* list);

  // Sorts the rows of `list` in sort mode `mode` (app::kSortBy...): every
  // row's value is renumbered to its position first, and rows whose entries
  // compare equal keep their order. Rows without an entry go last. Reads no
  // file.
  void SortList(LayoutList* list, std::int32_t mode) const;

  // Rebuilds the link set of `list` and sets the link flag of each row's
  // entry. Only a list whose folder is a card layout folder (one character,
  // ":\KDUDL\") gets marks: from the Hdusm keys of the camera link files
  // (*.ust) in the sub-folders of the card's "DCIM" folder.
  void MarkCameraLinks(LayoutList* list);

  // The file name (with extension) of the entry of row `row` of `list`;
  // empty for a row out of range or one whose file is gone.
  std::string GetEntryName(const LayoutList& list, std::int32_t row);

  const CatalogCounts& counts() const { return counts_; }

 private:
  CatalogEntry* Entry(std::string_view path);
  void FillFromFolder(const std::string& folder, LayoutList* list);
  void InsertRow(const std::string& path, LayoutList* list);

  const app::CLayoutDeskApp& app_;
  PaperIconTable paper_table_;
  ThumbnailList thumbnails_;
  CatalogCounts counts_;
  EntryBuilder builder_;
  std::unordered_map<std::string, std::unique_ptr<CatalogEntry>> entries_;
};

// `path` upper-cased as the catalog keys it (single-byte letters only).
std::string CatalogKey(std::string_view path);

}  // namespace catalog

#endif  // LAYOUTDESK_UI_CATALOG_CATALOG_H_
