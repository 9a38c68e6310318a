// SPDX-License-Identifier: Apache-2.0
#include "cli/lib/ordered_parallel.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

using cli::OrderedParallelLimits;
using cli::RunOrderedParallel;

constexpr OrderedParallelLimits kSmall{.ahead = 8, .batch = 4};

// Every item is taken once, in order, with what its worker wrote; no helper
// gets more than `ahead` items past the last one taken; each worker stays
// on the thread that made it.
TEST(OrderedParallelTest, TakesEveryResultInOrderAndHelpersStayBoundedAhead) {
  struct Case {
    std::size_t count;
    unsigned threads;
  };
  for (const Case c : {Case{0, 1}, Case{1, 3}, Case{3, 8}, Case{33, 2}, Case{2000, 3}}) {
    SCOPED_TRACE(testing::Message() << c.count << " items on " << c.threads << " threads");
    std::vector<std::size_t> results(c.count);
    std::vector<std::size_t> taken;
    std::atomic<std::size_t> taken_count{0};
    std::atomic<bool> too_far_ahead{false}, wrong_thread{false};
    std::mutex made_mutex;
    std::set<std::thread::id> made_on;
    struct Worker {
      std::vector<std::size_t>& results;
      std::atomic<std::size_t>& taken_count;
      std::atomic<bool>& too_far_ahead;
      std::atomic<bool>& wrong_thread;
      std::thread::id made_on = std::this_thread::get_id();
      void operator()(std::size_t i) {
        if (i >= taken_count + kSmall.ahead) too_far_ahead = true;
        if (std::this_thread::get_id() != made_on) wrong_thread = true;
        results[i] = i * 7 + 1;
      }
    };
    RunOrderedParallel(
        c.count, c.threads, kSmall,
        [&] {
          std::lock_guard lock(made_mutex);
          made_on.insert(std::this_thread::get_id());
          return Worker{results, taken_count, too_far_ahead, wrong_thread};
        },
        [&](std::size_t i) {
          EXPECT_EQ(results[i], i * 7 + 1) << "item " << i;
          taken.push_back(i);
          ++taken_count;
        },
        [] {});
    ASSERT_EQ(taken.size(), c.count);
    for (std::size_t i = 0; i < c.count; ++i) ASSERT_EQ(taken[i], i);
    EXPECT_FALSE(too_far_ahead);
    EXPECT_FALSE(wrong_thread);
    EXPECT_EQ(made_on.size(), c.threads);
    EXPECT_FALSE(made_on.contains(std::this_thread::get_id()));
  }
}

// The taker writes what it holds before it waits: the first item's worker
// goes on only once that has happened.
TEST(OrderedParallelTest, BeforeWaitRunsWhileAnItemIsStillBeingWorkedOn) {
  std::mutex mutex;
  std::condition_variable changed;
  bool wait_announced = false;
  bool worker_saw_it = false;
  RunOrderedParallel(
      2, 1, kSmall,
      [&] {
        return [&](std::size_t i) {
          if (i != 0) return;
          std::unique_lock lock(mutex);
          // A bound only so that a fault fails instead of hanging the suite.
          worker_saw_it =
              changed.wait_for(lock, std::chrono::seconds(30), [&] { return wait_announced; });
        };
      },
      [](std::size_t) {},
      [&] {
        std::lock_guard lock(mutex);
        wait_announced = true;
        changed.notify_all();
      });
  EXPECT_TRUE(worker_saw_it);
}

// A failure is raised at its item's turn: the items before it are taken,
// none after it. A worker that cannot be made fails the items of its helper.
TEST(OrderedParallelTest, AFailureIsRaisedInItsTurnAndStopsTheTaking) {
  constexpr std::size_t kFailing = 37;
  for (bool in_make : {false, true}) {
    SCOPED_TRACE(in_make ? "make_worker throws" : "worker throws");
    std::vector<std::size_t> taken;
    auto make = [&] {
      if (in_make) throw std::runtime_error("no worker");
      return [](std::size_t i) {
        if (i == kFailing) throw std::runtime_error("item");
      };
    };
    EXPECT_THROW(
        RunOrderedParallel(
            100, in_make ? 1 : 3, kSmall, make, [&](std::size_t i) { taken.push_back(i); }, [] {}),
        std::runtime_error);
    EXPECT_EQ(taken.size(), in_make ? 0u : kFailing);
    for (std::size_t i = 0; i < taken.size(); ++i) EXPECT_EQ(taken[i], i);
  }
}

TEST(OrderedParallelTest, AFailingTakeStopsAndJoinsTheHelpers) {
  std::atomic<std::size_t> worked{0};
  EXPECT_THROW(RunOrderedParallel(
                   1000, 3, kSmall, [&] { return [&](std::size_t) { ++worked; }; },
                   [](std::size_t i) {
                     if (i == 5) throw std::runtime_error("take");
                   },
                   [] {}),
               std::runtime_error);
  // The helpers stopped within reach of the last item taken.
  EXPECT_LE(worked, 5 + kSmall.ahead);
}

}  // namespace
