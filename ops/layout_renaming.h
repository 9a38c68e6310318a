// SPDX-License-Identifier: Apache-2.0
// Giving a layout, or a camera layout set, a new base name.
//
// A layout names its related files by paths that begin with its relation
// folder (.\SPRING\thumb.jpg), so a new name means rewriting those lines, not
// only renaming files. Nothing is renamed in place: the new documents are
// written line by line with changed references inside a staging folder
// (staging.h), the relation folder is renamed into it under the new name
// (journalled, so that it goes back after a failure or a kill; copied only
// where the volume cannot rename a folder), and only when everything new
// is complete does it replace the old entries in one journalled step. A failure, a full disk or a
// kill leaves the old layout as it was and nothing half written under the new name.
#ifndef LAYOUTDESK_OPS_LAYOUT_RENAMING_H_
#define LAYOUTDESK_OPS_LAYOUT_RENAMING_H_

#include <string>
#include <string_view>

#include "platform/status.h"

namespace catalog {
class Catalog;
}

namespace ops {

// What a rename found about the layout before it changed anything: a
// finding, not a failure of a call.
// kForeignEntry: the relation folder holds an entry whose name the code page
// cannot write, which a copy under the new name would leave behind.
enum class RenameFinding { kRenamed, kNoRelationFolder, kForeignEntry };

// Writes the layout document `source` as the new file `destination`
// (created new, never replacing anything): every line whose left-trimmed
// text begins with "HdThumbnail", "HdSound" or "DrawPicture" has the first
// occurrence of `old_prefix` (found without regard to case) replaced by
// `new_prefix`; every line ends with CR LF. On failure the status names the
// call and its cause, and `destination` is gone.
platform::Status RewriteLayoutReferences(std::string_view source, std::string_view destination,
                                         std::string_view old_prefix, std::string_view new_prefix);

// The same for a layout set document: "HdFilename" and "HdDSCThumbnail"
// lines have the first occurrence of `old_stem` replaced by `new_stem`, an
// "HdDSCThumbnail" line also the next one after it.
platform::Status RewriteSetReferences(std::string_view source, std::string_view destination,
                                      std::string_view old_stem, std::string_view new_stem);

// Renames the layout `folder` + `old_base` + ".usd" (with its relation folder)
// to `new_base`; `folder` ends with "\". `*finding` is kNoRelationFolder when
// it has none, or none that pack would take (RelationLinksArePackable), and
// kForeignEntry when the relation folder holds an entry whose name the code
// page cannot write: nothing done then, and the status ok. A failed call
// leaves the old layout as it was and names the cause in the status. On
// success (kRenamed) the catalog (when given) moves the entry.
platform::Status RenameLayout(std::string_view folder, std::string_view old_base,
                              std::string_view new_base, catalog::Catalog* catalog,
                              RenameFinding* finding);

// Renames the camera layout set `folder` + `old_base` + ".usm" with its
// members (their names' first six characters follow the set's stem), their
// references, its relation folder and the camera thumbnail inside it.
// Results as RenameLayout's.
platform::Status RenameLayoutSet(std::string_view folder, std::string_view old_base,
                                 std::string_view new_base, catalog::Catalog* catalog,
                                 RenameFinding* finding);

}  // namespace ops

#endif  // LAYOUTDESK_OPS_LAYOUT_RENAMING_H_
