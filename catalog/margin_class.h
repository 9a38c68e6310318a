// SPDX-License-Identifier: Apache-2.0
// Margin classes: the kinds of margin a layout is made for.
//
// A layout's HdMargines text is one of seven known margin sets, each a bit of
// the paper flags; any other text is no class. The tool tips name the
// classes a paper's layouts have in words from the UI text table.
#ifndef LAYOUTDESK_UI_CATALOG_MARGIN_CLASS_H_
#define LAYOUTDESK_UI_CATALOG_MARGIN_CLASS_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "app/text_table.h"

namespace catalog {

inline constexpr std::int32_t kMarginNormal = 1;        // "42,198,42,42"
inline constexpr std::int32_t kMarginExtended = 2;      // "42,42,42,42"
inline constexpr std::int32_t kMarginBorderless = 4;    // "-42,-72,-36,-36"
inline constexpr std::int32_t kMarginRollCutOff = 8;    // "0,0,-36,-36"
inline constexpr std::int32_t kMarginRollCutOn = 16;    // "-36,-36,-36,-36"
inline constexpr std::int32_t kMarginBorderless2 = 32;  // "-42,-72,-50,-50"
inline constexpr std::int32_t kMarginBorderless3 = 64;  // "-36,-50,-26,-26"
inline constexpr std::int32_t kAnyBorderless =
    kMarginBorderless | kMarginBorderless2 | kMarginBorderless3;

// The class bit of the HdMargines text `margins`, compared exactly with the
// seven known texts; 0 for any other text.
std::int32_t MarginClass(std::string_view margins);

// The margin kinds of the class bits `bits` in words, joined by " / ", in
// the order borderless (any of 4, 32, 64), extended, normal, then one roll
// paper name (both cuts, cut off alone, or cut on alone). Each word is the
// text of its "TITLE_MARGINE_..." key in `texts`.
std::string MarginNames(std::int32_t bits, const app::CTextTable& texts);

}  // namespace catalog

#endif  // LAYOUTDESK_UI_CATALOG_MARGIN_CLASS_H_
