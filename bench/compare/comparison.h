// SPDX-License-Identifier: Apache-2.0
// Whole-process comparisons: our command beside the tool a user would pick
// instead, on the same files, in the same run.
//
// Each measured run starts a new process (posix_spawn; its output read
// through a pipe and thrown away, its errors kept in a file for the report of
// a failure) and is timed from just before the start to just after the
// child is reaped,
// so start-up, loading and exit are part of the figure; the peak resident
// memory is the kernel's accounting of the finished child. Ours and the
// anchor run in turn (A B A B ...) and the ratio is taken pair by pair, so a
// machine whose speed drifts during the run still gives a fair ratio; the
// median of the pairs is the figure, the lowest and highest show the spread.
// A warm run follows one uncounted pair; a cold run drops the page cache
// (as root) before every process.
#ifndef LAYOUTDESK_BENCH_COMPARE_COMPARISON_H_
#define LAYOUTDESK_BENCH_COMPARE_COMPARISON_H_

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace bench {

// One command line to run as a process of its own.
struct Command {
  std::vector<std::string> argv;  // argv[0] is looked up on PATH when it has no '/'
  std::string cwd;                // the folder to start in; empty for this process's own
  std::function<void()> prepare;  // runs before every start, untimed (e.g. remove an output)
};

enum class Cache { kWarm, kCold };

// How the comparisons of one program run, from its command line:
//   --runs N        counted pairs per comparison (default 7)
//   --cache C       warm, cold or both (default warm; cold needs root)
//   --budget S      stop adding pairs once a comparison took S seconds, and
//                   kill a run that takes longer than that (default 60)
//   --max-size N    leave out the sizes above N
//   --dir PATH      where the fixtures go (default the temporary folder)
struct Settings {
  int runs = 7;
  std::vector<Cache> caches = {Cache::kWarm};
  double budget_seconds = 60;
  long max_size = -1;
  std::string dir;
};

// Parses the options above; prints the usage and exits on a wrong one.
Settings ParseSettings(int argc, char** argv);

// What one comparison found; times in seconds, memory in MiB.
struct Figures {
  int pairs = 0;
  double ours = 0, anchor = 0;                   // median times
  double ratio = 0, ratio_low = 0, ratio_high = 0;  // ours over anchor
  double ours_peak = 0, anchor_peak = 0;         // largest peak of any run
};

// Runs `ours` and `anchor` in turn as described at the top and prints one
// line: `row`, `size`, the cache state, both medians, the median ratio with
// its spread, and both peaks. Nothing when a run fails or runs over the
// budget: the line then says which command failed, how, and the end of what
// it wrote on its error stream.
std::optional<Figures> Compare(const std::string& row, const std::string& size, Cache cache,
                               const Command& ours, const Command& anchor,
                               const Settings& settings);

// Prints how our median time grew from one size to the next, beside how
// the anchor's did: for sizes ten times apart, about ten for linear growth.
void PrintGrowth(const std::string& row, const std::vector<long>& sizes,
                 const std::vector<std::optional<Figures>>& figures);

// The command-line tool under test: $LAYOUTDESK_CLI when set, else the one
// built beside this program.
std::string CliPath();

// The host path of a program found on PATH, or nothing.
std::optional<std::string> FindProgram(const std::string& name);

// A fresh folder for this program's fixtures below settings.dir (or the
// temporary folder), removed again at exit.
std::string FixtureFolder(const Settings& settings, const std::string& name);

// Prints the heading of a comparison table and the conditions it runs under.
void PrintHeading(const std::string& what, const Settings& settings);

// Prints that a row was left out, and why.
void PrintSkipped(const std::string& row, const std::string& why);

}  // namespace bench

#endif  // LAYOUTDESK_BENCH_COMPARE_COMPARISON_H_
