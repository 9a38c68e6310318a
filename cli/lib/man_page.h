// SPDX-License-Identifier: Apache-2.0
// The manual page of layoutdesk-cli, written from the command table.
//
// Every command's synopsis, options and help come from the same Command
// entries that --help prints, so the page never tells another story than the
// tool; the sections around them (files, environment, exit status) are
// written here. The help texts are laid out for a terminal: lines of prose
// are filled into paragraphs, and lines indented further (JSON shapes,
// examples) stay as they are.
#ifndef LAYOUTDESK_CLI_LIB_MAN_PAGE_H_
#define LAYOUTDESK_CLI_LIB_MAN_PAGE_H_

#include <ostream>
#include <string_view>

namespace cli {

// Writes the page in man(7) markup: version `version` ("0.1"), dated `date`
// ("2027-01-04").
void WriteManPage(std::ostream& out, std::string_view version, std::string_view date);

}  // namespace cli

#endif  // LAYOUTDESK_CLI_LIB_MAN_PAGE_H_
