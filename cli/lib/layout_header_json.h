// SPDX-License-Identifier: Apache-2.0
// The JSON form of a layout header, shared by every command that prints one.
//
// "info" prints a layout document's header and the headers of the layouts in
// a package with the same members in the same order, so that a script reads
// both alike; this is the one place that order is kept.
#ifndef LAYOUTDESK_CLI_LIB_LAYOUT_HEADER_JSON_H_
#define LAYOUTDESK_CLI_LIB_LAYOUT_HEADER_JSON_H_

#include "cli/lib/json_writer.h"
#include "sdk/document/tsl_layout_detail.h"

namespace cli {

// Writes the members of `header` ("revision" to "flags") into the object
// `json` has open; the caller begins and ends that object. Texts go from the
// code page to UTF-8; a related file's path is its display path, or null when
// the layout names none.
void WriteLayoutHeaderMembers(JsonWriter& json, const tsl::TSLLayoutHeader& header);

// Writes the display path of `path` (cli_paths.h), or null when it is empty.
void WritePathOrNull(JsonWriter& json, const tsl::TSLPath& path);

}  // namespace cli

#endif  // LAYOUTDESK_CLI_LIB_LAYOUT_HEADER_JSON_H_
