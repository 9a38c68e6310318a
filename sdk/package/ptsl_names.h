// SPDX-License-Identifier: Apache-2.0
// Name handling shared by the package writer, reader and analysers.
//
// Values written in layout texts carry a folder and a file name separated by
// backslashes; only single-byte backslashes separate (a backslash byte inside
// a double-byte character is text). Stored names are compared the way the
// package format requires: single-byte letters without regard to case, the
// bytes of double-byte characters exactly.
#ifndef LAYOUTDESK_SDK_PACKAGE_PTSL_NAMES_H_
#define LAYOUTDESK_SDK_PACKAGE_PTSL_NAMES_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tsl::package_names {

// The position of the last single-byte backslash of `text`, or npos.
std::size_t LastBackslash(std::string_view text);

// The parts of `text` between its single-byte backslashes, empty parts
// included (a, two backslashes, b gives "a", "", "b"; "" gives one empty part).
std::vector<std::string_view> SplitAtBackslashes(std::string_view text);

// What follows the last single-byte backslash of `path` (all of it when there
// is none).
std::string_view FileNamePart(std::string_view path);

// Splits `value` (only its first 255 characters count) at its last backslash
// into `*folder` and `*name`; the backslash goes to neither. A value without a
// backslash, or whose only backslash is its first character, has an empty
// folder.
void SplitFolderAndName(std::string_view value, std::string* folder, std::string* name);

// `text` with the single-byte letters a-z in upper case.
std::string UpperSingleByte(std::string_view text);

// True when the two names are equal once single-byte letters are folded to
// upper case.
bool SameNameNoCase(std::string_view a, std::string_view b);

// `text` copied into the fixed field `out` of `size` bytes, cut to size - 1
// bytes and zero-filled behind.
void CopyToField(std::string_view text, char* out, std::size_t size);

}  // namespace tsl::package_names

#endif  // LAYOUTDESK_SDK_PACKAGE_PTSL_NAMES_H_
