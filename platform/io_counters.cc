#include "platform/io_counters.h"

#include <atomic>

namespace platform {

namespace {

std::atomic<std::uint64_t> listings{0};
std::atomic<std::uint64_t> stats{0};

}  // namespace

IoCounts ReadIoCounts() {
  IoCounts counts;
  counts.folder_listings = listings.load(std::memory_order_relaxed);
  counts.stat_calls = stats.load(std::memory_order_relaxed);
  return counts;
}

IoCounts operator-(const IoCounts& later, const IoCounts& earlier) {
  IoCounts difference;
  difference.folder_listings = later.folder_listings - earlier.folder_listings;
  difference.stat_calls = later.stat_calls - earlier.stat_calls;
  return difference;
}

namespace internal {

void CountListing() { listings.fetch_add(1, std::memory_order_relaxed); }

void CountStat() { stats.fetch_add(1, std::memory_order_relaxed); }

}  // namespace internal

}  // namespace platform
