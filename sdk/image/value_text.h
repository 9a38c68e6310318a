// SPDX-License-Identifier: Apache-2.0
// The texts a text stamp prints for Exif exposure and aperture values.
//
// Each function turns one stored value into its text, or into an empty text
// when the value gives none (a zero denominator, a result too long to print).
#ifndef LAYOUTDESK_SDK_IMAGE_VALUE_TEXT_H_
#define LAYOUTDESK_SDK_IMAGE_VALUE_TEXT_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace tsl {

// ExposureTime n/d seconds: "1/250s", "2s", "0s".
std::string ExposureTimeText(std::uint32_t n, std::uint32_t d);

// ShutterSpeedValue n/d, an APEX time value Tv (exposure 2^-Tv seconds):
// Tv 7 gives "1/128s", Tv -1 gives "2s".
std::string ShutterSpeedText(std::int32_t n, std::int32_t d);

// FNumber n/d: "F2.8".
std::string FNumberText(std::uint32_t n, std::uint32_t d);

// ApertureValue n/d, an APEX aperture value Av (F-number 2^(Av/2)):
// Av 3 gives "F2.8", Av 5 "F5.6", Av 6 "F8".
std::string ApertureText(std::uint32_t n, std::uint32_t d);

// An exposure time in microseconds written as decimal text, as the picture
// information block stores it: "8000" gives "1/125s". Values of 16 or more
// characters and a zero time give an empty text.
std::string MicrosecondsText(std::string_view value);

// The floor of the square root of `value`.
unsigned __int128 IntegerSqrt(unsigned __int128 value);

}  // namespace tsl

#endif  // LAYOUTDESK_SDK_IMAGE_VALUE_TEXT_H_
