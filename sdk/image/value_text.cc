// SPDX-License-Identifier: Apache-2.0
#include "sdk/image/value_text.h"

#include <cmath>
#include <cstdio>

namespace tsl {
namespace {

// Numbers of 16 or more digits make no exposure text.
constexpr std::uint64_t kTooManyDigits = 1000000000000000ULL;  // 10^15

// "F" followed by tenths as "B div 10[.B mod 10]".
std::string TenthsText(unsigned __int128 tenths) {
  // Anything of 19 or more digits cannot fit an F-number field.
  if (tenths >= static_cast<unsigned __int128>(10000000000000000000ULL)) return {};
  const auto b = static_cast<std::uint64_t>(tenths);
  std::string text = "F" + std::to_string(b / 10);
  if (b % 10 != 0) text += "." + std::to_string(b % 10);
  return text;
}

}  // namespace

unsigned __int128 IntegerSqrt(unsigned __int128 value) {
  if (value < 2) return value;
  // Newton's iteration from above converges downwards to the floor.
  unsigned __int128 x = value;
  unsigned __int128 y = x / 2 + (x & 1);  // (x + 1) / 2 without overflow
  while (y < x) {
    x = y;
    y = (x + value / x) / 2;
  }
  return x;
}

std::string ExposureTimeText(std::uint32_t n, std::uint32_t d) {
  if (d == 0) return {};
  if (n == 0) return "0s";
  if (n < d) return "1/" + std::to_string(d / n) + "s";
  return std::to_string(n / d) + "s";
}

std::string ShutterSpeedText(std::int32_t n, std::int32_t d) {
  if (d == 0) return {};
  const int sign = n == 0 ? 0 : ((n < 0) == (d < 0) ? 1 : -1);
  // 64-bit magnitudes: the quotient of INT32_MIN by -1 does not fit 32 bits.
  const std::int64_t abs_n = n < 0 ? -static_cast<std::int64_t>(n) : n;
  const std::int64_t abs_d = d < 0 ? -static_cast<std::int64_t>(d) : d;
  std::uint64_t e = 0;
  if (abs_n % abs_d != 0) {
    const double power = std::pow(2.0, static_cast<double>(abs_n) / static_cast<double>(abs_d));
    if (!(power < static_cast<double>(kTooManyDigits))) return {};
    e = static_cast<std::uint64_t>(power);
  } else {
    const std::int64_t exponent = abs_n / abs_d;
    if (exponent >= 50) return {};  // 2^50 already has 16 digits
    e = std::uint64_t{1} << exponent;
  }
  if (e >= kTooManyDigits) return {};
  if (sign == 1 && e >= 2) return "1/" + std::to_string(e) + "s";
  return std::to_string(e) + "s";
}

std::string FNumberText(std::uint32_t n, std::uint32_t d) {
  if (d == 0) return {};
  char text[64];
  const int length = std::snprintf(text, sizeof text, "F%2.1f", static_cast<double>(n) / d);
  if (length < 0 || length > 16) return {};
  return text;
}

std::string ApertureText(std::uint32_t n, std::uint32_t d) {
  if (d == 0) return {};
  const std::uint64_t twice_d = std::uint64_t{2} * d;
  if (n % d != 0) {
    const double tenths = 10.0 * std::pow(2.0, static_cast<double>(n) / static_cast<double>(twice_d));
    if (!(tenths < 1e19)) return {};
    return TenthsText(static_cast<unsigned __int128>(tenths));
  }
  if (n % twice_d == 0) {
    const std::uint64_t exponent = n / twice_d;
    if (exponent >= 63) return {};  // 2^63 has 19 digits: no room in the field
    return "F" + std::to_string(std::uint64_t{1} << exponent);
  }
  // Odd Av: the F-number is the square root of 2^Av; take it in tenths.
  const std::uint64_t exponent = n / d;
  if (exponent > 120) return {};  // the result would have more than 19 digits
  const unsigned __int128 squared = (static_cast<unsigned __int128>(1) << exponent) * 100;
  return TenthsText(IntegerSqrt(squared));
}

std::string MicrosecondsText(std::string_view value) {
  const std::size_t length = value.size();
  if (length >= 16) return {};
  std::uint64_t unit = 1000000;
  std::string_view digits = value;
  if (length >= 10) {
    digits = value.substr(0, 9);
    for (std::size_t i = 9; i < length; ++i) unit /= 10;
  }
  std::uint64_t number = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') break;
    number = number * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (number == 0) return {};
  if (number < unit) return "1/" + std::to_string(unit / number) + "s";
  return std::to_string(number / unit) + "s";
}

}  // namespace tsl
