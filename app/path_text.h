// SPDX-License-Identifier: Apache-2.0
// Text operations on system paths and on the values of layout texts.
//
// Splitting a path into folder, name and extension, resolving a name written
// in a layout against a folder, and stripping the comment and the quotes of a
// layout line. Pure text: nothing here touches the file system or reads
// process-wide state except the code page, whose lead bytes decide where a
// character ends. Delimiters (backslash, slash, colon, dot, semicolon, quote)
// count only as single-byte characters, never as the second byte of a
// double-byte one. The catalog, the maintenance operations and their
// file-system helpers share these, so they live below all of them.
#ifndef LAYOUTDESK_APP_PATH_TEXT_H_
#define LAYOUTDESK_APP_PATH_TEXT_H_

#include <string>
#include <string_view>

namespace app {

// The last component of `path` (after its last "\", "/" or drive colon), with
// or without its extension.
std::string PathFileName(std::string_view path, bool with_extension);

// The extension of the file name of `path` with its leading "." ("" if none).
std::string ExtensionOf(std::string_view path);

// ExtensionOf(`path`) with its single-byte letters upper-cased, for
// comparing extensions without regard to case.
std::string UpperExtensionOf(std::string_view path);

// The drive and folder part of `path` without the trailing "\": "C:\A" for
// "C:\A\b.usd", "C:" for "C:\b.usd"; "" when `path` has no folder part.
std::string PathFolder(std::string_view path);

// The full path that `path` names when taken relative to the folder
// `base_folder`: an absolute `path` stands alone, one starting with "\" takes
// the drive of the base. "." and ".." are resolved and never climb above the
// drive root; "/" counts as "\". A pure text operation: no process-wide state
// is read or changed.
std::string MakeFullPath(std::string_view base_folder, std::string_view path);

// The text up to (not including) the first ";" outside a quoted part. A
// double quote opens a quoted part that the next double quote closes, unless
// an odd number of "%" stand right before it; an unclosed quote keeps the rest.
std::string StripComment(std::string_view text);

// The text without one leading and one trailing double quote, when it is
// longer than one character.
std::string StripQuotes(std::string_view text);

}  // namespace app

#endif  // LAYOUTDESK_APP_PATH_TEXT_H_
