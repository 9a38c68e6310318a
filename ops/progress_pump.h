// SPDX-License-Identifier: Apache-2.0
// ProgressPump: reports the progress of one item's copy to the user port.
//
// The file-system helpers run the repaint pump (app/repaint_pump.h) after
// each file they copy and append the file to a list; while a ProgressPump
// is installed, each run counts the files added to that list since the last
// one, by their sizes on the disk, and shows the item's progress. The pump
// installed before it keeps running after it, and is installed again when
// it goes.
#ifndef LAYOUTDESK_OPS_PROGRESS_PUMP_H_
#define LAYOUTDESK_OPS_PROGRESS_PUMP_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/repaint_pump.h"
#include "ops/user_port.h"

namespace ops {

class ProgressPump : public app::RepaintPump {
 public:
  // Installs the pump for item `item` (from 1) of `items`, whose copy is
  // estimated at `estimated` bytes. `port` must outlive it.
  ProgressPump(UserPort& port, std::size_t item, std::size_t items, std::uint64_t estimated);
  ~ProgressPump() override;
  ProgressPump(const ProgressPump&) = delete;
  ProgressPump& operator=(const ProgressPump&) = delete;

  // The list the copies append their files to.
  std::vector<std::string>* copied() { return &copied_; }

  // Counts `bytes` that arrived without a copy (moved by renaming).
  void Moved(std::uint64_t bytes);

  // Counts a file copied outside the helpers.
  void FileCopied(const std::string& path);

  // Counts the files copied since the last run and shows the progress.
  void PumpRepaints() override;

 private:
  UserPort& port_;
  app::RepaintPump* previous_;
  Progress progress_;
  std::vector<std::string> copied_;
  std::size_t seen_ = 0;
};

}  // namespace ops

#endif  // LAYOUTDESK_OPS_PROGRESS_PUMP_H_
