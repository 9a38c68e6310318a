// SPDX-License-Identifier: Apache-2.0
// Text rules of system paths that every layer shares: whether a path ends in
// a separator, dropping trailing separators, and joining a name to a folder.
//
// A backslash is a separator only as a single-byte character (code_page.h):
// in code page 932 "C:\ソ" ends in the byte 0x5C, which is the second byte of
// its last character, so the path does not end in a separator and a name
// joined to it needs one.
#ifndef LAYOUTDESK_PLATFORM_SYSTEM_PATH_TEXT_H_
#define LAYOUTDESK_PLATFORM_SYSTEM_PATH_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// True when the last character of `path` is a single-byte backslash.
bool EndsWithBackslash(std::string_view path);

// Drops trailing single-byte backslashes from `*path` while it is longer than
// `keep` bytes (3 keeps the backslash of a drive root "C:\").
void TrimTrailingBackslashes(std::string* path, std::size_t keep = 0);

// `folder` and `name` with one backslash between: none is added when
// `folder` already ends in one; an empty `folder` gives "\" + name.
std::string ChildPath(std::string_view folder, std::string_view name);

// `folder` ending in one backslash: one is added unless it already ends in
// one (an empty `folder` gives "\").
std::string FolderWithBackslash(std::string folder);

// `folder` without its one trailing backslash, when it ends in one: the
// inverse of FolderWithBackslash() ("C:\A\" gives "C:\A", "C:\" gives "C:").
std::string FolderWithoutBackslash(std::string folder);

}  // namespace platform

#endif  // LAYOUTDESK_PLATFORM_SYSTEM_PATH_TEXT_H_
