// SPDX-License-Identifier: Apache-2.0
// The paper table and the margin types of layouts.
//
// A layout names its paper in HdPhysicalPaperSize; the table gives its size
// in dots at 360 dots per inch (length 0 marks roll paper, whose printed
// length comes from HdRollPaperLength). Names match exactly, case-sensitive.
// Margin types group the margins a layout may have, for searching layouts.
#ifndef LAYOUTDESK_SDK_DOCUMENT_PAPER_TABLE_H_
#define LAYOUTDESK_SDK_DOCUMENT_PAPER_TABLE_H_

#include <cstdint>
#include <span>

namespace tsl {

struct TSLPaperSize {
  int id;
  const char* name;
  std::int32_t length;  // 0 for roll paper
  std::int32_t width;
};

inline constexpr int kPaperCount = 23;      // ids 0-22
inline constexpr int kMarginTypeCount = 7;  // types 0-6

// The whole table, in id order.
std::span<const TSLPaperSize> PaperTable();

// Sets `*length` and `*width` (each optional) to the size of the paper named
// `name`. False, with both set to 0, when the name is not in the table.
bool FindPaperSize(const char* name, std::int32_t* length, std::int32_t* width);

// True when `name` is the name of paper `id`.
bool PaperNameIs(int id, const char* name);

// True for the ids 0 to 22.
bool IsValidPaperId(int id);

// True when the four margins, in written order, are those of margin `type`;
// type 0 matches any margins, an invalid type none.
bool MatchesMarginType(int type, std::int32_t margin1, std::int32_t margin2,
                       std::int32_t margin3, std::int32_t margin4);

// True for the types 0 to 6.
bool IsValidMarginType(int type);

}  // namespace tsl

#endif  // LAYOUTDESK_SDK_DOCUMENT_PAPER_TABLE_H_
