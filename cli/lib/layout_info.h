// SPDX-License-Identifier: Apache-2.0
// What layoutdesk-cli info prints for a layout document (.usd).
#ifndef LAYOUTDESK_CLI_LIB_LAYOUT_INFO_H_
#define LAYOUTDESK_CLI_LIB_LAYOUT_INFO_H_

#include <string>

namespace cli {

class Invocation;

// Loads the layout document at `system_path` and prints its header and every
// drawing object, in words or (with --json) as one object. A file that cannot
// be loaded is reported through inv.FileError, saying what the file is when
// it is no layout at all. Safe on a helper thread with an Invocation of its
// own: it changes no file and no shared state.
void DescribeLayout(Invocation& inv, const std::string& system_path);

}  // namespace cli

#endif  // LAYOUTDESK_CLI_LIB_LAYOUT_INFO_H_
