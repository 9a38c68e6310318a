// SPDX-License-Identifier: Apache-2.0
// What layoutdesk-cli info prints for a layout set document (.usm).
#ifndef LAYOUTDESK_CLI_LIB_SET_INFO_H_
#define LAYOUTDESK_CLI_LIB_SET_INFO_H_

#include <string>

namespace cli {

class Invocation;

// Loads the layout set document at `system_path` and prints its header keys
// and every listed layout, in words or (with --json) as one object; a key
// that is missing or invalid prints as missing (null). A document that cannot
// be loaded is reported through inv.FileError.
void DescribeSet(Invocation& inv, const std::string& system_path);

}  // namespace cli

#endif  // LAYOUTDESK_CLI_LIB_SET_INFO_H_
