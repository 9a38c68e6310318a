// SPDX-License-Identifier: Apache-2.0
// Conversions into the 32-bit range of device coordinates.
//
// Layout values and scales come from files, so products and scaled values can
// leave the int range; these conversions clamp instead of being undefined.
#ifndef LAYOUTDESK_SDK_DOCUMENT_INT_CLAMP_H_
#define LAYOUTDESK_SDK_DOCUMENT_INT_CLAMP_H_

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tsl {

inline constexpr std::int64_t kIntMin = std::numeric_limits<std::int32_t>::min();
inline constexpr std::int64_t kIntMax = std::numeric_limits<std::int32_t>::max();

// `value` clamped into the int range.
inline std::int32_t ClampToInt(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp(value, kIntMin, kIntMax));
}

// `value` truncated toward zero; beyond the int range it is clamped, and not
// a number (from a nonsensical record) gives 0.
inline std::int32_t TruncToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value <= static_cast<double>(kIntMin)) return static_cast<std::int32_t>(kIntMin);
  if (value >= static_cast<double>(kIntMax)) return static_cast<std::int32_t>(kIntMax);
  return static_cast<std::int32_t>(value);
}

}  // namespace tsl

#endif  // LAYOUTDESK_SDK_DOCUMENT_INT_CLAMP_H_
