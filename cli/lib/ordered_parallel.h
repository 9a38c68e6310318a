// SPDX-License-Identifier: Apache-2.0
// Items worked on by helper threads and taken in their order by the caller.
//
// A command that describes many files in turn spends most of its time
// reading them, and its output must still come in the order the files were
// given. RunOrderedParallel() lets helper threads work on the items, each
// into a result of its own, while the calling thread takes the results in
// order as they become ready, a bounded number behind the helpers, so the
// results held at once stay few whatever the number of items.
//
// The threads meet through counters and flags; the lock is taken only to
// sleep and to wake a sleeper (a helper that got too far ahead, or the
// calling thread waiting for a few items at once) and once a batch, to let
// the helpers on.
#ifndef LAYOUTDESK_CLI_LIB_ORDERED_PARALLEL_H_
#define LAYOUTDESK_CLI_LIB_ORDERED_PARALLEL_H_

#include <algorithm>
#include <atomic>
#include <cassert>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace cli {

struct OrderedParallelLimits {
  // Items worked on ahead of the one taken: bounds the results held.
  std::size_t ahead = 0;
  // Helpers are let on every `batch` items taken, and the calling thread
  // waits for as many at a time, so that neither is woken for each item.
  // At most half of `ahead`.
  std::size_t batch = 0;
};

// Works on the items 0 .. count - 1 on `threads` helper threads (at least
// one) and takes them in order on this thread.
//
// Each helper first calls `make_worker()` once, on its own thread (for what
// must belong to that thread), and then calls the result as `worker(i)` for
// each item i it takes on, in rising order. worker(i) may write only what
// belongs to item i. This thread calls `take(i)` for every i in order, once
// worker(i) has returned, and sees all it wrote; before it waits for an item
// not yet done it calls `before_wait()` (to write what it holds, say).
//
// What worker(i) throws (or make_worker() throws, for every item that helper
// takes on) is raised here when item i's turn comes: every item before it is
// taken, none after it. Whatever ends this function, by return or by an
// exception from take or before_wait, the helpers are stopped and joined
// first.
template <typename MakeWorker, typename Take, typename BeforeWait>
void RunOrderedParallel(std::size_t count, unsigned threads, OrderedParallelLimits limits,
                        MakeWorker&& make_worker, Take&& take, BeforeWait&& before_wait) {
  assert(threads >= 1 && limits.batch >= 1 && 2 * limits.batch <= limits.ahead);
  struct Slot {
    std::exception_ptr failure;
    std::atomic<bool> done{false};  // the item's result is then the helper's no more
  };
  std::vector<Slot> slots(count);
  std::atomic<std::size_t> next{0};   // the next item to work on
  std::atomic<std::size_t> taken{0};  // items taken so far, in whole batches
  std::atomic<bool> stop{false};
  std::atomic<bool> taker_waits{false};
  std::atomic<bool> helper_waits{false};
  std::mutex mutex;
  std::condition_variable work_wanted, work_done;
  std::size_t awaited_last = 0;  // while this thread waits, for up to this item

  // Works through the items with `work`; what it throws fails that item.
  auto work_on_items = [&](auto&& work) {
    for (std::size_t i; !stop && (i = next.fetch_add(1)) < count;) {
      if (i >= taken + limits.ahead) {
        std::unique_lock lock(mutex);
        while (!stop && i >= taken + limits.ahead) {
          helper_waits = true;  // before each sleep: the taker clears it as it wakes them
          work_wanted.wait(lock);
        }
        if (stop) return;
      }
      Slot& slot = slots[i];
      try {
        work(i);
      } catch (...) {
        slot.failure = std::current_exception();
      }
      slot.done = true;
      // Seen after `done` is set: a taker about to sleep either finds
      // `done` set or is woken here.
      if (taker_waits) {
        std::lock_guard lock(mutex);
        if (slots[awaited_last].done) work_done.notify_one();
      }
    }
  };
  auto helper = [&] {
    std::exception_ptr setup_failure;
    try {
      auto worker = make_worker();
      work_on_items([&](std::size_t i) { worker(i); });
      return;
    } catch (...) {
      setup_failure = std::current_exception();
    }
    work_on_items([&](std::size_t) { std::rethrow_exception(setup_failure); });
  };

  std::vector<std::thread> helpers;
  // Helpers must not outlive what they work on, whatever is raised here.
  struct Joiner {
    std::vector<std::thread>& helpers;
    std::mutex& mutex;
    std::condition_variable& work_wanted;
    std::atomic<bool>& stop;
    ~Joiner() {
      {
        std::lock_guard lock(mutex);
        stop = true;
      }
      work_wanted.notify_all();
      for (std::thread& helper : helpers) helper.join();
    }
  } joiner{helpers, mutex, work_wanted, stop};
  for (unsigned t = 0; t < threads; ++t) helpers.emplace_back(helper);

  for (std::size_t i = 0; i < count; ++i) {
    Slot& slot = slots[i];
    if (!slot.done) {
      before_wait();
      std::unique_lock lock(mutex);
      awaited_last = std::min(i + limits.batch, count) - 1;
      taker_waits = true;
      work_done.wait(lock, [&] { return slot.done && slots[awaited_last].done; });
      taker_waits = false;
    }
    if (slot.failure) std::rethrow_exception(slot.failure);
    take(i);
    if ((i + 1) % limits.batch == 0 || i + 1 == count) {
      // Under the lock: a helper checks `taken` and goes to sleep under it,
      // so a helper that read the old count is asleep by now and is seen
      // here; set outside it, the new count and that helper's wish to be
      // woken could pass each other and leave it asleep for good.
      bool wake = false;
      {
        std::lock_guard lock(mutex);
        taken = i + 1;
        wake = helper_waits;
        helper_waits = false;
      }
      if (wake) work_wanted.notify_all();
    }
  }
}

}  // namespace cli

#endif  // LAYOUTDESK_CLI_LIB_ORDERED_PARALLEL_H_
