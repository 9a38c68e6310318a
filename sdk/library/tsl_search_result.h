// SPDX-License-Identifier: Apache-2.0
// What a layout search keeps of each layout it reads.
//
// A search reads only the headers of the layouts in a folder. Each layout
// read becomes a TSLSearchRecord; the records that pass the search
// conditions are numbered 0, 1, 2, ... in list order, and callers receive the
// TSLSearchResult part of a numbered record.
#ifndef LAYOUTDESK_SDK_LIBRARY_TSL_SEARCH_RESULT_H_
#define LAYOUTDESK_SDK_LIBRARY_TSL_SEARCH_RESULT_H_

#include <cstddef>
#include <cstdint>

#include "sdk/library/tsl_path.h"

namespace tsl {

inline constexpr std::size_t kSearchTitleSize = 129;      // HdTitle, quotes removed
inline constexpr std::size_t kSearchPaperNameSize = 65;   // HdPhysicalPaperSize as written
inline constexpr std::size_t kSearchThumbnailNameSize = 129;  // HdThumbnail as read

struct TSLSearchResult {
  char title[kSearchTitleSize] = {};
  TSLPath thumbnail_path;  // resolved against the searched folder; empty when absent
  TSLPath layout_path;
  char paper_name[kSearchPaperNameSize] = {};
  std::uint8_t direction = 0;  // 0 "Vertical", 1 "Horizontal"
  std::int32_t margins[4] = {};
};

struct TSLSearchRecord {
  std::int32_t index = -1;  // result index, or -1 when the record does not pass
  TSLSearchResult result;
};

}  // namespace tsl

#endif  // LAYOUTDESK_SDK_LIBRARY_TSL_SEARCH_RESULT_H_
