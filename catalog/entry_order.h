// SPDX-License-Identifier: Apache-2.0
// The order of the layout lists: three sort modes over catalog entries.
//
// By classification, camera layout sets come first; by title, titles alone
// decide; by paper, layout sets come first, then single layouts in the order
// of the paper icon table, and entries on no known paper last. Within a mode
// entries compare by title, then by file name, both without regard to case:
// single-byte letters are upper-cased, double-byte characters compare by
// their bytes. Only the entries' fields are used; no file is read.
#ifndef LAYOUTDESK_UI_CATALOG_ENTRY_ORDER_H_
#define LAYOUTDESK_UI_CATALOG_ENTRY_ORDER_H_

#include <cstdint>
#include <string_view>

#include "catalog/catalog_entry.h"

namespace catalog {

// Compares `a` and `b` as texts without regard to case (see above): below
// 0, 0 or above 0 as `a` sorts before, with or after `b`.
int CompareNoCase(std::string_view a, std::string_view b);

// Compares two entries under the sort mode `mode` (app::kSortByClassification,
// kSortByTitle, kSortByPaper; any other value sorts by paper, the default):
// below 0 when `a` comes first, 0 when the mode cannot tell them apart.
int CompareEntries(const CatalogEntry& a, const CatalogEntry& b, std::int32_t mode);

}  // namespace catalog

#endif  // LAYOUTDESK_UI_CATALOG_ENTRY_ORDER_H_
