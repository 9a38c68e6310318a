// SPDX-License-Identifier: Apache-2.0
#include "sdk/document/layout_values.h"

#include <cstring>
#include <limits>

#include "sdk/library/mbcs_text.h"

namespace tsl {
namespace {

// Turns the text of layout header values into numbers and codes, and a direction code back into
// text. The version, direction and margin readers look at a fixed number of leading characters and
// ignore what follows, while DecimalValue runs on to the first character that is not a digit.
// MarginValues gathers each number in a small buffer and hands it to DecimalValue. Nothing is kept
// between calls, and null text gives 0 or false.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The digits at text[pos, length) as a number kept in a byte.
std::uint8_t DigitsAsByte(const char* text, std::size_t pos, std::size_t length) {
  std::uint8_t value = 0;
  for (; pos < length && IsDigit(text[pos]); ++pos) {
    // The cast drops the high bits after each digit, so "256" gives 0 and "300" gives 44.
    value = static_cast<std::uint8_t>(value * 10 + (text[pos] - '0'));
  }
  return value;
}

std::size_t SkipSpaces(const char* text, std::size_t length) {
  std::size_t pos = 0;
  while (pos < length && text[pos] == ' ') ++pos;
  return pos;
}

}  // namespace

std::uint8_t VersionMajor(const char* text) {
  if (text == nullptr) return 0;
  std::size_t length = BoundedLength(text, kVersionValueLength);
  return DigitsAsByte(text, SkipSpaces(text, length), length);
}

std::uint8_t VersionMinor(const char* text) {
  if (text == nullptr) return 0;
  std::size_t length = BoundedLength(text, kVersionValueLength);
  for (std::size_t pos = SkipSpaces(text, length); pos < length; ++pos) {
    // Digits stop at a second '.', so "2.10.3" gives 10.
    if (text[pos] == '.') return DigitsAsByte(text, pos + 1, length);
  }
  return 0;
}

std::int32_t DecimalValue(const char* text) {
  if (text == nullptr) return 0;
  const char* p = text;
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = (*p++ == '-');
  constexpr std::int64_t kLimit = std::numeric_limits<std::int32_t>::max();
  std::int64_t value = 0;
  for (; IsDigit(*p); ++p) {
    value = value * 10 + (*p - '0');
    if (value > kLimit + 1) value = kLimit + 1;  // saturated; stays clear of overflow
  }
  // The saturation value is one above the maximum, 2147483648, so negating it gives exactly the
  // 32-bit minimum.
  if (negative) return static_cast<std::int32_t>(-value);
  return static_cast<std::int32_t>(value > kLimit ? kLimit : value);
}

bool DirectionValue(const char* text, std::uint8_t* direction) {
  if (text == nullptr || direction == nullptr) return false;
  // Zero-filled with one spare byte, so the copy stays terminated even when all 15 characters are
  // used.
  char value[kDirectionValueLength + 1] = {};
  std::memcpy(value, text, BoundedLength(text, kDirectionValueLength));
  if (std::strcmp(value, "Vertical") == 0) {
    *direction = kDirectionVertical;
  } else if (std::strcmp(value, "Horizontal") == 0) {
    *direction = kDirectionHorizontal;
  } else {
    return false;
  }
  return true;
}

const char* DirectionText(std::uint8_t direction) {
  return direction == kDirectionHorizontal ? "Horizontal" : "Vertical";
}

bool MarginValues(const char* text, std::int32_t margins[4]) {
  if (text == nullptr || margins == nullptr) return false;
  std::size_t length = BoundedLength(text, kMarginsValueLength);
  std::int32_t numbers[4] = {};
  int closed = 0;
  char number[kMarginNumberLength + 1] = {};
  std::size_t digits = 0;
  // Every position past the text reads as its end, which closes a number.
  for (std::size_t pos = 0; pos <= kMarginsValueLength && closed < 4; ++pos) {
    char c = pos < length ? text[pos] : '\0';
    // A space is dropped without closing the number, so "1 2" reads as 12.
    if (c == ' ') continue;
    if (IsDigit(c) || c == '-') {
      // A minus sign takes one of the 9 places too.
      if (digits == kMarginNumberLength) return false;
      number[digits++] = c;
    } else if (c == ',' || c == '\0') {
      number[digits] = '\0';
      numbers[closed++] = DecimalValue(number);
      digits = 0;
    } else {
      return false;
    }
  }
  // Copied only after the whole scan succeeded, which keeps the caller's margins intact on
  // failure.
  std::memcpy(margins, numbers, sizeof(numbers));
  return true;
}

}  // namespace tsl
