// SPDX-License-Identifier: Apache-2.0
#include "ops/work_folder.h"

#include <vector>

#include "ops/file_helpers.h"
#include "platform/file_system.h"
#include "platform/folder_handle.h"

namespace ops {
namespace {

// Makes the owner lock of the new folder `folder` (held in `lock`). False
// when it cannot be made.
bool TakeFolderOwnership(const std::string& folder, platform::OwnerLock* lock) {
  // TryAcquire returns a true value on an error, and without one may still leave `held` false, so
  // both are tested before the file gets its final name.
  std::string pending = folder + "\\" + kOwnerLockPendingName;
  bool held = false;
  return !lock->TryAcquire(pending, &held) && held &&
         platform::MoveFile(pending, folder + "\\" + kOwnerLockName).ok();
}

}  // namespace

WorkFolder::~WorkFolder() { Remove(); }

bool WorkFolder::Create() {
  Remove();
  RemoveStaleWorkFoldersOnce();
  std::string temp = SystemTempFolder();
  std::string folder;
  if (!MakeOwnedFolder(temp, kWorkFolderPrefix, &folder, &lock_).ok()) return false;
  std::string work = folder + "\\work";
  if (!MakeOwnChildFolder(folder, "work").ok()) {
    // path_ is not set yet, so Remove() would do nothing here; the half-made folder has to be
    // unlocked and deleted by hand.
    lock_.Release();
    DeleteFolderTree(folder).IgnoreError();
    return false;
  }
  path_ = folder;
  work_ = work;
  return true;
}

void WorkFolder::Remove() {
  // An empty path_ means no folder is held, which makes a second Remove(), or the destructor after
  // one, do nothing.
  if (path_.empty()) return;
  DeleteOwnedFolder(path_, &lock_);
  path_.clear();
  work_.clear();
}

void RemoveStaleWorkFolders() {
  std::string temp = SystemTempFolder();
  std::vector<platform::FileInfo> entries;
  if (!platform::FindFiles(temp + kWorkFolderPrefix + "*", &entries).ok()) return;
  for (const platform::FileInfo& entry : entries) {
    std::string folder = temp + entry.name;
    platform::OwnerLock lock;
    if (!entry.is_directory || !platform::IsOwnPlainFolder(folder)) continue;
    // A folder in use by a running copy also gets a false here and reaches the plain removal
    // below, which its lock file makes fail because the folder is not empty.
    if (IsAbandonedFolder(folder, &lock)) {
      DeleteOwnedFolder(folder, &lock);
    } else {
      // Emptied by a run killed before it removed the folder itself.
      platform::RemoveFolder(folder).IgnoreError();
    }
  }
}

void RemoveStaleWorkFoldersOnce() {
  static bool removed = false;
  if (removed) return;
  // Set before the sweep, so one that fails is not repeated in this run.
  removed = true;
  RemoveStaleWorkFolders();
}

platform::Status MakeOwnedFolder(std::string_view parent, std::string_view prefix,
                                 std::string* folder, platform::OwnerLock* lock) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    // A folder that cannot be created ends the loop at once; only a failed lock leads to another
    // attempt, three in all, each after deleting the folder just made.
    if (std::error_code made = platform::CreatePrivateFolder(parent, prefix, folder))
      return platform::Status::FromErrorCode("mkdir", parent, made);
    if (TakeFolderOwnership(*folder, lock)) return platform::Status::Ok();
    lock->Release();
    DeleteFolderTree(*folder).IgnoreError();
  }
  return platform::Status::Error("lock", *folder, EAGAIN);
}

platform::Status MakeOwnChildFolder(const std::string& parent, std::string_view name) {
  platform::FolderHandle folder, child;
  platform::FileIdentity identity;
  platform::Status opened = folder.Open(parent);
  if (!opened.ok()) return opened;
  return folder.CreateChild(name, &child, &identity);
}

void DeleteOwnedFolder(const std::string& folder, platform::OwnerLock* lock) {
  lock->Release();
  std::vector<platform::FileInfo> entries;
  // When the listing fails, the entries are left to the DeleteFolderTree call below, without the
  // order that keeps the lock file until last.
  if (platform::FindFiles(folder + "\\*", &entries).ok()) {
    for (const platform::FileInfo& entry : entries) {
      if (entry.name != kOwnerLockName) DeletePath(folder + "\\" + entry.name).IgnoreError();
    }
  }
  DeleteFolderTree(folder).IgnoreError();
}

bool IsAbandonedFolder(const std::string& folder, platform::OwnerLock* lock) {
  // A maker killed while it took the lock leaves it under its pending name;
  // a live one holds it under either name.
  bool held = false;
  for (const char* name : {kOwnerLockName, kOwnerLockPendingName}) {
    std::string path = folder + "\\" + name;
    // The first lock file found decides: with ".owner" present, ".owner-new" is not tried. On true
    // the caller holds the lock and passes it on to DeleteOwnedFolder.
    if (IsFile(path)) return !lock->TryAcquire(path, &held) && held;
  }
  // Without either lock file the folder is not reported as abandoned, so RemoveStaleWorkFolders
  // tries only to remove it as an empty one.
  return false;
}

}  // namespace ops
