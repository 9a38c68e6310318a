// SPDX-License-Identifier: Apache-2.0
// The private temporary work folder in which packages are unpacked and
// packed on their way to and from a target.
//
// Each use gets a new folder "TSLToolTemp-XXXXXX" in the system's temporary
// folder, made fresh with mode 0700 so that no other user can plant a link
// or a file in it and no second copy of the program (the command-line tool
// beside the windows) shares it. The folder holds an owner lock for as long
// as the WorkFolder lives and is removed with everything in it when the
// object goes. A folder left by a killed run, or one whose removal failed,
// is removed by the next run's first recovery or work folder, once no
// running copy holds its lock.
#ifndef LAYOUTDESK_OPS_WORK_FOLDER_H_
#define LAYOUTDESK_OPS_WORK_FOLDER_H_

#include <string>
#include <string_view>

#include "platform/owner_lock.h"
#include "platform/status.h"

namespace ops {

// The name every work folder begins with.
inline constexpr char kWorkFolderPrefix[] = "TSLToolTemp-";

class WorkFolder {
 public:
  WorkFolder() = default;
  // Removes the folder, if one was made.
  ~WorkFolder();
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  // Removes stale work folders (RemoveStaleWorkFoldersOnce), then makes a
  // new, empty one, dropping the one this object held before. False when it
  // cannot be made; the object then holds none.
  bool Create();

  // Removes the folder with everything in it; does nothing without one.
  void Remove();

  // The system path (without a trailing "\") of the empty folder to work
  // in, inside the private folder; empty without one.
  const std::string& path() const { return work_; }

 private:
  std::string path_;  // the private folder, holding the owner lock and work_
  std::string work_;
  platform::OwnerLock lock_;
};

// Removes every work folder in the system's temporary folder that belongs
// to the current user, is a folder itself (not a link) and whose owner lock
// no running process holds.
void RemoveStaleWorkFolders();

// RemoveStaleWorkFolders the first time in this run, nothing after: every
// command's recovery calls it (staging.h), so that a work folder whose
// removal failed at the end of its command goes with the next command,
// whatever that is.
void RemoveStaleWorkFoldersOnce();

// The owner lock file inside a work or staging folder, and the name it has
// while its maker takes the lock (so that a lock file under the final name is
// always held by a live owner, or by none).
inline constexpr char kOwnerLockName[] = ".owner";
inline constexpr char kOwnerLockPendingName[] = ".owner-new";

// Makes a new private folder named `prefix` and six random characters in
// `parent` (platform::CreatePrivateFolder) holding its owner lock (in
// `lock`); `*folder` gets its system path. Another copy's recovery takes an
// empty folder without a lock for one a killed run emptied and removes it,
// so a folder that goes before its lock is there is made anew. The failure
// of the last attempt when none can be made.
platform::Status MakeOwnedFolder(std::string_view parent, std::string_view prefix,
                                 std::string* folder, platform::OwnerLock* lock);

// Makes the folder `name` in `parent` with every right for its owner,
// whatever the umask takes away: a folder its maker cannot list is one it
// can never empty. The failure when it cannot be made.
platform::Status MakeOwnChildFolder(const std::string& parent, std::string_view name);

// Deletes the folder `folder` whose owner lock `lock` holds, with
// everything in it. The lock is let go first (FUSE card drivers keep a
// deleted file that is still open under a hidden name, which would keep the
// folder from going) and its file goes last, so that a run killed part way
// leaves a folder that still reads as abandoned, or an empty one.
void DeleteOwnedFolder(const std::string& folder, platform::OwnerLock* lock);

// True when `folder` has an owner lock file (under its final name, else
// under its pending one) that no running process holds (taking it into `lock` then, so that no other copy removes the folder at
// the same time).
bool IsAbandonedFolder(const std::string& folder, platform::OwnerLock* lock);

}  // namespace ops

#endif  // LAYOUTDESK_OPS_WORK_FOLDER_H_
