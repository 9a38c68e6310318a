// SPDX-License-Identifier: Apache-2.0
#include "ops/progress_pump.h"

#include "platform/file_system.h"

namespace ops {

ProgressPump::ProgressPump(UserPort& port, std::size_t item, std::size_t items,
                           std::uint64_t estimated)
    : port_(port), previous_(app::SetRepaintPump(this)) {
  progress_.item = item;
  progress_.items = items;
  progress_.bytes_estimated = estimated;
}

// Nested pumps must go in reverse order of creation, since each reinstalls the one it replaced.
ProgressPump::~ProgressPump() { app::SetRepaintPump(previous_); }

void ProgressPump::Moved(std::uint64_t bytes) {
  progress_.bytes_done += bytes;
  // Drops the name left by an earlier copy; files still waiting in the list set it again below.
  progress_.file.clear();
  PumpRepaints();
}

void ProgressPump::FileCopied(const std::string& path) {
  copied_.push_back(path);
  PumpRepaints();
}

void ProgressPump::PumpRepaints() {
  // With three files listed and seen_ at 1, this adds the second and third; one whose size cannot
  // be read adds nothing and is not retried.
  for (; seen_ < copied_.size(); ++seen_) {
    platform::FileInfo info;
    if (platform::GetFileInfo(copied_[seen_], &info).ok()) progress_.bytes_done += info.size;
    progress_.file = copied_[seen_];
  }
  port_.ShowProgress(progress_);
  if (previous_ != nullptr) previous_->PumpRepaints();
}

}  // namespace ops
