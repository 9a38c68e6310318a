// SPDX-License-Identifier: Apache-2.0
// Lists the layout documents of a folder.
//
// A TSLFileSearch finds every "*.usd" file of a folder, and with the
// subfolders flag of all folders below it, and keeps their paths in the order
// found: the layouts of a subfolder come before those of its parent, and
// within one folder entries come in the file system's enumeration order
// (sorted by name). Folders named like layouts are not listed.
#ifndef LAYOUTDESK_SDK_LIBRARY_TSL_FILE_SEARCH_H_
#define LAYOUTDESK_SDK_LIBRARY_TSL_FILE_SEARCH_H_

#include <cstdint>
#include <string>
#include <vector>

#include "sdk/library/tsl_path.h"

namespace tsl {

class TSLFileSearch {
 public:
  TSLFileSearch();
  virtual ~TSLFileSearch();

  TSLFileSearch(const TSLFileSearch&) = delete;
  TSLFileSearch& operator=(const TSLFileSearch&) = delete;

  // Replaces the list with the layout documents of `folder` (a path record),
  // visiting every subfolder first when `subfolders` is 1. `*count` gets the
  // number found (0 on failure). A path that would be longer than 260 bytes
  // cannot be carried and is left out. Returns 0; 6100 for a null argument or
  // an unterminated folder; 6104 when the folder does not exist; 5000 when a
  // folder cannot be read.
  std::int32_t Search(std::int32_t* count, const char* folder, std::uint8_t subfolders);

  // Copies the `index`-th path of the list into `*out`. Returns 0, or 6101
  // when the index is out of range (6100 for a null `out`).
  std::int32_t GetFile(std::int32_t index, TSLPath* out) const;

  // The number of paths in the list.
  std::int32_t count() const { return static_cast<std::int32_t>(files_.size()); }

 private:
  void Visit(const std::string& folder, bool subfolders);

  std::vector<TSLPath> files_;
};

}  // namespace tsl

#endif  // LAYOUTDESK_SDK_LIBRARY_TSL_FILE_SEARCH_H_
