// SPDX-License-Identifier: Apache-2.0
#include "platform/io_counters.h"

#include <atomic>

namespace platform {

namespace {

// Four independent process-wide tallies: the Count functions raise them, ReadIoCounts copies them
// out, and subtracting two copies gives the cost of the work between.
std::atomic<std::uint64_t> listings{0};
std::atomic<std::uint64_t> stats{0};
std::atomic<std::uint64_t> opens{0};
std::atomic<std::uint64_t> writes{0};

}  // namespace

// The loads are separate, so a reading taken while other threads count may mix moments.
IoCounts ReadIoCounts() {
  IoCounts counts;
  counts.folder_listings = listings.load(std::memory_order_relaxed);
  counts.stat_calls = stats.load(std::memory_order_relaxed);
  counts.file_opens = opens.load(std::memory_order_relaxed);
  counts.file_writes = writes.load(std::memory_order_relaxed);
  return counts;
}

// Fields are unsigned, so swapped arguments wrap: 3 minus 5 gives 2^64 - 2, not -2.
IoCounts operator-(const IoCounts& later, const IoCounts& earlier) {
  IoCounts difference;
  difference.folder_listings = later.folder_listings - earlier.folder_listings;
  difference.stat_calls = later.stat_calls - earlier.stat_calls;
  difference.file_opens = later.file_opens - earlier.file_opens;
  difference.file_writes = later.file_writes - earlier.file_writes;
  return difference;
}

namespace internal {

// Relaxed order suffices because no other data is published through a tally; the atomic add still
// loses no concurrent increment.
void CountListing() { listings.fetch_add(1, std::memory_order_relaxed); }

void CountStat() { stats.fetch_add(1, std::memory_order_relaxed); }

void CountOpen() { opens.fetch_add(1, std::memory_order_relaxed); }

void CountWrite() { writes.fetch_add(1, std::memory_order_relaxed); }

}  // namespace internal

}  // namespace platform
