// SPDX-License-Identifier: Apache-2.0
#include "sdk/document/paper_table.h"

#include <cstring>

namespace tsl {
namespace {

// Holds the paper sizes and margin sets as constant tables and answers lookups by paper name,
// paper id and margin type. Names are compared exactly, including case. PaperNameIs uses the id as
// an index, so each entry's id must equal its position. A length of 0 stands for roll paper.
constexpr TSLPaperSize kPapers[kPaperCount] = {
    {0, "HAGAKI", 2097, 1417},
    {1, "A6", 2097, 1488},
    {2, "4x6", 2485, 1610},
    {3, "A4", 4209, 2976},
    {4, "A3", 5952, 4209},
    {5, "A3N", 6845, 4662},
    {6, "R89", 0, 1261},
    {7, "R100", 0, 1417},
    {8, "RA4", 0, 2976},
    {9, "RA3N", 0, 4662},
    {10, "R5IN", 0, 1800},
    {11, "Panoramic", 8418, 2976},
    {12, "Letter", 3960, 3060},
    {13, "5x8", 2880, 1800},
    {14, "5x7", 2520, 1800},
    {15, "100x150", 2125, 1417},
    {16, "3.5x5", 1800, 1260},
    {17, "4x6NP", 2160, 1440},
    {18, "8x10", 3660, 2880},
    {19, "11x14", 5040, 3960},
    {20, "11x17", 6120, 3960},
    {21, "BUSINESSCARD1", 1261, 765},
    {22, "WALLET", 1218, 765},
};

// Margins of the types 1 to 6, in written order.
constexpr std::int32_t kMarginTypes[kMarginTypeCount - 1][4] = {
    {42, 42, 42, 42},    {42, 198, 42, 42}, {-42, -72, -36, -36},
    {-42, -72, -50, -50}, {0, 0, -36, -36},  {-36, -36, -36, -36},
};

}  // namespace

std::span<const TSLPaperSize> PaperTable() { return kPapers; }

bool FindPaperSize(const char* name, std::int32_t* length, std::int32_t* width) {
  // Cleared before the search, so an unknown name leaves 0 in both. Either pointer may be null.
  // Rolls such as "RA4" also give length 0, so only the return value tells whether the name was
  // found.
  if (length != nullptr) *length = 0;
  if (width != nullptr) *width = 0;
  if (name == nullptr) return false;
  for (const TSLPaperSize& paper : kPapers) {
    if (std::strcmp(paper.name, name) == 0) {
      if (length != nullptr) *length = paper.length;
      if (width != nullptr) *width = paper.width;
      return true;
    }
  }
  return false;
}

bool PaperNameIs(int id, const char* name) {
  // The id check must come first, as it guards the table index.
  return IsValidPaperId(id) && name != nullptr && std::strcmp(kPapers[id].name, name) == 0;
}

bool IsValidPaperId(int id) { return id >= 0 && id < kPaperCount; }

bool MatchesMarginType(int type, std::int32_t margin1, std::int32_t margin2,
                       std::int32_t margin3, std::int32_t margin4) {
  if (!IsValidMarginType(type)) return false;
  // Type 0 has no row in the table and accepts any margins.
  if (type == 0) return true;
  // Rows start at type 1, so type 2 reads row 1: 42, 198, 42, 42.
  const std::int32_t* wanted = kMarginTypes[type - 1];
  return margin1 == wanted[0] && margin2 == wanted[1] && margin3 == wanted[2] &&
         margin4 == wanted[3];
}

bool IsValidMarginType(int type) { return type >= 0 && type < kMarginTypeCount; }

}  // namespace tsl
