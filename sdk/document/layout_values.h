// SPDX-License-Identifier: Apache-2.0
// Conversions of header values of layout and layout set documents.
//
// The typed getters of the parsers read values through these, and readers
// that take header values from elsewhere (a generic INI reader) use the same
// rules so that both agree. Every function reads its text only up to its
// terminator and never past the length it says it looks at.
#ifndef LAYOUTDESK_SDK_DOCUMENT_LAYOUT_VALUES_H_
#define LAYOUTDESK_SDK_DOCUMENT_LAYOUT_VALUES_H_

#include <cstddef>
#include <cstdint>

namespace tsl {

// Characters of a value each conversion looks at (the field it is read into
// holds one byte more for the terminator).
inline constexpr std::size_t kVersionValueLength = 10;
inline constexpr std::size_t kDirectionValueLength = 15;
inline constexpr std::size_t kMarginsValueLength = 30;
inline constexpr std::size_t kMarginNumberLength = 9;

inline constexpr std::uint8_t kDirectionVertical = 0;
inline constexpr std::uint8_t kDirectionHorizontal = 1;

// The major number of a version value ("2.01" -> 2): leading spaces skipped,
// then the digits that follow within the first 10 characters; 0 without
// digits. Kept in a byte, so values above 255 wrap.
std::uint8_t VersionMajor(const char* text);

// The minor number ("2.01" -> 1): the digits after the first '.' within the
// first 10 characters; 0 without a '.'. Kept in a byte like the major number.
std::uint8_t VersionMinor(const char* text);

// The decimal value of the text's leading part (optional blanks and sign,
// then digits); 0 without digits. Values beyond the 32-bit range give the
// nearest end of the range.
std::int32_t DecimalValue(const char* text);

// 0 for exactly "Vertical", 1 for exactly "Horizontal" (first 15 characters
// looked at). False for any other text.
bool DirectionValue(const char* text, std::uint8_t* direction);

// The text a layout writes for `direction`: "Horizontal" for 1, "Vertical"
// for 0 (and for any other byte, which DirectionValue never gives).
const char* DirectionText(std::uint8_t direction);

// Where each of the four margins lies on the unrotated page, as an index into
// the margins in the order a layout writes them (margin 1 to margin 4): the
// first two along the paper length, the last two across its width.
inline constexpr int kMarginTop = 0;
inline constexpr int kMarginBottom = 1;
inline constexpr int kMarginLeft = 2;
inline constexpr int kMarginRight = 3;
inline constexpr int kMarginCount = 4;

// The four comma-separated numbers of a margins value (first 30 characters
// looked at) into margins[0..3]: spaces are skipped, missing numbers read as
// 0 ("10" gives 10,0,0,0; "" gives 0,0,0,0), text after the fourth number's
// comma is not examined. False, leaving `margins` untouched, for any other
// character or a number longer than 9 characters.
bool MarginValues(const char* text, std::int32_t margins[4]);

}  // namespace tsl

#endif  // LAYOUTDESK_SDK_DOCUMENT_LAYOUT_VALUES_H_
