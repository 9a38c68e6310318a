// SPDX-License-Identifier: Apache-2.0
// The folders one command works in, held for the whole command.
//
// Two commands on one folder (the windows and the command-line tool, or two
// tools) must not interleave: each commits its layouts through a staging
// folder of its own, and an Add beside a Move back of the same name would
// let each replace what the other just put in place. So every command holds
// the lock (platform::FolderLock) of each folder it reads or changes from
// before it looks at its operands until it ends. The locks are taken in one
// order, so that two commands never wait for each other crosswise; one that
// another command holds is waited for a bounded time, the port told, and
// then the command refuses. With the locks held, each folder is recovered
// first: what a killed run left there (staging folders, a deletion half
// done) is finished or put back, so that the command finds the layouts it
// is given whole, where they are, and a retry after a kill succeeds.
#ifndef LAYOUTDESK_OPS_COMMAND_FOLDERS_H_
#define LAYOUTDESK_OPS_COMMAND_FOLDERS_H_

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "ops/user_port.h"
#include "platform/owner_lock.h"

namespace ops {

// How long a command waits for another one working in its folders unless
// told otherwise.
inline constexpr std::chrono::milliseconds kDefaultBusyWait{10000};

class CommandFolders {
 public:
  CommandFolders() = default;
  CommandFolders(const CommandFolders&) = delete;
  CommandFolders& operator=(const CommandFolders&) = delete;

  // Takes the lock of every folder of `folders` (system paths, with or
  // without a trailing "\"; empty ones and repeats are passed over), waiting
  // up to `wait` in all while other commands hold some, and telling the port
  // once (WaitingForFolders) when it waits. Then recovers each folder. A
  // folder that cannot be locked at all (it cannot be opened, its file system
  // keeps no locks) is recovered and worked in unlocked: the command's own
  // checks judge it. False when a folder stayed busy: nothing is held then,
  // and `*busy` names that folder. What this object held before is kept
  // until the new locks are taken.
  bool Hold(const std::vector<std::string>& folders, std::chrono::milliseconds wait, UserPort& port,
            std::string* busy);

  // Lets go of every lock held. The destructor does too.
  void Release() { locks_.clear(); }

 private:
  std::vector<std::unique_ptr<platform::FolderLock>> locks_;
};

// Finishes or puts back what killed runs left in `folder` (a system path,
// without a trailing "\"): its staging folders and the deletions from it
// that were cut short.
void RecoverFolder(const std::string& folder);

}  // namespace ops

#endif  // LAYOUTDESK_OPS_COMMAND_FOLDERS_H_
