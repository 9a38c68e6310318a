// Words for the SDK's error codes, as layoutdesk-cli prints them.
#ifndef LAYOUTDESK_CLI_LIB_ERROR_MESSAGE_H_
#define LAYOUTDESK_CLI_LIB_ERROR_MESSAGE_H_

#include <cstdint>
#include <string_view>

namespace cli {

// A short lower-case sentence for `code` (a code of sdk/library/tsl_error.h);
// "unknown error" for any other value. The text lives as long as the program.
std::string_view ErrorMessage(std::int32_t code);

}  // namespace cli

#endif  // LAYOUTDESK_CLI_LIB_ERROR_MESSAGE_H_
