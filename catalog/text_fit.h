// SPDX-License-Identifier: Apache-2.0
// Cutting catalog texts to the length of their fields.
//
// Titles, captions, tips and paper names have fixed-size fields; a longer
// text is cut at a character boundary of the code page in force, so a
// double-byte character is kept whole or not at all.
#ifndef LAYOUTDESK_UI_CATALOG_TEXT_FIT_H_
#define LAYOUTDESK_UI_CATALOG_TEXT_FIT_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "sdk/library/mbcs_text.h"

namespace catalog {

// `text` cut to at most `max_bytes` bytes.
inline std::string FitText(std::string_view text, std::size_t max_bytes) {
  return std::string(text.substr(0, tsl::CutLength(text.data(), text.size(), max_bytes)));
}

}  // namespace catalog

#endif  // LAYOUTDESK_UI_CATALOG_TEXT_FIT_H_
