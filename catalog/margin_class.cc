// SPDX-License-Identifier: Apache-2.0
#include "catalog/margin_class.h"

#include <vector>

namespace catalog {

// Turns margin texts into class bits and class bits into words. Each known text gives one bit, so
// the bits of several layouts can be ORed together and MarginNames words the combination in one
// string.
std::int32_t MarginClass(std::string_view margins) {
  struct Known {
    std::string_view text;
    std::int32_t bit;
  };
  static constexpr Known kKnown[] = {
      {"42,198,42,42", kMarginNormal},         {"42,42,42,42", kMarginExtended},
      {"-42,-72,-36,-36", kMarginBorderless},  {"0,0,-36,-36", kMarginRollCutOff},
      {"-36,-36,-36,-36", kMarginRollCutOn},   {"-42,-72,-50,-50", kMarginBorderless2},
      {"-36,-50,-26,-26", kMarginBorderless3},
  };
  // The match is on the whole text: "42,42,42,42" gives 2, while "42, 42,42,42" with a blank gives
  // 0.
  for (const Known& known : kKnown) {
    if (margins == known.text) return known.bit;
  }
  return 0;
}

std::string MarginNames(std::int32_t bits, const app::CTextTable& texts) {
  std::vector<const char*> keys;
  if (bits & kAnyBorderless) keys.push_back("TITLE_MARGINE_NO");
  if (bits & kMarginExtended) keys.push_back("TITLE_MARGINE_EXTEND");
  if (bits & kMarginNormal) keys.push_back("TITLE_MARGINE_NORMAL");
  const bool cut_off = (bits & kMarginRollCutOff) != 0;
  const bool cut_on = (bits & kMarginRollCutOn) != 0;
  // Both cuts share one name, so bits 28 (4, 8 and 16) give two names with one separator, not
  // three.
  if (cut_off && cut_on) {
    keys.push_back("TITLE_MARGINE_ROLLPAPER_CUTONOFF");
  } else if (cut_off) {
    keys.push_back("TITLE_MARGINE_ROLLPAPER_CUTOFF");
  } else if (cut_on) {
    keys.push_back("TITLE_MARGINE_ROLLPAPER_CUTON");
  }
  std::string names;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (i > 0) names += " / ";
    names += texts.GetText(keys[i]);
  }
  return names;
}

}  // namespace catalog
