// SPDX-License-Identifier: Apache-2.0
#include "sdk/document/print_settings.h"

namespace tsl {

// Tests the three lengths for sign, then for order; with a maximum of 0 the order goes unchecked,
// so band 500 with minimum 0 passes.
bool ArePrintSettingsValid(const PrintSettings& settings) {
  if (settings.band_height < 0 || settings.max_page_length < 0 || settings.min_page_length < 0) {
    return false;
  }
  if (settings.max_page_length == 0) return true;
  return settings.band_height <= settings.min_page_length &&
         settings.min_page_length <= settings.max_page_length;
}

}  // namespace tsl
