// SPDX-License-Identifier: Apache-2.0
// What layoutdesk-cli info prints for a package (.fdp).
#ifndef LAYOUTDESK_CLI_LIB_PACKAGE_INFO_H_
#define LAYOUTDESK_CLI_LIB_PACKAGE_INFO_H_

#include <string>

namespace cli {

class Invocation;

// Opens the package at `system_path` and prints its kind, its layout set's
// header, and every layout with its header, file counts and packed files, in
// words or (with --json) as one object. A package that cannot be read is
// reported through inv.FileError.
void DescribePackage(Invocation& inv, const std::string& system_path);

}  // namespace cli

#endif  // LAYOUTDESK_CLI_LIB_PACKAGE_INFO_H_
