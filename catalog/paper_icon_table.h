// SPDX-License-Identifier: Apache-2.0
// The paper icon table: the paper sizes the layout lists know, in list order.
//
// Built once from the UI text table: one entry per "PAPER_ICON_ORDER1",
// "PAPER_ICON_ORDER2", ... text up to the first empty one, then the last
// entry "NotSupported" that stands for layouts on no known paper. Each entry
// has the paper identifier as layout headers write it, the name the lists
// show and the icon file the windows draw. A catalog entry's paper flags have
// one slot per table entry, and the paper sort orders single layouts by their
// paper's place in this table.
#ifndef LAYOUTDESK_UI_CATALOG_PAPER_ICON_TABLE_H_
#define LAYOUTDESK_UI_CATALOG_PAPER_ICON_TABLE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/text_table.h"

namespace catalog {

inline constexpr char kNotSupportedPaper[] = "NotSupported";

// The longest identifier and display name kept, in bytes.
inline constexpr std::size_t kPaperIdentifierBytes = 128;
inline constexpr std::size_t kPaperDisplayNameBytes = 130;

struct PaperIcon {
  std::string identifier;    // as written in HdPhysicalPaperSize
  std::string display_name;  // the identifier's text, or the identifier itself
  std::string icon_file;     // system path named by "ICON_<identifier>"; empty for none
};

class PaperIconTable {
 public:
  // A table of the not-supported entry alone, with no texts.
  PaperIconTable();

  // Reads the table from `texts`: the entries of the "PAPER_ICON_ORDER%d"
  // texts in order, then "NotSupported". Identifiers longer than 128 bytes
  // and display names longer than 130 are cut, never inside a double-byte
  // character.
  static PaperIconTable Build(const app::CTextTable& texts);

  // The number of entries, the not-supported one included (at least 1).
  std::int32_t size() const { return static_cast<std::int32_t>(entries_.size()); }

  // Entry `index` (0 <= index < size()).
  const PaperIcon& at(std::int32_t index) const {
    return entries_[static_cast<std::size_t>(index)];
  }

  // The index of the not-supported entry, size() - 1.
  std::int32_t not_supported_index() const { return size() - 1; }

  // The index of the first entry whose identifier equals `identifier`
  // exactly (case matters); not_supported_index() when none does.
  std::int32_t IndexOf(std::string_view identifier) const;

 private:
  std::vector<PaperIcon> entries_;
};

}  // namespace catalog

#endif  // LAYOUTDESK_UI_CATALOG_PAPER_ICON_TABLE_H_
