// SPDX-License-Identifier: Apache-2.0
#include "ops/target_places.h"

#include <vector>

#include "app/layout_desk_app.h"
#include "app/path_text.h"
#include "platform/file_system.h"

namespace ops {

// Tallies the layout and set documents of one folder by extension, then turns the tally into
// places taken. Subfolders are skipped even when their names end in a matching extension.
TargetDocuments CountTargetDocuments(const std::string& folder) {
  TargetDocuments documents;
  std::vector<platform::FileInfo> entries;
  if (!platform::FindFiles(folder + "*", &entries).ok()) return documents;
  for (const platform::FileInfo& entry : entries) {
    if (entry.is_directory) continue;
    const std::string extension = app::UpperExtensionOf(entry.name);
    if (extension == ".USD") ++documents.layouts;
    if (extension == ".USM") ++documents.sets;
  }
  return documents;
}

// With 10 layouts and 2 sets, kTargetDsc has 2 places taken, other kinds 10.
std::size_t PlacesTaken(std::int32_t target_kind, const TargetDocuments& documents) {
  if (target_kind == app::kTargetDsc) return documents.sets;
  return documents.layouts;
}

}  // namespace ops
