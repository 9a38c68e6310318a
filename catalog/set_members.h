// SPDX-License-Identifier: Apache-2.0
// The members of a layout set document, and whether it is a camera set.
//
// A layout set document (.usm) names its members, layout documents beside
// it, in "HdFilename" lines. The catalog lists a set as one row and hides its
// members; the maintenance operations move, copy and delete a set with its
// members, and refuse some work on camera layout sets. Lines are read
// wherever they stand in the file, not only in a particular section. This is
// the one home of both rules: the lists and the operations ask here.
#ifndef LAYOUTDESK_CATALOG_SET_MEMBERS_H_
#define LAYOUTDESK_CATALOG_SET_MEMBERS_H_

#include <string>
#include <string_view>
#include <vector>

namespace catalog {

// Appends the member names of the layout set document `path` (a system path)
// to `*members`, in file order, as written (outer quotes removed): each line
// whose comment is stripped and whose blanks at both ends are removed counts
// when its first ten characters are "HdFilename" in any case; its value is
// everything after the first "=", kept only when at least two characters
// (not bytes) follow it. Returns false when `path` is empty, `members` is null, or the
// file cannot be opened or read (a folder, FIFO or device is never opened; a
// file over 16 MiB is refused), appending nothing then.
bool ReadSetMembers(std::string_view path, std::vector<std::string>* members);

// The same over the text of a layout set document already in memory.
void AppendSetMembers(std::string_view text, std::vector<std::string>* members);

// Reads the whole layout set document `path` into `*text`; false as
// ReadSetMembers. For callers that want the members and header keys of one
// set from one read.
bool ReadSetDocument(std::string_view path, std::string* text);

// The system path of the member named `value` of the set document
// `set_path`: `value` resolved against the set document's folder. False (and
// `*member` empty) when the result does not lie directly in that folder: a
// member value such as "..\x.usd" or "C:\x.usd" names a file that is no part
// of the set, and no operation may copy, delete or rename it as one.
bool ResolveSetMember(std::string_view set_path, std::string_view value, std::string* member);

// ReadSetMembers() of `set_path`, each resolved with ResolveSetMember();
// values that resolve outside the folder are left out. Empty when the
// document cannot be read.
std::vector<std::string> SetMemberPaths(std::string_view set_path);

// True when `classification` (an HdClassification value) marks a camera
// layout set: its first three characters are exactly "00.".
bool IsCameraClassification(std::string_view classification);

// True when the HdClassification of the layout set document `path`, read
// from its first "HEADER" section as the catalog reads headers
// (header_fields.h), marks a camera layout set. False when it cannot be read.
bool IsCameraSet(std::string_view path);

}  // namespace catalog

#endif  // LAYOUTDESK_CATALOG_SET_MEMBERS_H_
