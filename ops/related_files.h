// SPDX-License-Identifier: Apache-2.0
// What belongs to a layout, and the operations that treat a layout as a whole.
//
// A list entry is one of three kinds, told by its extension (any case):
//  - a layout document X.usd: its relation folder X beside it, holding the
//    thumbnail, sound and fixed-picture files the document refers to;
//  - a layout set document X.usm: its set members (catalog/set_members.h), its
//    relation folder X with the camera thumbnail and every file the members
//    refer to;
//  - a package X.fdp: nothing else, it is self-contained.
// A relation folder holds files only. Every path is a system path; collected
// paths are upper-cased (single-byte letters) so that they compare without
// regard to case. None of these shows a message.
#ifndef LAYOUTDESK_OPS_RELATED_FILES_H_
#define LAYOUTDESK_OPS_RELATED_FILES_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace ops {

// The rights needed on every file of a layout that is moved away, replaced,
// renamed or deleted: delete, read control, synchronize, read, write and
// append data, read and write extended attributes and attributes. Here:
// read and write permission on each file and folder of the layout, and
// write and search permission on the folder holding it (ops/file_helpers.h).
inline constexpr std::uint32_t kLayoutAccessMask = 0x0013019F;

// Added per file by a size estimate made with allowance: a whole cluster of
// the largest size card volumes use.
inline constexpr std::uint32_t kClusterAllowance = 32768;

// `path` without its extension (the text before the last "."): the relation
// folder of an entry. `path` itself when it has no extension.
std::string RelationFolderOf(std::string_view path);

// True when the relation folder of the entry `path` is a folder.
bool HasRelationFolder(std::string_view path);

// Opens the layout document `path` and appends the upper-cased full paths of
// its thumbnail, its sound and every fixed picture, in that order, to
// `files`. False (nothing appended) when the layout cannot be opened or its
// header read.
bool CollectReferencedFiles(std::string_view path, std::vector<std::string>* files);

// For the layout set document `path`: appends its camera thumbnail (only a
// value beginning with ".\", each ".\" taken as the set's folder) and the
// referenced files of every member that is a file. False, appending nothing,
// when a member cannot be read.
bool CollectSetReferencedFiles(std::string_view path, std::vector<std::string>* files);

// True when every file the layout document or layout set `path` refers to
// (CollectReferencedFiles, CollectSetReferencedFiles) lies in its relation
// folder, reached without climbing out with "..": no absolute path
// elsewhere, no "..\" out of the folder. False too when the layout cannot
// be read. A card layout that names other files would have them packed.
bool ReferencesStayInRelationFolder(std::string_view path);

// What CheckRelationFolder() found: a finding about the layout, not a
// failure of a call.
enum class RelationCheck { kClean, kUnknownEntry, kUnreadable };

// Examines the relation folder of the entry `path` (not descending):
// kUnknownEntry when it holds a folder or a file its layout does not refer
// to; kUnreadable when the layout (or a set member) cannot be read, a layout
// set has no relation folder, the extension is none of the three, or a link
// fails pack's rule for related files (RelationLinksArePackable); else
// kClean (also for a layout document without a relation folder, and for
// every package).
RelationCheck CheckRelationFolder(std::string_view path);

// Pack's rule for related files, applied to the links of the relation
// folder of the entry `path`: false when that folder is itself a symbolic
// link, or holds a link that leads out of the entry's folder or to
// anything but a regular file, or a FIFO or device (pack refuses such a
// layout with 7009), or cannot be listed. True when it has no relation
// folder.
bool RelationLinksArePackable(std::string_view path);

// The bytes the entry `path` takes: its file, a set's members that exist,
// and every file below its relation folder (linked folders not entered),
// each file's size plus kClusterAllowance when `allowance` is set. Sizes
// count their low 32 bits and add modulo 2^32. 0 when the entry's own file
// is missing; all bits set for an extension that is none of the three.
std::uint32_t EstimateLayoutSize(std::string_view path, bool allowance);

// Deletes the entry `path` with everything that belongs to it: the file
// first, so that what a deletion stopped half way leaves is no layout, then
// a set's members, then the relation folder. A symbolic link is removed,
// never followed, so nothing outside the relation folder is touched. Ok
// when all of it is gone; after a failure it goes on with the rest and
// reports the first.
platform::Status DeleteLayout(std::string_view path);

// The files of the entry `path` that are there: its own file, its set's
// members that are files, then every file and link below its relation
// folder (a link is listed, never followed), in name order, or that folder
// itself when it stayed empty. After a
// deletion, what stayed behind; empty when all of it went, and for a
// missing entry. A folder that cannot be listed counts as one file left.
std::vector<std::string> LayoutFilesLeft(std::string_view path);
// The first entry below the relation folder of the entry `path` whose name
// has no code-page form, for a message: the folder's path, then the name
// with "\\" between folders and "?" for each byte that is not printable
// ASCII. "" when there is none or the folder cannot be searched.
std::string ForeignEntryShown(std::string_view path);

// True when every file the layout or layout set `path` refers to is there
// as packing needs it (tsl::CheckRelatedFile), and every member of a set;
// always for a package. A layout that lacks one must not replace a whole
// one. When false, `*at_fault` gets the first member or file that fails,
// or "" when the layout or set itself cannot be read.
bool HasEveryRelatedFile(std::string_view path, std::string* at_fault);

// True when the current user holds every right of `mask` on every file of
// the entry `path` (members, relation folder tree, the file itself).
bool CheckLayoutAccess(std::string_view path, std::uint32_t mask);

}  // namespace ops

#endif  // LAYOUTDESK_OPS_RELATED_FILES_H_
