// SPDX-License-Identifier: Apache-2.0
#include "catalog/paper_icon_table.h"

#include "catalog/text_fit.h"

namespace catalog {
namespace {

// Builds the table by looking up each ordered paper identifier in the text table, and finds papers
// in it by a linear search. An entry's position carries meaning: the last one is the fallback for
// an unknown identifier.
PaperIcon MakeEntry(const app::CTextTable& texts, std::string_view identifier) {
  PaperIcon entry;
  entry.identifier = FitText(identifier, kPaperIdentifierBytes);
  std::string display = texts.GetText(entry.identifier);
  entry.display_name =
      FitText(display.empty() ? entry.identifier : display, kPaperDisplayNameBytes);
  entry.icon_file = texts.ResolveFile(texts.GetText("ICON_" + entry.identifier));
  return entry;
}

}  // namespace

PaperIconTable::PaperIconTable()
    : entries_{PaperIcon{kNotSupportedPaper, kNotSupportedPaper, {}}} {}

PaperIconTable PaperIconTable::Build(const app::CTextTable& texts) {
  PaperIconTable table;
  // The constructor has already put in a not-supported entry; left in place, it would be found
  // first, at index 0.
  table.entries_.clear();
  for (const std::string& identifier : texts.PaperOrder()) {
    table.entries_.push_back(MakeEntry(texts, identifier));
  }
  table.entries_.push_back(MakeEntry(texts, kNotSupportedPaper));
  return table;
}

std::int32_t PaperIconTable::IndexOf(std::string_view identifier) const {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].identifier == identifier) return static_cast<std::int32_t>(i);
  }
  return not_supported_index();
}

}  // namespace catalog
