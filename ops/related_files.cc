// SPDX-License-Identifier: Apache-2.0
#include "ops/related_files.h"

#include <algorithm>
#include <memory>

#include "catalog/set_members.h"
#include "ops/file_helpers.h"
#include "platform/code_page.h"
#include "platform/file_system.h"
#include "platform/folder_handle.h"
#include "platform/folder_tree.h"
#include "platform/foreign_names.h"
#include "platform/ini_reader.h"
#include "platform/symbolic_link.h"
#include "platform/system_path_text.h"
#include "sdk/package/ptsl_pack_analize.h"
#include "sdk/package/tsl_sdk.h"

namespace ops {

using platform::ChildPath;

namespace {

enum class Kind { kLayout, kSet, kPackage, kOther };

std::string Upper(std::string text) {
  platform::UpperSingleByte(text.data(), text.size());
  return text;
}

Kind KindOf(std::string_view path) {
  std::string extension = Upper(ExtensionOf(path));
  if (extension == ".USD") return Kind::kLayout;
  if (extension == ".USM") return Kind::kSet;
  if (extension == ".FDP") return Kind::kPackage;
  return Kind::kOther;
}

bool ListFolder(std::string_view folder, std::vector<platform::FileInfo>* entries) {
  return platform::FindFiles(ChildPath(folder, "*"), entries).ok();
}

// Scans the relation folder of the entry `path` for an entry not among
// `known` (when given), and judges its links (and anything but a folder or
// a regular file) as pack judges a related file: one that leads out of the
// entry's folder, or to anything but a regular file, makes the layout
// unusable. The folder is opened without following a link, so one in its
// place is judged so too.
RelationCheck ScanRelationFolder(std::string_view path, const std::vector<std::string>* known) {
  std::string folder = RelationFolderOf(path);
  platform::FolderHandle parent, relation;
  std::string stored;
  if (!OpenFolderOf(folder, &parent).ok() ||
      !platform::FindEntry(parent, PathFileName(folder, true), &stored).ok() ||
      !parent.OpenChild(stored, &relation).ok()) {
    return RelationCheck::kUnreadable;
  }
  std::vector<platform::FolderHandle::Entry> entries;
  if (!relation.List(&entries).ok()) return RelationCheck::kUnreadable;
  // A name the code page cannot write is none the layout refers to, and no
  // listing shows it: a copy would go without it, a deletion leave it.
  std::string foreign;
  if (known != nullptr && platform::FindForeignName(folder, &foreign))
    return RelationCheck::kUnreadable;
  if (!foreign.empty()) return RelationCheck::kUnknownEntry;
  // Links are judged once every name is known: an unknown entry is the more
  // telling answer.
  std::vector<std::string> judged;
  for (const platform::FolderHandle::Entry& entry : entries) {
    std::string child = ChildPath(folder, entry.name);
    if (known != nullptr &&
        (entry.kind == platform::FolderHandle::Kind::kFolder ||
         std::find(known->begin(), known->end(), Upper(child)) == known->end())) {
      return RelationCheck::kUnknownEntry;
    }
    if (entry.kind == platform::FolderHandle::Kind::kLink ||
        entry.kind == platform::FolderHandle::Kind::kOther) {
      judged.push_back(std::move(child));
    }
  }
  for (const std::string& child : judged) {
    if (tsl::CheckRelatedFile(child, path) != tsl::RelatedFileProblem::kNone)
      return RelationCheck::kUnreadable;
  }
  return RelationCheck::kClean;
}

// Size (low 32 bits) plus allowance of the file `path`; false when missing.
bool FileEstimate(std::string_view path, std::uint32_t allowance, std::uint32_t* bytes) {
  platform::FileInfo info;
  if (!platform::GetFileInfo(path, &info).ok() || info.is_directory) return false;
  *bytes = static_cast<std::uint32_t>(info.size) + allowance;
  return true;
}

// Adds up the tree recursively. A folder that cannot be listed, or lies too deep, counts as 0
// instead of failing the estimate. With the allowance, files of 1000 and 5000 bytes give 6000 + 2
// * 32768 = 71536.
std::uint32_t FolderEstimate(std::string_view folder, std::uint32_t allowance, int depth) {
  // The depth bound also ends a walk through links that the host reports
  // as plain folders (bind mounts).
  std::vector<platform::FileInfo> entries;
  if (depth > 64 || folder.size() > kMaxPath || !ListFolder(folder, &entries)) return 0;
  std::uint32_t total = 0;
  for (const platform::FileInfo& entry : entries) {
    std::string path = ChildPath(folder, entry.name);
    if (entry.is_directory) {
      if (!platform::IsSymbolicLink(path)) total += FolderEstimate(path, allowance, depth + 1);
    } else {
      total += static_cast<std::uint32_t>(entry.size) + allowance;
    }
  }
  return total;
}

// Removes the relation folder `folder`: a link to a folder goes as a link.
void DeleteRelationFolder(std::string_view folder) {
  if (platform::IsSymbolicLink(folder) || IsFolder(folder)) DeletePath(folder).IgnoreError();
}

}  // namespace

// "C:\A\TRIP.usd" gives "C:\A\TRIP": the extension's length includes its dot.
std::string RelationFolderOf(std::string_view path) {
  std::string extension = ExtensionOf(path);
  return std::string(path.substr(0, path.size() - extension.size()));
}

bool HasRelationFolder(std::string_view path) { return IsFolder(RelationFolderOf(path)); }

bool CollectReferencedFiles(std::string_view path, std::vector<std::string>* files) {
  tsl::TSLPath record;
  if (!record.Assign(path)) return false;
  auto sdk = std::make_unique<tsl::TSL_SDK>();
  tsl::TSLLayoutHeader header;
  if (sdk->OpenLayout(record.c_str()) != tsl::kOk || sdk->GetHeader(&header) != tsl::kOk) return false;
  // Paths gather here first, so that a failure leaves the caller's list as it was.
  std::vector<std::string> found;
  if (!header.thumbnail_path.empty()) found.push_back(Upper(std::string(header.thumbnail_path.view())));
  if (!header.sound_path.empty()) found.push_back(Upper(std::string(header.sound_path.view())));
  for (std::int32_t i = 0; i < header.object_count; ++i) {
    tsl::TSLObjectRecord object;
    // An object that cannot be read is passed over without failing the call. The index test must
    // come before std::get<0>, which throws for another alternative.
    if (sdk->GetObjectInfo(i, &object) != tsl::kOk || object.index() != 0) continue;
    const tsl::TSLPath& picture = std::get<0>(object).path;
    if (!picture.empty()) found.push_back(Upper(std::string(picture.view())));
  }
  files->insert(files->end(), found.begin(), found.end());
  return true;
}

bool CollectSetReferencedFiles(std::string_view path, std::vector<std::string>* files) {
  std::vector<std::string> found;
  std::string thumbnail = platform::ReadIniString(path, "HEADER", "HdDSCThumbnail", "", 129);
  if (thumbnail.compare(0, 2, ".\\") == 0) {
    std::string folder = PathFolder(path) + "\\";
    std::string resolved;
    for (std::size_t i = 0; i < thumbnail.size();) {
      if (thumbnail.compare(i, 2, ".\\") == 0) {
        resolved += folder;
        i += 2;
      } else {
        resolved += thumbnail[i++];
      }
    }
    found.push_back(Upper(std::move(resolved)));
  }
  for (const std::string& member : catalog::SetMemberPaths(path)) {
    if (IsFile(member) && !CollectReferencedFiles(member, &found)) return false;
  }
  files->insert(files->end(), found.begin(), found.end());
  return true;
}

bool ReferencesStayInRelationFolder(std::string_view path) {
  std::vector<std::string> files;
  bool read = KindOf(path) == Kind::kSet ? CollectSetReferencedFiles(path, &files)
                                         : CollectReferencedFiles(path, &files);
  if (!read) return false;
  const std::string inside = Upper(RelationFolderOf(path)) + "\\";
  for (const std::string& file : files) {
    if (file.compare(0, inside.size(), inside) != 0) return false;
    // A camera thumbnail is joined, not resolved: its ".." would climb.
    std::string_view rest = std::string_view(file).substr(inside.size());
    for (std::size_t start = 0; start <= rest.size();) {
      std::size_t end = std::min(rest.find('\\', start), rest.size());
      if (rest.substr(start, end - start) == "..") return false;
      start = end + 1;
    }
  }
  return true;
}

RelationCheck CheckRelationFolder(std::string_view path) {
  std::vector<std::string> known;
  switch (KindOf(path)) {
    case Kind::kLayout:
      if (!CollectReferencedFiles(path, &known)) return RelationCheck::kUnreadable;
      if (!HasRelationFolder(path)) return RelationCheck::kClean;
      break;
    case Kind::kSet:
      if (!CollectSetReferencedFiles(path, &known) || !HasRelationFolder(path)) {
        return RelationCheck::kUnreadable;
      }
      break;
    case Kind::kPackage:
      return RelationCheck::kClean;
    case Kind::kOther:
      return RelationCheck::kUnreadable;
  }
  return ScanRelationFolder(path, &known);
}

bool RelationLinksArePackable(std::string_view path) {
  return !IsFolder(RelationFolderOf(path)) ||
         ScanRelationFolder(path, nullptr) == RelationCheck::kClean;
}

std::uint32_t EstimateLayoutSize(std::string_view path, bool allowance) {
  std::uint32_t extra = allowance ? kClusterAllowance : 0;
  Kind kind = KindOf(path);
  if (kind == Kind::kOther) return 0xFFFFFFFFu;
  std::uint32_t total = 0;
  if (!FileEstimate(path, extra, &total)) return 0;
  if (kind == Kind::kPackage) return total;
  if (kind == Kind::kSet) {
    for (const std::string& member : catalog::SetMemberPaths(path)) {
      std::uint32_t bytes = 0;
      if (FileEstimate(member, extra, &bytes)) total += bytes;
    }
  }
  return total + FolderEstimate(RelationFolderOf(path), extra, 0);
}

platform::Status DeleteLayout(std::string_view path) {
  // The document goes first, against the order of its related files: a
  // deletion stopped half way then leaves no layout whose folder lacks
  // files yet which passes every check, and which the same command run
  // again would copy over its complete copy.
  Kind kind = KindOf(path);
  std::vector<std::string> members =
      kind == Kind::kSet ? catalog::SetMemberPaths(path) : std::vector<std::string>();
  platform::Status result = DeletePath(path);
  if (!result.ok()) return result;
  for (const std::string& member : members) {
    platform::Status deleted = DeletePath(member);
    if (result.ok() && !deleted.ok()) result = deleted;
  }
  if (kind == Kind::kLayout || kind == Kind::kSet) {
    std::string folder = RelationFolderOf(path);
    DeleteRelationFolder(folder);
    if (result.ok() && (platform::IsSymbolicLink(folder) || PathExists(folder))) {
      result = platform::Status::Error("rmdir", folder, ENOTEMPTY);
    }
  }
  return result;
}

std::string ForeignEntryShown(std::string_view path) {
  std::string folder = RelationFolderOf(path);
  std::string foreign;
  if (platform::FindForeignName(folder, &foreign) || foreign.empty()) return "";
  std::string shown = folder;
  shown += '\\';
  for (unsigned char byte : foreign)
    shown += byte == '/' ? '\\' : byte >= 0x20 && byte < 0x7f ? static_cast<char>(byte) : '?';
  return shown;
}

bool HasEveryRelatedFile(std::string_view path, std::string* at_fault) {
  at_fault->clear();
  std::vector<std::string> files;
  switch (KindOf(path)) {
    case Kind::kLayout:
      if (!CollectReferencedFiles(path, &files)) return false;
      break;
    case Kind::kSet:
      for (const std::string& member : catalog::SetMemberPaths(path)) {
        if (!IsFile(member)) {
          *at_fault = member;
          return false;
        }
      }
      if (!CollectSetReferencedFiles(path, &files)) return false;
      break;
    case Kind::kPackage:
    case Kind::kOther:
      return true;
  }
  for (const std::string& file : files) {
    if (tsl::CheckRelatedFile(file, path) != tsl::RelatedFileProblem::kNone) {
      *at_fault = file;
      return false;
    }
  }
  return true;
}

std::vector<std::string> LayoutFilesLeft(std::string_view path) {
  std::vector<std::string> left;
  Kind kind = KindOf(path);
  if (IsFile(path)) left.emplace_back(path);
  if (kind == Kind::kSet) {
    for (const std::string& member : catalog::SetMemberPaths(path)) {
      if (IsFile(member)) left.push_back(member);
    }
  }
  if (kind != Kind::kLayout && kind != Kind::kSet) return left;
  std::string folder = RelationFolderOf(path);
  platform::FolderHandle parent;
  if (!OpenFolderOf(folder, &parent).ok()) return left;
  std::size_t before = left.size();
  platform::Status listed = platform::ListTree(
      parent, PathFileName(folder, true),
      [&](const std::string& relative) {
        left.push_back(relative.empty() ? folder : ChildPath(folder, relative));
      },
      folder);
  if (!listed.ok()) left.push_back(listed.path());
  // An emptied folder that stayed is left behind too.
  if (left.size() == before && IsFolder(folder)) left.push_back(folder);
  return left;
}

bool CheckLayoutAccess(std::string_view path, std::uint32_t mask) {
  Kind kind = KindOf(path);
  if (kind == Kind::kSet) {
    for (const std::string& member : catalog::SetMemberPaths(path)) {
      if (IsFile(member) && !HasAccess(member, mask)) return false;
    }
  }
  if (kind == Kind::kLayout || kind == Kind::kSet) {
    std::string folder = RelationFolderOf(path);
    if (IsFolder(folder) && !platform::IsSymbolicLink(folder) && !HasTreeAccess(folder, mask)) {
      return false;
    }
  }
  return HasAccess(path, mask);
}

}  // namespace ops
