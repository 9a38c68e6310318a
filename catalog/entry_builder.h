// SPDX-License-Identifier: Apache-2.0
// EntryBuilder: makes the catalog entry of one file from what the file says.
//
// Reading a layout document's header, a layout set document and its members'
// headers, or a package's headers, it fills what a row shows: title, kind,
// class caption, the papers and margin kinds with the tool tip naming them,
// and the thumbnail, added to the thumbnail list as where its picture comes
// from: building an entry decodes no picture. It knows nothing of lists
// or of the entry cache; the Catalog (catalog.h) keeps the entries it builds
// and fills the lists from them. Never fails for an existing file: what
// cannot be read leaves fields empty or makes the entry not supported.
#ifndef LAYOUTDESK_CATALOG_ENTRY_BUILDER_H_
#define LAYOUTDESK_CATALOG_ENTRY_BUILDER_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "app/layout_desk_app.h"
#include "catalog/catalog_entry.h"
#include "catalog/paper_icon_table.h"
#include "catalog/thumbnail_list.h"

namespace tsl {
class PackageTSL;
}  // namespace tsl

namespace catalog {

// How much work the catalog did, for tests and measurements.
struct CatalogCounts {
  std::int64_t entries_built = 0;     // entries made by reading their files
  std::int64_t thumbnails_added = 0;  // images added to the thumbnail list (none decoded)
};

class EntryBuilder {
 public:
  // A builder whose texts come from `app`'s text table, whose papers are
  // those of `paper_table`, which adds thumbnails to `*thumbnails` and counts
  // its work in `*counts`. None is owned; each must outlive the builder.
  EntryBuilder(const app::CLayoutDeskApp& app, const PaperIconTable& paper_table,
               ThumbnailList* thumbnails, CatalogCounts* counts);

  // The entry of the file `path` (a system path), by its extension in any
  // case: a layout document (.usd), a layout set document (.usm) or a
  // package (.fdp); a file of another extension gets an entry of zero fields
  // (thumbnail 0, kind 0, no title), marked not supported.
  std::unique_ptr<CatalogEntry> Build(std::string_view path);

  // A new thumbnail of the file a header value names for the listed file
  // `listed_path` (ThumbnailFilePath, thumbnail_picture.h). kNoThumbnail for
  // an empty value; its picture is blank when the file cannot be read.
  std::int32_t ThumbnailFor(std::string_view listed_path, std::string value);

 private:
  void ReadLayoutDocument(std::string_view path, CatalogEntry* entry);
  void ReadLayoutSet(std::string_view path, CatalogEntry* entry);
  void ReadPackage(std::string_view path, CatalogEntry* entry);
  std::int32_t PackageThumbnail(tsl::PackageTSL& package, std::string_view path,
                                std::int32_t layout);
  void AddPaper(const std::string& paper, const std::string& margins, std::uint8_t kind,
                bool single, CatalogEntry* entry) const;
  std::int32_t AddThumbnail(ThumbnailSource source);
  void Finish(CatalogEntry* entry) const;
  std::string GetText(std::string_view key) const;

  const app::CLayoutDeskApp* app_;
  const PaperIconTable* paper_table_;
  ThumbnailList* thumbnails_;
  CatalogCounts* counts_;
};

}  // namespace catalog

#endif  // LAYOUTDESK_CATALOG_ENTRY_BUILDER_H_
