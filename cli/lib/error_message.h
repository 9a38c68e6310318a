// Words for the SDK's error codes, as layoutdesk-cli prints them.
#ifndef LAYOUTDESK_CLI_LIB_ERROR_MESSAGE_H_
#define LAYOUTDESK_CLI_LIB_ERROR_MESSAGE_H_

#include <cstdint>
#include <string_view>

namespace cli {

// A short lower-case sentence for `code` (a code of sdk/library/tsl_error.h);
// "unknown error" for any other value. The text lives as long as the program.
std::string_view ErrorMessage(std::int32_t code);

// What a package command was doing when the SDK failed with a code.
enum class PackageStep { kRead, kPack, kUnpack };

// A sentence for `code` that says what went wrong in `step` and what is left:
// the general words of ErrorMessage name every kind of file failure at once,
// which leaves a user guessing whether the package is damaged or the disk is
// full. Codes without a step-specific text take ErrorMessage's words.
std::string_view PackageErrorMessage(PackageStep step, std::int32_t code);

}  // namespace cli

#endif  // LAYOUTDESK_CLI_LIB_ERROR_MESSAGE_H_
