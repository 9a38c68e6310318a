// SPDX-License-Identifier: Apache-2.0
// The path record: how a path crosses every SDK interface.
//
// A path is a system path (drive letter, colon, backslashes) of at most 260
// bytes, kept NUL-terminated in a 261-byte field. Records that carry paths
// embed a TSLPath, so the field width is the same everywhere. The record is
// trivially copyable and has the size and alignment of its 261 bytes.
#ifndef LAYOUTDESK_SDK_LIBRARY_TSL_PATH_H_
#define LAYOUTDESK_SDK_LIBRARY_TSL_PATH_H_

#include <cstddef>
#include <cstring>
#include <string_view>

#include "platform/path_limits.h"

namespace tsl {

using platform::kMaxPathLength;  // bytes, terminator excluded
inline constexpr std::size_t kPathRecordSize = platform::kPathFieldSize;

struct TSLPath {
  char text[kPathRecordSize] = {};

  // Replaces the contents with `path`. Returns false, leaving the record
  // empty, when `path` is longer than 260 bytes or holds a NUL byte: a path
  // cut short would name another file, so it is never cut.
  bool Assign(std::string_view path) {
    std::memset(text, 0, sizeof(text));
    if (path.size() > kMaxPathLength || path.find('\0') != std::string_view::npos) return false;
    if (!path.empty()) std::memcpy(text, path.data(), path.size());
    return true;
  }

  void Clear() { std::memset(text, 0, sizeof(text)); }

  const char* c_str() const { return text; }

  // The text up to its terminator (all 261 bytes when there is none).
  std::string_view view() const { return std::string_view(text, ::strnlen(text, sizeof(text))); }

  bool empty() const { return text[0] == '\0'; }
};

static_assert(sizeof(TSLPath) == kPathRecordSize);

}  // namespace tsl

#endif  // LAYOUTDESK_SDK_LIBRARY_TSL_PATH_H_
