// SPDX-License-Identifier: Apache-2.0
// The layout search: which layouts of a folder fit a paper and margin type.
//
// A TSLLayoutSearch lists the layout documents of a folder (the shared layout
// library folder unless told otherwise), reads only their headers and keeps
// one record per readable layout; records whose paper and margins fit the
// conditions carry result numbers 0, 1, 2, ... from which a caller picks the
// layout to load. The records stay cached between searches: a search of the
// same folder with the same subfolders flag only filters them again, so files
// added to or removed from the folder meanwhile are not seen until the folder
// or the flag changes.
//
// A search sets the process-wide current layout folder to the searched
// folder, so thumbnail names of all layouts found resolve against it.
#ifndef LAYOUTDESK_SDK_LIBRARY_TSL_LAYOUT_SEARCH_H_
#define LAYOUTDESK_SDK_LIBRARY_TSL_LAYOUT_SEARCH_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sdk/library/tsl_path.h"
#include "sdk/library/tsl_search_result.h"

namespace tsl {

class TSLLayoutSearch {
 public:
  TSLLayoutSearch();
  virtual ~TSLLayoutSearch();

  TSLLayoutSearch(const TSLLayoutSearch&) = delete;
  TSLLayoutSearch& operator=(const TSLLayoutSearch&) = delete;

  // Searches `folder` (a path record; null for the library folder), with
  // every folder below it when `subfolders` is 1, for layouts on the paper
  // `paper_id` (0-22) whose margins match `margin_type` (0-6; 0 matches any).
  // A layout whose header cannot be read, or whose revision is not 2, is left
  // out without failing the search. `*match_count` gets the number of
  // matches (0 on failure). The result is kept as the last outcome and
  // returned: 0; 6103 when the library folder is missing; 6104 when `folder`
  // does not exist; 6100 for a null `match_count` or an unterminated folder;
  // 5000 for anything else.
  std::int32_t Search(std::int32_t* match_count, std::int32_t paper_id, std::int32_t margin_type,
                      const char* folder, std::uint8_t subfolders);

  // The number of records that passed the last search's conditions.
  std::int32_t GetMatchCount() const { return match_count_; }

  // The conditions of the last search; any output may be null.
  void GetConditions(std::int32_t* paper_id, std::int32_t* margin_type, TSLPath* folder,
                     std::uint8_t* subfolders) const;

  // Copies the result numbered `index` into `*out`. Returns 0, or 6101 when
  // no record carries that number (6100 for a null `out`).
  std::int32_t GetResult(std::int32_t index, TSLSearchResult* out) const;

  // Copies the layout path of the result numbered `index` into `*out`.
  // False when no record carries that number or `out` is null.
  bool GetResultPath(std::int32_t index, TSLPath* out) const;

  // Empties the cached records; the match count becomes 0.
  void Clear();

  // The error code of the last search: 6200 before the first one.
  std::int32_t last_outcome() const { return last_outcome_; }

 private:
  void ReadAfresh();
  void Filter();
  const TSLSearchRecord* FindResult(std::int32_t index) const;

  std::int32_t paper_id_ = -1;
  std::int32_t margin_type_ = 0;
  TSLPath folder_;
  std::uint8_t subfolders_ = 0;
  std::int32_t match_count_ = 0;
  std::vector<TSLSearchRecord> records_;
  std::vector<std::size_t> matches_;  // positions in records_, by result number
  std::int32_t last_outcome_;
};

}  // namespace tsl

#endif  // LAYOUTDESK_SDK_LIBRARY_TSL_LAYOUT_SEARCH_H_
