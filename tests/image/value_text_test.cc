// SPDX-License-Identifier: Apache-2.0
// The exposure and aperture texts, including the APEX forms and the values
// that would overflow a naive computation.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "sdk/image/value_text.h"

namespace {

TEST(ValueText, ExposureTime) {
  struct Case { std::uint32_t n, d; const char* text; };
  // Fractions are reduced, so 10/2500 becomes 1/250, and from one second on the part after the
  // point is dropped, so 5/2 gives 2s. A zero denominator gives an empty text even when the
  // numerator is zero too.
  const Case cases[] = {
      {1, 250, "1/250s"}, {10, 2500, "1/250s"}, {0, 1, "0s"}, {2, 1, "2s"}, {5, 2, "2s"},
      {1, 0, ""}, {0, 0, ""}, {UINT32_MAX, 1, "4294967295s"}, {1, UINT32_MAX, "1/4294967295s"},
  };
  for (const Case& c : cases) EXPECT_EQ(tsl::ExposureTimeText(c.n, c.d), c.text) << c.n << "/" << c.d;
}

TEST(ValueText, ShutterSpeedApex) {
  struct Case { std::int32_t n, d; const char* text; };
  // The value is an exponent: the time is 2^-(n/d), so 7 gives 1/128 and -1 gives 2 seconds. Only
  // the sign of the quotient matters. -3/2 gives 2^1.5 = 2.83, cut to 2s. INT_MIN / -1 is there
  // because its quotient does not fit in 32 bits.
  const Case cases[] = {
      {7, 1, "1/128s"}, {-7, -1, "1/128s"}, {-1, 1, "2s"}, {1, -1, "2s"}, {0, 1, "1s"}, {1, 1, "1/2s"},
      {6644, 1000, "1/100s"},  // 2^6.644 = 100.02, truncated
      {1, 0, ""},
      {49, 1, "1/562949953421312s"}, {50, 1, ""},  // 2^50 has 16 digits
      {INT_MIN, -1, ""}, {INT_MIN, 1, ""}, {INT_MAX, 3, ""}, {-3, 2, "2s"},
  };
  for (const Case& c : cases) EXPECT_EQ(tsl::ShutterSpeedText(c.n, c.d), c.text) << c.n << "/" << c.d;
}

TEST(ValueText, FNumber) {
  struct Case { std::uint32_t n, d; const char* text; };
  // One decimal is kept even for whole numbers, so 8/1 reads F8.0, whereas ApertureText gives F8.
  const Case cases[] = {
      {28, 10, "F2.8"}, {56, 10, "F5.6"}, {8, 1, "F8.0"}, {1, 3, "F0.3"}, {0, 1, "F0.0"}, {3, 0, ""},
      {UINT32_MAX, 1, "F4294967295.0"},
  };
  for (const Case& c : cases) EXPECT_EQ(tsl::FNumberText(c.n, c.d), c.text) << c.n << "/" << c.d;
}

TEST(ValueText, ApertureApexWithIntegerSquareRoot) {
  struct Case { std::uint32_t n, d; const char* text; };
  // The F-number is 2^(v/2), cut to one decimal: 5 gives 5.656 and so F5.6, not F5.7.
  const Case cases[] = {
      {5, 1, "F5.6"}, {3, 1, "F2.8"}, {6, 1, "F8"}, {0, 1, "F1"}, {1, 1, "F1.4"}, {10, 2, "F5.6"},
      {12, 2, "F8"}, {297, 100, "F2.7"},  // 10 * 2^1.485 = 27.99, truncated
      {1, 0, ""},
      {124, 1, "F4611686018427387904"},  // 2^62: 20 characters, the caller's field refuses it
      {126, 1, ""}, {121, 1, ""}, {UINT32_MAX, 1, ""}, {UINT32_MAX, 7, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(tsl::ApertureText(c.n, c.d), c.text) << c.n << "/" << c.d;
}

TEST(ValueText, IntegerSqrtIsTheFloor) {
  using U = unsigned __int128;
  const U max64 = UINT64_MAX;
  struct Case { U value, root; };
  // 800 and 3200 are 100 * 2^3 and 100 * 2^5; their roots 28 and 56 are ten times F2.8 and F5.6.
  // The last two rows differ by one just at a perfect square, which a floating-point root could
  // not tell apart.
  const Case cases[] = {
      {0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {800, 28}, {3200, 56}, {99, 9}, {100, 10},
      {max64, 4294967295u}, {max64 * max64, max64}, {max64 * max64 - 1, max64 - 1},
  };
  // A plain comparison is used because 128-bit integers have no stream output; the message shows
  // the low 64 bits only.
  for (const Case& c : cases) EXPECT_TRUE(tsl::IntegerSqrt(c.value) == c.root) << static_cast<std::uint64_t>(c.value);
}

TEST(ValueText, MicrosecondsFromPictureInfoBlock) {
  struct Case { const char* value; const char* text; };
  // Below one second the text is a fraction: 1000000 / 8000 = 125 gives 1/125s. From one second
  // on, whole seconds remain, so 2500000 gives 2s.
  const Case cases[] = {
      {"8000", "1/125s"}, {"1000000", "1s"}, {"2500000", "2s"}, {"0", ""}, {"", ""},
      {"123456789", "123s"},
      {"1234567890", "1234s"},        // ten characters: unit 100000
      {"123456789012345", "123456789s"},  // fifteen: unit 1
      {"1234567890123456", ""},        // sixteen: ignored
  };
  for (const Case& c : cases) EXPECT_EQ(tsl::MicrosecondsText(c.value), c.text) << c.value;
}

}  // namespace
