// SPDX-License-Identifier: Apache-2.0
#include "ops/command_folders.h"

#include <algorithm>
#include <thread>

#include "app/repaint_pump.h"
#include "ops/staging.h"
#include "platform/code_page.h"
#include "platform/system_path_text.h"
#include "platform/trash.h"

namespace ops {
namespace {

// Takes the locks of a command's folders in one sorted order and then recovers each folder. Paths
// are reduced to a comparable key for sorting and for dropping repeats, while the bare path beside
// the key is the one that is locked, recovered and named to the user. New locks gather in a local
// list and reach the object only after the last folder, so a timeout lets go of them by itself.
std::string Comparable(std::string path) {
  if (platform::EndsWithBackslash(path)) path.pop_back();
  platform::UpperSingleByte(path.data(), path.size());
  return path;
}

}  // namespace

void RecoverFolder(const std::string& folder) {
  platform::PutBackInterruptedDeletions(folder);
  RecoverStagings(folder);
}

bool CommandFolders::Hold(const std::vector<std::string>& folders, std::chrono::milliseconds wait,
                          UserPort& port, std::string* busy) {
  // One order for every command: by the path, compared as paths are.
  std::vector<std::pair<std::string, std::string>> order;  // comparable, folder
  for (const std::string& folder : folders) {
    if (folder.empty()) continue;
    std::string bare = folder;
    // The size test spares a drive root: "E:\" has three characters and keeps its backslash, while
    // "E:\KDUDL\" becomes "E:\KDUDL".
    if (platform::EndsWithBackslash(bare) && bare.size() > 3) bare.pop_back();
    order.emplace_back(Comparable(bare), bare);
  }
  std::sort(order.begin(), order.end());
  order.erase(std::unique(order.begin(), order.end(),
                          [](const auto& a, const auto& b) { return a.first == b.first; }),
              order.end());

  const auto deadline = std::chrono::steady_clock::now() + wait;
  bool told = false;
  std::vector<std::unique_ptr<platform::FolderLock>> taken;
  for (const auto& [comparable, folder] : order) {
    auto lock = std::make_unique<platform::FolderLock>();
    for (;;) {
      bool held = false;
      // An error ends the wait just as a lock gained does; only a folder reported as busy without
      // an error is tried again.
      if (lock->TryAcquire(folder, &held) || held) break;
      if (std::chrono::steady_clock::now() >= deadline) {
        *busy = folder;
        return false;  // `taken` lets go of the others
      }
      if (!told) {
        std::vector<std::string> names;
        for (const auto& entry : order) names.push_back(entry.second);
        port.WaitingForFolders(names);
        told = true;
      }
      // Short steps keep the window painted; the other command usually
      // ends within one.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      app::RunRepaintPump();
    }
    taken.push_back(std::move(lock));
  }
  for (const auto& entry : order) RecoverFolder(entry.second);
  locks_ = std::move(taken);
  return true;
}

}  // namespace ops
