// Putting a finished output file in place of an earlier one.
//
// A command that writes results (a drawn picture, say) writes each under a
// temporary name beside its final one and, once everything is written, moves
// it over whatever had the final name. These helpers are the host side of
// that: telling whether two names are one file, and the replacing rename.
#ifndef LAYOUTDESK_PLATFORM_OUTPUT_FILE_H_
#define LAYOUTDESK_PLATFORM_OUTPUT_FILE_H_

#include <string_view>
#include <system_error>

namespace platform {

// True when `a` and `b` (system paths) name the same existing file, through
// links or letter case alike; false when either does not exist.
bool IsSameFile(std::string_view a, std::string_view b);

// Renames the file `from` to `to`, replacing a file (never a folder: EISDIR)
// that has that name; atomic on the host's file systems. Errors are errno
// values.
std::error_code ReplaceFile(std::string_view from, std::string_view to);

// Removes the file `system_path` that the caller created itself, whatever
// its mode (a umask may have made it read-only, which DeleteFile refuses).
// Errors are errno values.
std::error_code RemoveCreatedFile(std::string_view system_path);

}  // namespace platform

#endif  // LAYOUTDESK_PLATFORM_OUTPUT_FILE_H_
