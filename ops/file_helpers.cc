// SPDX-License-Identifier: Apache-2.0
#include "ops/file_helpers.h"

#include <cerrno>
#include <system_error>

#include "app/repaint_pump.h"

#include "platform/access.h"
#include "platform/code_page.h"
#include "platform/file.h"
#include "platform/file_system.h"
#include "platform/folder_handle.h"
#include "platform/folder_tree.h"
#include "platform/symbolic_link.h"
#include "platform/system_path_text.h"
#include "platform/trash.h"
#include "platform/volume.h"

namespace ops {

using platform::ChildPath;

namespace {

// The entries of `folder`, or false when it cannot be listed.
bool ListFolder(std::string_view folder, std::vector<platform::FileInfo>* entries) {
  return platform::FindFiles(ChildPath(folder, "*"), entries).ok();
}

// The POSIX rights that the access-mask bits `mask` stand for.
unsigned HostRights(std::uint32_t mask) {
  // Generic all already gives every right the tests below could add, so the other bits need no
  // look.
  if (mask & kRightGenericAll) {
    return platform::kAccessRead | platform::kAccessWrite | platform::kAccessExecute |
           platform::kAccessDelete | platform::kAccessChangeRights;
  }
  // Rights add up over the tests: a mask of 0x00010001, kRightReadData with kRightDelete, gives
  // kAccessRead | kAccessDelete.
  unsigned rights = 0;
  if (mask & (kRightReadData | kRightReadEa | kRightGenericRead)) rights |= platform::kAccessRead;
  if (mask & (kRightWriteData | kRightAppendData | kRightWriteEa | kRightWriteAttributes |
              kRightGenericWrite)) {
    rights |= platform::kAccessWrite;
  }
  if (mask & (kRightExecute | kRightGenericExecute)) rights |= platform::kAccessExecute;
  // Deleting a folder's entries takes writing to it and passing through it.
  if (mask & kRightDeleteChild) rights |= platform::kAccessWrite | platform::kAccessExecute;
  if (mask & kRightDelete) rights |= platform::kAccessDelete;
  if (mask & (kRightWriteDac | kRightWriteOwner)) rights |= platform::kAccessChangeRights;
  // Reading attributes and the access list and waiting on the file need no
  // permission of their own on this host.
  return rights;
}

}  // namespace

bool IsFolder(std::string_view path) { return platform::IsFolder(path); }

bool IsFile(std::string_view path) { return platform::PathExists(path) && !platform::IsFolder(path); }

bool PathExists(std::string_view path) { return platform::PathExists(path); }

platform::Status SetNormalAttributes(std::string_view path) {
  return platform::SetReadOnly(path, false);
}

platform::Status ClearReadOnly(std::string_view path) {
  platform::FileInfo info;
  platform::Status found = platform::GetFileInfo(path, &info);
  // A failed lookup and a file that is already writable both leave here with the lookup's own
  // status, so the attribute is written only when it has to change.
  if (!found.ok() || !info.read_only) return found;
  return platform::SetReadOnly(path, false);
}

std::string SystemTempFolder() {
  std::string folder = platform::TempFolder();
  if (!platform::EndsWithBackslash(folder)) folder += '\\';
  return folder;
}

bool IsNtfsVolume(std::string_view path) {
  if (path.size() < 3) return false;
  platform::VolumeInfo volume;
  return platform::GetVolumeInfo(path, &volume).ok() && volume.keeps_access_rights;
}

// Makes the missing folders from the outermost inwards, since each needs its parent first. For
// "E:\A\B" the ends are 2, 4 and 6, giving the prefixes "E:", "E:\A" and "E:\A\B"; the first is a
// bare drive and is skipped.
platform::Status CreateFolderPath(std::string_view path, bool shared) {
  if (IsFolder(path)) return platform::Status::Ok();
  // Every single-byte backslash of `path` after its first byte, and its end,
  // closes a folder to make.
  std::vector<std::size_t> ends;
  // Stepping by whole characters keeps the trail byte of a double-byte character, which can equal
  // a backslash in Shift-JIS, from being taken for a separator.
  for (std::size_t i = 0; i < path.size(); i = platform::NextCharIndex(path, i)) {
    if (i > 0 && path[i] == '\\' && platform::CharLengthAt(path, i) == 1) ends.push_back(i);
  }
  ends.push_back(path.size());
  // Stays the result when no creation is attempted at all, as when each prefix is empty or a bare
  // drive.
  platform::Status created = platform::Status::Error("mkdir", path, ENOENT);
  for (std::size_t end : ends) {
    std::string prefix(path.substr(0, end));
    if (prefix.empty() || (prefix.size() == 2 && prefix[1] == ':')) continue;
    if (IsFolder(prefix)) continue;
    // The volume is asked for each prefix anew, because folders along one path can lie on
    // different volumes.
    if (shared && IsNtfsVolume(prefix)) {
      created = platform::CreateSharedFolder(prefix);
    } else {
      created = platform::CreateFolder(prefix);
    }
  }
  return created;
}

platform::Status OpenFolderOf(std::string_view path, platform::FolderHandle* folder) {
  std::string holding = PathFolder(path);
  // A holding folder of just "E:" gets its backslash back, so that the drive's root is opened for
  // a path such as "E:\A".
  if (holding.size() == 2 && holding[1] == ':') holding += '\\';
  if (holding.empty()) return platform::Status::Error("open", path, ENOENT);
  return folder->Open(holding);
}

namespace {

// The pump runs after each entry of a walk.
void RunPump() { app::RunRepaintPump(); }

}  // namespace

platform::Status CopyFolderTree(std::string_view source, std::string_view destination,
                                bool clear_read_only, std::vector<std::string>* copied,
                                bool flush) {
  // Both lengths are tested before a folder is opened, so an overlong path fails with nothing
  // copied. A path of exactly kMaxPath bytes still passes.
  if (source.size() > kMaxPath) return platform::Status::Error("copy", source, ENAMETOOLONG);
  if (destination.size() > kMaxPath)
    return platform::Status::Error("copy", destination, ENAMETOOLONG);
  // Only the folders holding the two are reached by their paths, which the
  // caller chose; the trees are walked through open folders.
  platform::FolderHandle from_parent, to_parent;
  if (platform::Status opened = OpenFolderOf(source, &from_parent); !opened.ok()) return opened;
  if (platform::Status opened = OpenFolderOf(destination, &to_parent); !opened.ok()) return opened;
  platform::TreeCopyOptions options;
  options.clear_read_only = clear_read_only;
  options.flush = flush;
  // The walk reports paths relative to the tree; joining them to the destination gives the caller
  // full paths.
  options.copied = [&](const std::string& relative) {
    if (copied != nullptr) copied->push_back(ChildPath(destination, relative));
  };
  options.each_entry = RunPump;
  return platform::CopyTree(from_parent, PathFileName(source, true), to_parent,
                            PathFileName(destination, true), options, source);
}

platform::Status DeleteFolderTree(std::string_view folder, std::vector<std::string>* deleted) {
  if (folder.size() > kMaxPath) return platform::Status::Error("delete", folder, ENAMETOOLONG);
  platform::FolderHandle parent;
  if (platform::Status opened = OpenFolderOf(folder, &parent); !opened.ok()) return opened;
  std::string name = PathFileName(folder, true);
  auto removed = [&](const std::string& relative) {
    // An empty relative path stands for the entry at `folder` itself, which is therefore recorded
    // without a child name.
    if (deleted != nullptr)
      deleted->push_back(relative.empty() ? std::string(folder) : ChildPath(folder, relative));
  };
  platform::Status removed_tree = platform::RemoveTree(parent, name, removed, RunPump, folder);
  if (!removed_tree.ok()) return removed_tree;
  // Success of the walk is checked against the path once more, so that an entry standing there
  // afterwards gives ENOTEMPTY and not ok.
  if (PathExists(folder)) return platform::Status::Error("delete", folder, ENOTEMPTY);
  return removed_tree;
}

platform::Status DeletePath(std::string_view path, std::vector<std::string>* deleted) {
  // Deleted paths are gathered apart first, so that a tree that went only in part adds nothing to
  // the caller's list.
  std::vector<std::string> own;
  platform::Status removed = DeleteFolderTree(path, &own);
  if (!removed.ok()) {
    // A failure counts as ok when nothing is left at the path. Links are asked for separately, so
    // that one still standing there keeps the failure even if PathExists does not see it.
    if (!PathExists(path) && !platform::IsSymbolicLink(path)) return platform::Status::Ok();
    return removed;
  }
  if (deleted != nullptr) deleted->insert(deleted->end(), own.begin(), own.end());
  return removed;
}

platform::Status RecycleFiles(const std::vector<std::string>& paths) {
  return platform::MoveToTrash(paths);
}

std::optional<std::uint64_t> FreeBytes(std::string_view path) {
  // The port layer judges the path by its own volume (its nearest existing
  // folder). No other volume may stand in: one drive spans several here.
  std::uint64_t bytes = 0;
  if (!platform::FreeBytes(path, &bytes).ok()) return std::nullopt;
  return bytes;
}

bool HasAccess(std::string_view path, std::uint32_t mask) {
  // Every path IsNtfsVolume answers false for passes here without a rights check, including one
  // whose volume cannot be asked.
  if (!IsNtfsVolume(path)) return true;
  return platform::HasEffectiveAccess(path, HostRights(mask));
}

bool HasTreeAccess(std::string_view folder, std::uint32_t mask) {
  // The limit also bounds the recursion: each level lengthens the path, so a tree nested too
  // deeply gives false.
  if (folder.size() > kMaxPath) return false;
  std::vector<platform::FileInfo> entries;
  if (!ListFolder(folder, &entries)) return false;
  for (const platform::FileInfo& entry : entries) {
    std::string path = ChildPath(folder, entry.name);
    // A subfolder is judged by its own call, which tests its contents before the subfolder itself;
    // the outermost folder is thus tested last.
    bool ok = entry.is_directory ? HasTreeAccess(path, mask) : HasAccess(path, mask);
    if (!ok) return false;
    app::RunRepaintPump();
  }
  return HasAccess(folder, mask);
}

platform::Status WriteFileBlock(std::string_view path, const void* buffer, std::size_t length) {
  // A length of zero passes this test as long as there is a buffer.
  if (path.empty() || buffer == nullptr) return platform::Status::Error("write", path, EINVAL);
  platform::File file;
  // A failed open returns before the cleanup at the end, so a file that was already at the path is
  // not deleted for it.
  if (std::error_code opened = file.Open(path, platform::File::Mode::kCreateAlways)) {
    return platform::Status::FromErrorCode("open", path, opened);
  }
  std::size_t done = 0;
  std::error_code written = file.Write(buffer, length, &done);
  // A short write that reports no error is turned into one: 100 bytes done of 4096 must not count
  // as written.
  if (!written && done != length) written = std::make_error_code(std::errc::io_error);
  std::error_code closed = file.Close();
  // The write's error comes before that of closing, being the earlier cause; a failed close alone
  // still makes the whole call fail.
  platform::Status result =
      platform::Status::FromErrorCode("write", path, written ? written : closed);
  // The file is closed by now, and a failure to delete it is dropped so that the caller gets the
  // error that came first.
  if (!result.ok()) platform::DeleteFile(path).IgnoreError();
  return result;
}

}  // namespace ops
