// SPDX-License-Identifier: Apache-2.0
#include "ops/layout_renaming.h"

#include <cerrno>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/set_members.h"
#include "ops/file_helpers.h"
#include "ops/related_files.h"
#include "ops/staging.h"
#include "platform/code_page.h"
#include "platform/file.h"
#include "platform/file_system.h"
#include "platform/folder_handle.h"
#include "platform/foreign_names.h"
#include "platform/ini_reader.h"

namespace ops {
namespace {

// 16 MiB, or 16,777,216 bytes. Rewrite() holds the whole document and its new text in memory at
// once, and this bounds both.
constexpr std::uint64_t kMaxDocumentBytes = 16u << 20;

// The capitals are written in place byte for byte, so a position found in the result is also valid
// in the original text. ReplaceFrom() depends on that.
std::string Upper(std::string_view text) {
  std::string upper(text);
  platform::UpperSingleByte(upper.data(), upper.size());
  return upper;
}

// Replaces, in `line`, the occurrence of `old_text` (found without regard to
// case) at or after `from` by `new_text`; the position after it, or npos.
std::size_t ReplaceFrom(std::string* line, std::size_t from, std::string_view old_text, std::string_view new_text) {
  // An empty search text would match at `from` and insert `new_text` where nothing was to be
  // replaced.
  if (old_text.empty()) return std::string::npos;
  // The search runs on capitalised copies, the change on the line itself, so the rest keeps its
  // case. With `.\SPRING\` to `.\MAY\`, the line `HdSound=.\spring\a.wav` matches at 8, becomes
  // `HdSound=.\MAY\a.wav`, and 14 is returned.
  std::size_t at = Upper(*line).find(Upper(old_text), from);
  if (at == std::string::npos) return at;
  line->replace(at, old_text.size(), new_text);
  return at + new_text.size();
}

// Takes from the new document `out`, at `path`, the group and other rights
// its source `in` lacks: a document written anew is never more readable
// than the one it replaces.
platform::Status NarrowToSource(const platform::File& in, const platform::File& out,
                                std::string_view path) {
  platform::FileIdentity source, made;
  if (platform::Status status = platform::IdentifyAtOpen(in, &source); !status.ok()) return status;
  if (platform::Status status = platform::IdentifyFile(out, &made); !status.ok()) return status;
  // The mask keeps all owner bits and only those group and other bits that the source has. Made
  // 0644 with source 0600 gives 0600; made 0600 with source 0644 stays 0600, so rights are taken
  // away but never added.
  const std::uint32_t narrowed = made.mode & (source.mode | ~std::uint32_t{0077});
  if (narrowed == made.mode) return platform::Status::Ok();
  platform::FolderHandle folder;
  if (platform::Status opened = OpenFolderOf(path, &folder); !opened.ok()) return opened;
  return folder.SetMode(PathFileName(path, true), narrowed);
}

// Reads `source` line by line, lets `edit` change each, writes the lines to
// the new file `destination` with CR LF.
template <typename Edit>
platform::Status Rewrite(std::string_view source, std::string_view destination, Edit&& edit) {
  platform::File in;
  std::uint64_t size = 0;
  if (std::error_code error = in.Open(source, platform::File::Mode::kRead))
    return platform::Status::FromErrorCode("open", source, error);
  if (std::error_code error = in.Size(&size))
    return platform::Status::FromErrorCode("stat", source, error);
  // Not EFBIG: that would read as a full disk.
  if (size > kMaxDocumentBytes) return platform::Status::Error("read", source, EINVAL);
  std::string text(static_cast<std::size_t>(size), '\0');
  std::size_t done = 0;
  if (std::error_code error = in.Read(text.data(), text.size(), &done))
    return platform::Status::FromErrorCode("read", source, error);
  // A read that comes up short is a failure, as otherwise a cut-off document would replace the
  // full one.
  if (done != text.size()) return platform::Status::Error("read", source, EIO);
  std::string written;
  // A last line without a line feed still counts and gains CR LF, while a final line feed adds no
  // empty line: `a\nb` gives two lines, with `start` going 0, 2, 4. An empty source gives an empty
  // file.
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // Dropping the old CR keeps a CR LF source from ending in CR CR LF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t blanks = line.find_first_not_of(" \t");
    // `edit` gets the text after the blanks for matching and the whole line for changing, so
    // indentation survives. The first is a view into the second and must be read before the line
    // is changed. A line of blanks passes an empty view, since substr() throws on npos.
    edit(std::string_view(line).substr(blanks == std::string::npos ? line.size() : blanks), &line);
    written += line;
    written += "\r\n";
    start = end + 1;
  }
  platform::File out;
  // A failure here returns ahead of the cleanup below, so a file that already had this name is not
  // deleted.
  if (std::error_code error = out.Open(destination, platform::File::Mode::kCreateNew))
    return platform::Status::FromErrorCode("create", destination, error);
  platform::Status status = platform::Status::FromErrorCode(
      "write", destination, out.Write(written.data(), written.size(), &done));
  // The rights are narrowed while `out` is still open, because NarrowToSource() identifies it
  // through the open file. Each step runs only if the one before succeeded, so `status` keeps the
  // first failure.
  if (status.ok()) status = NarrowToSource(in, out, destination);
  if (status.ok()) status = platform::Status::FromErrorCode("close", destination, out.Close());
  // What closing and deleting report is dropped here, so that the caller learns the cause of the
  // failure and not of the cleanup.
  if (!status.ok()) {
    out.Close();
    platform::DeleteFile(destination).IgnoreError();
  }
  return status;
}

// The attribute is only ever set, not cleared, and a failure to read or set it does not fail the
// rename.
void CopyReadOnly(std::string_view from, std::string_view to) {
  platform::FileInfo info;
  if (platform::GetFileInfo(from, &info).ok() && info.read_only)
    platform::SetReadOnly(to, true).IgnoreError();
}

// Whether the relation folder `relation` holds something that the copy under
// the new name would leave behind: an entry whose name has no code-page form
// (`*finding` kForeignEntry). A folder no listing can tell fails.
platform::Status CheckCopiedWhole(const std::string& relation, RenameFinding* finding) {
  // kRenamed is provisional here: it tells the caller to go on. If the listing fails `*finding`
  // stays as it was, so callers must test the status first.
  std::string foreign;
  if (std::error_code error = platform::FindForeignName(relation, &foreign))
    return platform::Status::FromErrorCode("list", relation, error);
  *finding = foreign.empty() ? RenameFinding::kRenamed : RenameFinding::kForeignEntry;
  return platform::Status::Ok();
}

// A staging folder in `folder` (ends with "\").
platform::Status OpenStaging(std::string_view folder, Staging* staging) {
  std::string bare(folder);
  if (!bare.empty() && bare.back() == '\\') bare.pop_back();
  return staging->Open(bare);
}

// Staging reports some steps by a bool alone: their failure has no cause to
// name beyond the call.
platform::Status StepFailed(std::string_view call, std::string_view path) {
  return platform::Status::Error(call, path, EIO);
}

}  // namespace

platform::Status RewriteLayoutReferences(std::string_view source, std::string_view destination,
                                         std::string_view old_prefix, std::string_view new_prefix) {
  return Rewrite(source, destination, [&](std::string_view trimmed, std::string* line) {
    if (trimmed.starts_with("HdThumbnail") || trimmed.starts_with("HdSound") ||
        trimmed.starts_with("DrawPicture")) {
      // The result is not needed: a line that does not name the relation folder is simply written
      // unchanged.
      ReplaceFrom(line, 0, old_prefix, new_prefix);
    }
  });
}

platform::Status RewriteSetReferences(std::string_view source, std::string_view destination,
                                      std::string_view old_stem, std::string_view new_stem) {
  return Rewrite(source, destination, [&](std::string_view trimmed, std::string* line) {
    // The key is tested before any replacement, because `trimmed` looks into the line that
    // ReplaceFrom() changes.
    bool thumbnail = trimmed.starts_with("HdDSCThumbnail");
    if (!thumbnail && !trimmed.starts_with("HdFilename")) return;
    std::size_t after = ReplaceFrom(line, 0, old_stem, new_stem);
    // The second search begins after the text just put in, so a new stem that contains the old one
    // is not replaced again. `.\SPRING\SPRING.JPG` becomes `.\SUMMER\SUMMER.JPG`, the folder first
    // and then the file.
    if (thumbnail && after != std::string::npos) ReplaceFrom(line, after, old_stem, new_stem);
  });
}

platform::Status RenameLayout(std::string_view folder, std::string_view old_base,
                              std::string_view new_base, catalog::Catalog* catalog,
                              RenameFinding* finding) {
  std::string f(folder);
  std::string old_document = f + std::string(old_base) + ".usd";
  std::string new_document = f + std::string(new_base) + ".usd";
  *finding = RenameFinding::kNoRelationFolder;
  if (!IsFolder(f + std::string(old_base)) || !RelationLinksArePackable(old_document))
    return platform::Status::Ok();
  platform::Status status = CheckCopiedWhole(f + std::string(old_base), finding);
  // Both early returns come before the staging folder is opened, so a layout that cannot be
  // renamed whole is left untouched.
  if (!status.ok() || *finding != RenameFinding::kRenamed) return status;
  Staging staging;
  if (status = OpenStaging(folder, &staging); !status.ok()) return status;
  // The relation folder is renamed into the staging folder, journalled so
  // that a failure or a kill before the commit puts it back; only where the
  // volume cannot rename it is it copied.
  bool renamed = false;
  // kMoved needs no copy, kNotMoved leads to CopyFolderTree() below, and kStuck ends the rename.
  // The document lies beside the relation folder, not in it, so it can still be read at its old
  // path after the move.
  switch (staging.MoveInAs(f + std::string(old_base), std::string(new_base))) {
    case Staging::MoveInResult::kMoved:
      renamed = true;
      break;
    case Staging::MoveInResult::kNotMoved:
      break;
    case Staging::MoveInResult::kStuck:
      return StepFailed("rename", f + std::string(old_base));
  }
  std::string built_document = staging.NewEntry(std::string(new_base) + ".usd");
  // The closing backslash is part of the prefix, so `.\SPRING\` does not match a path through
  // `.\SPRING2\`.
  status =
      RewriteLayoutReferences(old_document, built_document, ".\\" + std::string(old_base) + "\\",
                              ".\\" + std::string(new_base) + "\\");
  if (!status.ok()) return status;
  CopyReadOnly(old_document, built_document);
  if (!renamed) {
    status = CopyFolderTree(f + std::string(old_base), staging.NewEntry(new_base), false);
    if (!status.ok()) return status;
  }
  // The list gives the old entries to be replaced, as names within the folder and not as paths.
  // The relation folder is listed even when it has already been moved into staging.
  if (!staging.Commit({std::string(old_base) + ".usd", std::string(old_base)}))
    return StepFailed("commit", old_document);
  // The catalog follows only after the commit, so a rename that failed leaves its entry at the old
  // path.
  if (catalog != nullptr) catalog->MoveEntry(old_document, new_document);
  return platform::Status::Ok();
}

platform::Status RenameLayoutSet(std::string_view folder, std::string_view old_base,
                                 std::string_view new_base, catalog::Catalog* catalog,
                                 RenameFinding* finding) {
  std::string f(folder);
  std::string old_set = f + std::string(old_base) + ".usm";
  std::string new_set = f + std::string(new_base) + ".usm";
  *finding = RenameFinding::kNoRelationFolder;
  if (!IsFolder(f + std::string(old_base)) || !RelationLinksArePackable(old_set))
    return platform::Status::Ok();
  platform::Status status = CheckCopiedWhole(f + std::string(old_base), finding);
  if (!status.ok() || *finding != RenameFinding::kRenamed) return status;
  // The stem is the first six characters, or the whole base if shorter: `SPRING01` gives `SPRING`.
  // The old stem is in capitals because it is searched for in capitalised member values; the new
  // one keeps its case.
  std::string old_stem = Upper(old_base.substr(0, 6));
  std::string new_stem(new_base.substr(0, 6));
  Staging staging;
  if (status = OpenStaging(folder, &staging); !status.ok()) return status;
  std::vector<std::string> replaced;
  std::vector<std::string> values;
  catalog::ReadSetMembers(old_set, &values);
  std::string old_prefix = ".\\" + std::string(old_base) + "\\";
  std::string new_prefix = ".\\" + std::string(new_base) + "\\";
  for (const std::string& value : values) {
    std::string old_member;
    // A value that does not resolve, or whose file is not there, is passed over: nothing is built
    // for it and it is not listed for replacement.
    if (!catalog::ResolveSetMember(old_set, value, &old_member) || !IsFile(old_member)) continue;
    std::string renamed = Upper(value);
    // Every occurrence is replaced, and each search resumes after the inserted stem, so the loop
    // ends even if the new stem contains the old. `spring01.usd` becomes `SUMMER01.USD`. An empty
    // stem would match everywhere, hence the second condition.
    for (std::size_t at = renamed.find(old_stem); at != std::string::npos && !old_stem.empty();
         at = renamed.find(old_stem, at + new_stem.size())) {
      renamed.replace(at, old_stem.size(), new_stem);
    }
    std::string new_member;
    // The new value is resolved against the old set, which is still in place; only the file name
    // of the result is used, for the staging entry.
    if (!catalog::ResolveSetMember(old_set, renamed, &new_member))
      return platform::Status::Error("resolve", old_member, EINVAL);
    std::string built_member = staging.NewEntry(PathFileName(new_member, true));
    // The prefixes come from the set's base name, not the member's, since the members refer to
    // files in the set's relation folder.
    status = RewriteLayoutReferences(old_member, built_member, old_prefix, new_prefix);
    if (!status.ok()) return status;
    CopyReadOnly(old_member, built_member);
    replaced.push_back(PathFileName(old_member, true));
  }
  std::string built_set = staging.NewEntry(std::string(new_base) + ".usm");
  status = RewriteSetReferences(old_set, built_set, old_stem, new_stem);
  if (!status.ok()) return status;
  CopyReadOnly(old_set, built_set);
  replaced.push_back(std::string(old_base) + ".usm");
  std::string new_folder = staging.NewEntry(new_base);
  // Here the relation folder is copied, not moved as in RenameLayout(), so the thumbnail step
  // below changes only the copy and the old folder stays whole until the commit.
  status = CopyFolderTree(f + std::string(old_base), new_folder, false);
  if (!status.ok()) return status;
  replaced.push_back(std::string(old_base));
  // The camera thumbnail is named after the set: it follows the new name.
  std::string old_thumbnail = platform::ReadIniString(old_set, "HEADER", "HdDSCThumbnail", "", 129);
  // The new name is read back from the rewritten set document, so the file is named exactly as the
  // reference that RewriteSetReferences() wrote.
  std::string new_thumbnail =
      platform::ReadIniString(built_set, "HEADER", "HdDSCThumbnail", "", 129);
  std::string from = new_folder + "\\" + PathFileName(old_thumbnail, true);
  std::string to = new_folder + "\\" + PathFileName(new_thumbnail, true);
  // With no thumbnail named, `from` would be the folder path with nothing after it, so the empty
  // name is ruled out first. Names that differ only in case are left as they are.
  if (!PathFileName(old_thumbnail, true).empty() && IsFile(from) && Upper(from) != Upper(to)) {
    if (status = platform::MoveFile(from, to); !status.ok()) return status;
  }
  // `replaced` by now holds the old members, the set document and the relation folder, so they all
  // give way to the new entries in one commit.
  if (!staging.Commit(replaced)) return StepFailed("commit", old_set);
  if (catalog != nullptr) catalog->MoveEntry(old_set, new_set);
  return platform::Status::Ok();
}

}  // namespace ops
