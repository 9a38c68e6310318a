// SPDX-License-Identifier: Apache-2.0
// The length limit of system paths.
//
// Every system path the program handles fits 260 bytes, terminator excluded,
// and is kept in a 261-byte field with its terminator: the path records of
// the SDK, the stored current folder, the paths of the maintenance
// operations and of the command-line tool. A longer path is refused, never
// cut, wherever it enters.
#ifndef LAYOUTDESK_PLATFORM_PATH_LIMITS_H_
#define LAYOUTDESK_PLATFORM_PATH_LIMITS_H_

#include <cstddef>

namespace platform {

// The longest system path in bytes, terminator excluded.
inline constexpr std::size_t kMaxPathLength = 260;

// A path field: the longest path and its terminator.
inline constexpr std::size_t kPathFieldSize = kMaxPathLength + 1;

}  // namespace platform

#endif  // LAYOUTDESK_PLATFORM_PATH_LIMITS_H_
