// The layouts a layout set document lists, and where they live.
//
// A layout set document names its layouts by HdFilename lines; each member
// lives beside the set document. The member lines are read by the catalog's
// reader; here the operations resolve them, refusing members outside the set's
// folder.
#ifndef LAYOUTDESK_OPS_SET_MEMBERS_H_
#define LAYOUTDESK_OPS_SET_MEMBERS_H_

#include <string>
#include <string_view>
#include <vector>

#include "catalog/set_members.h"

namespace ops {

// The member names of a layout set document, as the catalog reads them
// (catalog/set_members.h).
using catalog::ReadSetMembers;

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

// True when the HdClassification of the layout set document `path` (HEADER
// section) begins with "00.", compared exactly: a camera layout set.
bool IsCameraSet(std::string_view path);

}  // namespace ops

#endif  // LAYOUTDESK_OPS_SET_MEMBERS_H_
