// SPDX-License-Identifier: Apache-2.0
// SourceRemover: deletes the sources of a move's items once their copies
// are safely on the disk.
//
// Deleting is the slow part of a move where the disk discards freed blocks
// at once, so the sources go on a thread of their own while the next items
// copy. A source goes only once its copy is on the disk: each batch of
// sources first flushes the volume the copies went to, with a flush begun
// after every copy of the batch was in place, and when that flush fails no
// source of the batch is deleted (the layout stays in both places, which the
// command reports). The thread shows nothing and tells the port nothing (the
// repaint pump does not run off the user-interface thread); Finish() hands
// the results over.
#ifndef LAYOUTDESK_OPS_SOURCE_REMOVER_H_
#define LAYOUTDESK_OPS_SOURCE_REMOVER_H_

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace ops {

// Flushes the volume of `folder` to the disk, so that what was copied there
// survives a crash of the system before anything relies on it. True when
// the flush succeeded.
bool FlushVolume(const std::string& folder);

class SourceRemover {
 public:
  // Flushes the volume of `folder` (see FlushVolume()); true on success.
  using Flush = std::function<bool(const std::string& folder)>;

  // `destination`: the folder (no trailing "\") the copies went to. `flush`
  // stands in for FlushVolume() where a test watches the order.
  explicit SourceRemover(std::string destination, Flush flush = FlushVolume);
  ~SourceRemover();
  SourceRemover(const SourceRemover&) = delete;
  SourceRemover& operator=(const SourceRemover&) = delete;

  // Hands over the source of item `index`, whose copy is in place.
  void Remove(std::size_t index, std::string source);

  // Waits, running the repaint pump meanwhile, until every source handed
  // over is dealt with; then the indexes of the sources that are gone.
  std::set<std::size_t> Finish();

 private:
  void Run();

  const std::string destination_;
  const Flush flush_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::vector<std::pair<std::size_t, std::string>> pending_;
  std::set<std::size_t> gone_;
  bool finishing_ = false;
  bool ended_ = false;
  std::thread thread_;
};

}  // namespace ops

#endif  // LAYOUTDESK_OPS_SOURCE_REMOVER_H_
