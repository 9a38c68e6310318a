// SPDX-License-Identifier: Apache-2.0
// Words for the SDK's error codes, as layoutdesk-cli prints them.
#ifndef LAYOUTDESK_CLI_LIB_ERROR_MESSAGE_H_
#define LAYOUTDESK_CLI_LIB_ERROR_MESSAGE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "sdk/package/ptsl_records.h"

namespace cli {

// A short lower-case sentence for `code` (a code of sdk/library/tsl_error.h);
// "unknown error" for any other value. The text lives as long as the program.
std::string_view ErrorMessage(std::int32_t code);

// The words for the SDK's `code` from reading the layout document or layout
// set document at `system_path`: ErrorMessage's, unless the file is larger
// than a document may be, which is said with the limit.
std::string DocumentErrorMessage(std::string_view system_path, std::int32_t code);

// What a package command was doing when the SDK failed with a code.
enum class PackageStep { kRead, kPack, kUnpack };

// A sentence for `code` that says what went wrong in `step` and what is left:
// the general words of ErrorMessage name every kind of file failure at once,
// which leaves a user guessing whether the package is damaged or the disk is
// full. Codes without a step-specific text take ErrorMessage's words.
std::string_view PackageErrorMessage(PackageStep step, std::int32_t code);

// What a failed `command` ("pack", "unpack") left of what it created, as the
// end of a sentence: that nothing remains only when that is so, else which
// file or folder could not be removed.
std::string LeftBehindWords(const tsl::PTSLLeftBehind& left, std::string_view command);

}  // namespace cli

#endif  // LAYOUTDESK_CLI_LIB_ERROR_MESSAGE_H_
