// SPDX-License-Identifier: Apache-2.0
// How printing cuts a layout on output channel 0.
//
// A long roll-paper layout is cut into pages of bounded length, and each page
// into bands of a fixed height; both are in device dots of channel 0.
#ifndef LAYOUTDESK_SDK_DOCUMENT_PRINT_SETTINGS_H_
#define LAYOUTDESK_SDK_DOCUMENT_PRINT_SETTINGS_H_

#include <cstdint>

namespace tsl {

struct PrintSettings {
  std::int32_t band_height = 0;      // 0: no bands
  std::int32_t max_page_length = 0;  // 0: no pages
  std::int32_t min_page_length = 0;
};

// True when all three values are at least 0 and, when pages are on (a maximum
// above 0), band height <= minimum <= maximum.
bool ArePrintSettingsValid(const PrintSettings& settings);

}  // namespace tsl

#endif  // LAYOUTDESK_SDK_DOCUMENT_PRINT_SETTINGS_H_
