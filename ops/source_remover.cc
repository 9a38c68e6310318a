// SPDX-License-Identifier: Apache-2.0
#include "ops/source_remover.h"

#include <chrono>

#include "app/repaint_pump.h"
#include "ops/related_files.h"
#include "platform/folder_handle.h"

namespace ops {

// A folder that cannot be opened counts as a failed flush.
bool FlushVolume(const std::string& folder) {
  platform::FolderHandle handle;
  return handle.Open(folder).ok() && handle.SyncFileSystem().ok();
}

SourceRemover::SourceRemover(std::string destination, Flush flush)
    : destination_(std::move(destination)), flush_(std::move(flush)) {}

SourceRemover::~SourceRemover() { Finish(); }

void SourceRemover::Remove(std::size_t index, std::string source) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.emplace_back(index, std::move(source));
  }
  // Started by the first source, so a move that hands over none has no thread to join.
  if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  wake_.notify_one();
}

// A second call, such as the destructor's, finds the thread joined and returns the same set at
// once.
std::set<std::size_t> SourceRemover::Finish() {
  if (thread_.joinable()) {
    std::unique_lock<std::mutex> lock(mutex_);
    finishing_ = true;
    wake_.notify_one();
    while (!ended_) {
      // The timeout keeps the windows painted during a long deletion; the lock is dropped around
      // the pump so that the thread can record results.
      done_.wait_for(lock, std::chrono::milliseconds(50));
      lock.unlock();
      app::RunRepaintPump();
      lock.lock();
    }
    lock.unlock();
    thread_.join();
  }
  return gone_;
}

void SourceRemover::Run() {
  for (;;) {
    std::vector<std::pair<std::size_t, std::string>> batch;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return !pending_.empty() || finishing_; });
      // Tested before finishing_, so sources still queued are dealt with first.
      if (pending_.empty()) {
        ended_ = true;
        done_.notify_one();
        return;
      }
      // Sources handed over during this flush wait for the next: if 3 and 4 arrive while 2 is
      // flushed, they share one later flush.
      batch.swap(pending_);
    }
    bool flushed = flush_(destination_);
    for (const auto& [index, source] : batch) {
      // A deletion that stops half way still leaves the layout whole in
      // its new place.
      bool deleted = flushed && DeleteLayout(source).ok();
      std::lock_guard<std::mutex> lock(mutex_);
      if (deleted) gone_.insert(index);
    }
  }
}

}  // namespace ops
