// The members of a layout set document.
//
// A layout set document (.usm) names its members, layout documents beside
// it, in "HdFilename" lines. The catalog lists a set as one row and hides its
// members; the maintenance operations move, copy and delete a set with its
// members. Lines are read wherever they stand in the file, not only in a
// particular section.
#ifndef LAYOUTDESK_UI_CATALOG_SET_MEMBERS_H_
#define LAYOUTDESK_UI_CATALOG_SET_MEMBERS_H_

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

}  // namespace catalog

#endif  // LAYOUTDESK_UI_CATALOG_SET_MEMBERS_H_
