// SPDX-License-Identifier: Apache-2.0
// Counts of what the port layer asks of the host file system.
//
// Every folder listing (opendir) and every stat call (stat, lstat, fstatat,
// statx) that platform/ makes on a path is counted, process-wide, and so is
// every file File opens and every write it makes. The counts
// are a seam for tests: read them before and after a piece of work and the
// difference says how many listings and stat calls it cost, so a test can
// check that a cost grows linearly with the number of files, without timing
// anything.
#ifndef LAYOUTDESK_PLATFORM_IO_COUNTERS_H_
#define LAYOUTDESK_PLATFORM_IO_COUNTERS_H_

#include <cstdint>

namespace platform {

struct IoCounts {
  std::uint64_t folder_listings = 0;
  std::uint64_t stat_calls = 0;
  std::uint64_t file_opens = 0;   // files opened by File, for reading or writing
  std::uint64_t file_writes = 0;  // write calls File made
};

// The counts since the process started.
IoCounts ReadIoCounts();

// The difference of two readings, `later` minus `earlier`.
IoCounts operator-(const IoCounts& later, const IoCounts& earlier);

namespace internal {

// Called by platform/ beside each listing, each stat call on a path, each
// file opened and each write.
void CountListing();
void CountStat();
void CountOpen();
void CountWrite();

}  // namespace internal

}  // namespace platform

#endif  // LAYOUTDESK_PLATFORM_IO_COUNTERS_H_
