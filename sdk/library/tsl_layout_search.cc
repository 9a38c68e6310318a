// SPDX-License-Identifier: Apache-2.0
#include "sdk/library/tsl_layout_search.h"

#include <optional>

#include "platform/lookup_scope.h"
#include "sdk/document/current_layout_folder.h"
#include "sdk/document/paper_table.h"
#include "sdk/document/tsl_layout_detail.h"
#include "sdk/document/tsl_parser.h"
#include "sdk/library/library_folder.h"
#include "sdk/library/tsl_error.h"
#include "sdk/library/tsl_file_search.h"
#include "sdk/library/tsl_path_util.h"

namespace tsl {
namespace {

// Finds the layouts of a folder that suit a paper and margin type, keeping the header data it read
// for later searches. Search stores the conditions, then either has ReadAfresh list the files and
// turn each usable header into a record, or goes straight to Filter, which renumbers the cached
// records. FindResult maps a result number back to its record for GetResult and GetResultPath. A
// failed search empties the cache, so the next one reads the folder again.
constexpr char kHeader[] = "HEADER";

// The search record of the layout at `path`, or nothing when its header
// cannot be read or lacks what a search needs. Thumbnail names resolve
// against `folder`, the searched folder.
std::optional<TSLSearchRecord> ReadHeaderRecord(const TSLPath& path, const char* folder) {
  TSLParser parser(path.c_str());
  if (parser.Load(kHeader) != kOk) return std::nullopt;
  std::uint8_t major = 0;
  if (parser.GetRevision(&major) != kOk || major != kSupportedRevision) return std::nullopt;
  TSLSearchRecord record;
  TSLSearchResult& result = record.result;
  result.layout_path = path;
  // The outcome is not checked: a layout without a title stays in the search, while one lacking
  // paper name, direction or margins is dropped.
  parser.GetValue(kHeader, "HdTitle", result.title, sizeof(result.title), -1, true);
  if (!parser.GetValue(kHeader, "HdPhysicalPaperSize", result.paper_name,
                       sizeof(result.paper_name))) {
    return std::nullopt;
  }
  if (parser.GetDirection(&result.direction) != kOk) return std::nullopt;
  if (parser.GetMargins(&result.margins[0], &result.margins[1], &result.margins[2],
                        &result.margins[3]) != kOk) {
    return std::nullopt;
  }
  char thumbnail[kSearchThumbnailNameSize] = {};
  // A thumbnail name that does not resolve, an empty one included, only clears the path; the
  // layout itself is kept.
  if (parser.GetValue(kHeader, "HdThumbnail", thumbnail, sizeof(thumbnail), -1, true) &&
      ResolvePath(thumbnail, folder, &result.thumbnail_path) != kOk) {
    result.thumbnail_path.Clear();
  }
  return record;
}

}  // namespace

TSLLayoutSearch::TSLLayoutSearch() : last_outcome_(kErrBusy) {}

TSLLayoutSearch::~TSLLayoutSearch() = default;

std::int32_t TSLLayoutSearch::Search(std::int32_t* match_count, std::int32_t paper_id,
                                     std::int32_t margin_type, const char* folder,
                                     std::uint8_t subfolders) {
  last_outcome_ = ReturnCode([&] {
    if (match_count == nullptr) Raise(kErrArgument);
    *match_count = 0;
    // These describe the cached records. They are saved before the members are overwritten, since
    // a later comparison would otherwise match every time.
    const TSLPath previous_folder = folder_;
    const std::uint8_t previous_subfolders = subfolders_;
    paper_id_ = paper_id;
    margin_type_ = margin_type;
    subfolders_ = subfolders;
    match_count_ = 0;
    if (folder == nullptr) {
      std::int32_t code = FindLibraryFolder(&folder_);
      if (code != kOk) Raise(code);
    } else if (!IsTerminated(folder, kPathRecordSize) || !folder_.Assign(folder)) {
      folder_.Clear();
      Raise(kErrArgument);
    }
    SetCurrentLayoutFolder(folder_.c_str());
    const bool reuse = !records_.empty() && SamePath(folder_.c_str(), previous_folder.c_str()) &&
                       subfolders_ == previous_subfolders;
    if (reuse) {
      Filter();
    } else {
      ReadAfresh();
    }
    *match_count = match_count_;
  });
  // The cache belongs to the folder that was read; after a failure the
  // stored folder may name another one.
  if (last_outcome_ != kOk) Clear();
  return last_outcome_;
}

void TSLLayoutSearch::ReadAfresh() {
  Clear();
  // Each folder is listed once; the headers then open without a lookup.
  platform::LookupScope lookups;
  TSLFileSearch files;
  std::int32_t count = 0;
  std::int32_t code = files.Search(&count, folder_.c_str(), subfolders_);
  // Leaves through the ReturnCode in Search, so the caller gets the file search's own code, such
  // as 6104.
  if (code != kOk) Raise(code);
  for (std::int32_t i = 0; i < count; ++i) {
    TSLPath path;
    files.GetFile(i, &path);
    std::optional<TSLSearchRecord> record = ReadHeaderRecord(path, folder_.c_str());
    if (record) records_.push_back(*record);
  }
  Filter();
}

// Works on the cached records alone. If positions 1 and 4 of five records pass, they get the
// numbers 0 and 1, the others -1, and matches_ holds {1, 4}.
void TSLLayoutSearch::Filter() {
  match_count_ = 0;
  matches_.clear();
  for (std::size_t i = 0; i < records_.size(); ++i) {
    TSLSearchRecord& record = records_[i];
    const bool passes =
        PaperNameIs(paper_id_, record.result.paper_name) &&
        MatchesMarginType(margin_type_, record.result.margins[0], record.result.margins[1],
                          record.result.margins[2], record.result.margins[3]);
    if (passes) {
      record.index = match_count_++;
      matches_.push_back(i);
    } else {
      record.index = -1;
    }
  }
}

void TSLLayoutSearch::GetConditions(std::int32_t* paper_id, std::int32_t* margin_type,
                                    TSLPath* folder, std::uint8_t* subfolders) const {
  if (paper_id != nullptr) *paper_id = paper_id_;
  if (margin_type != nullptr) *margin_type = margin_type_;
  if (folder != nullptr) *folder = folder_;
  if (subfolders != nullptr) *subfolders = subfolders_;
}

// With matches_ at {1, 4}, number 1 gives records_[4]. The pointer reaches into records_, so it
// holds only until the next Search or Clear.
const TSLSearchRecord* TSLLayoutSearch::FindResult(std::int32_t index) const {
  if (index < 0 || index >= match_count_ || static_cast<std::size_t>(index) >= matches_.size()) {
    return nullptr;
  }
  return &records_[matches_[static_cast<std::size_t>(index)]];
}

std::int32_t TSLLayoutSearch::GetResult(std::int32_t index, TSLSearchResult* out) const {
  if (out == nullptr) return kErrArgument;
  const TSLSearchRecord* record = FindResult(index);
  if (record == nullptr) return kErrNotFound;
  *out = record->result;
  return kOk;
}

bool TSLLayoutSearch::GetResultPath(std::int32_t index, TSLPath* out) const {
  const TSLSearchRecord* record = FindResult(index);
  if (record == nullptr || out == nullptr) return false;
  *out = record->result.layout_path;
  return true;
}

// The stored conditions stay, so GetConditions still reports them after a failed search; the empty
// records_ is what forces a fresh read.
void TSLLayoutSearch::Clear() {
  records_.clear();
  matches_.clear();
  match_count_ = 0;
}

}  // namespace tsl
