// SPDX-License-Identifier: Apache-2.0
#include "bench/compare/comparison.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

// Runs two command lines alternately as child processes, times them and prints how they compare,
// with helpers that parse options, locate programs and look after temporary folders. Compare calls
// RunOnce for each side of a pair; RunOnce spawns the child, lets DrainAndWait empty its output
// pipe, then reaps it and returns a Sample, from which Compare takes its medians. Successive runs
// share one error file, truncated at each start, so its tail has to be read before the next run.
// ErrorFile registers RemoveFixtures, which at exit deletes that file and the folders
// FixtureFolder recorded.
extern char** environ;

namespace bench {

namespace {

namespace fs = std::filesystem;

struct Sample {
  double seconds = 0;
  double peak_mib = 0;
  bool over_budget = false;  // killed after running longer than the budget
  // Also set when the run was killed over the budget or never started; in the latter case the
  // figures stay 0.
  std::string failure;       // empty when the process exited with 0
};

void RemoveFixtures();

// Where the commands' error streams go; removed at exit.
std::string ErrorFile() {
  static const std::string path =
      (fs::temp_directory_path() / ("layoutdesk-compare-stderr-" + std::to_string(getpid()))).string();
  // Registered after the path, so that the removal runs before the path goes.
  static const bool registered = std::atexit(RemoveFixtures) == 0;
  (void)registered;
  return path;
}

std::string TailOfErrors() {
  std::ifstream in(ErrorFile(), std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Keeps the end, where the last message stands: 1000 bytes become "..." and the final 400.
  if (text.size() > 400) text = "..." + text.substr(text.size() - 400);
  return text;
}

bool DropCaches() {
  // Only clean pages can be dropped, so dirty ones are written back first.
  sync();
  std::FILE* file = std::fopen("/proc/sys/vm/drop_caches", "w");
  if (file == nullptr) return false;
  bool ok = std::fputs("3\n", file) >= 0;
  // The text sits in the stdio buffer until the file is closed, so a refused write may show up
  // only in the result of fclose.
  return std::fclose(file) == 0 && ok;
}

// Reads and throws away what the child writes to `out` until it closes it,
// then waits for `pid`; at most `seconds` in all. True when the child ended
// within that time.
bool DrainAndWait(int out, pid_t pid, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // A pidfd becomes readable when the process ends, which lets one poll watch both the pipe and
  // the child under a single deadline. The child is not reaped here; RunOnce still needs wait4 for
  // its status and memory.
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  static char buffer[1 << 16];
  bool open = true, ended = false;
  while (true) {
    if (pidfd < 0 && !open) ended = true;  // an old kernel: wait4 waits without a bound
    if (!open && ended) break;
    // Recomputed on each pass, so neither output nor signals extend the deadline. The value is cut
    // to whole milliseconds, so 0.9 ms left counts as none.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    // poll skips negative descriptors, so a side that has finished is masked with -1; otherwise a
    // closed pipe would report at once on every pass and the loop would spin.
    struct pollfd watch[2] = {{open ? out : -1, POLLIN, 0}, {ended ? -1 : pidfd, POLLIN, 0}};
    if (poll(watch, 2, static_cast<int>(left.count())) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    // A hang-up also sets revents without being asked for. Data still in the pipe is read first; a
    // read of 0 then marks the end.
    if (watch[0].revents != 0) {
      const ssize_t got = read(out, buffer, sizeof buffer);
      if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) open = false;
    }
    if (watch[1].revents != 0) ended = true;
  }
  if (pidfd >= 0) close(pidfd);
  return !open && ended;
}

Sample RunOnce(const Command& command, Cache cache, double budget_seconds) {
  Sample sample;
  // Comes before the cache is dropped, so that whatever it loads into the cache is gone again for
  // a cold run.
  if (command.prepare) command.prepare();
  if (cache == Cache::kCold && !DropCaches()) {
    sample.failure = "the page cache cannot be dropped (needs root)";
    return sample;
  }
  std::vector<char*> argv;
  // The pointers refer to the strings inside `command`, which must stay unchanged until the spawn
  // returns.
  for (const std::string& arg : command.argv) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  // The output goes through a pipe that this process reads, as a user's
  // terminal or a script would take it.
  int output[2];
  // Close-on-exec keeps the two original descriptors out of the child; the copy that dup2 makes on
  // its standard output stays open.
  if (pipe2(output, O_CLOEXEC) != 0) {
    sample.failure = std::string("no pipe: ") + std::strerror(errno);
    return sample;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, ErrorFile().c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (!command.cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, command.cwd.c_str());
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // This process must give up its write end, or the pipe would never report its end and each run
  // would last until the budget.
  close(output[1]);
  // posix_spawnp returns the error number itself, so errno is not consulted.
  if (spawned != 0) {
    close(output[0]);
    sample.failure = std::string("cannot start: ") + std::strerror(spawned);
    return sample;
  }
  const bool in_time = DrainAndWait(output[0], pid, budget_seconds);
  close(output[0]);
  if (!in_time) {
    // The child has not been reaped yet, so its pid cannot have passed to another process. The
    // wait4 below still collects it.
    kill(pid, SIGKILL);
    sample.over_budget = true;
  }
  int status = 0;
  struct rusage usage {};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  sample.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  sample.peak_mib = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
  if (sample.over_budget) {
    sample.failure = "ran longer than the budget and was killed";
  } else if (WIFSIGNALED(status)) {
    sample.failure = "killed by signal " + std::to_string(WTERMSIG(status));
  } else if (WEXITSTATUS(status) != 0) {
    sample.failure = "exit status " + std::to_string(WEXITSTATUS(status));
  }
  // The early returns above skip this, because without a started child the file may still hold the
  // errors of an earlier run.
  if (!sample.failure.empty() && !sample.over_budget) {
    sample.failure += "; its errors: " + TailOfErrors();
  }
  return sample;
}

// Takes a copy, so the caller's order survives the sort. `values` must not be empty; for an even
// count the two middle values are averaged, so 1, 2, 4, 9 gives 3.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string Milliseconds(double seconds) {
  char text[32];
  // 0.0123 s prints as "12.30 ms" and 2.5 s as "2500 ms".
  std::snprintf(text, sizeof text, seconds < 1 ? "%.2f ms" : "%.0f ms", seconds * 1000);
  return text;
}

const char* CacheName(Cache cache) { return cache == Cache::kWarm ? "warm" : "cold"; }

[[noreturn]] void Usage(const char* program) {
  std::fprintf(stderr,
               "usage: %s [--runs N] [--cache warm|cold|both] [--budget SECONDS] [--max-size N] "
               "[--dir PATH]\n",
               program);
  std::exit(2);
}

// Never destroyed, so that the removal at exit finds it whatever the order
// of the exit handlers.
std::vector<std::string>& FoldersToRemove() {
  static auto* folders = new std::vector<std::string>();
  return *folders;
}

void RemoveFixtures() {
  std::error_code ignored;
  // The error_code overloads report failure without throwing; an exception leaving an exit handler
  // would terminate the program.
  for (const std::string& folder : FoldersToRemove()) fs::remove_all(folder, ignored);
  fs::remove(ErrorFile(), ignored);
}

}  // namespace

Settings ParseSettings(int argc, char** argv) {
  Settings settings;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    // Every option takes a value, so a lone last word, "--help" included, ends in the usage text.
    if (i + 1 >= argc) Usage(argv[0]);
    const std::string value = argv[++i];
    if (option == "--runs") {
      // At least one counted pair is needed, because Compare takes medians and extremes of the
      // results. Text that is not a number reads as 0 and becomes 1.
      settings.runs = std::max(1, std::atoi(value.c_str()));
    } else if (option == "--cache" && value == "warm") {
      settings.caches = {Cache::kWarm};
    } else if (option == "--cache" && value == "cold") {
      settings.caches = {Cache::kCold};
    } else if (option == "--cache" && value == "both") {
      settings.caches = {Cache::kWarm, Cache::kCold};
    } else if (option == "--budget") {
      settings.budget_seconds = std::atof(value.c_str());
    } else if (option == "--max-size") {
      settings.max_size = std::atol(value.c_str());
    } else if (option == "--dir") {
      settings.dir = value;
    } else {
      Usage(argv[0]);
    }
  }
  return settings;
}

std::optional<Figures> Compare(const std::string& row, const std::string& size, Cache cache,
                               const Command& ours, const Command& anchor,
                               const Settings& settings) {
  std::printf("%-28s %-14s %s  ", row.c_str(), size.c_str(), CacheName(cache));
  // The row's start has no newline; flushing shows which comparison is running, and a later printf
  // completes the line.
  std::fflush(stdout);
  std::vector<double> ours_times, anchor_times, ratios;
  Figures figures;
  const auto started = std::chrono::steady_clock::now();
  // With 7 runs a warm comparison makes up to 8 pairs and leaves the first out of the times; a
  // cold one makes up to 7.
  const int warm_up = cache == Cache::kWarm ? 1 : 0;
  for (int pair = 0; pair < settings.runs + warm_up; ++pair) {
    const Sample a = RunOnce(ours, cache, settings.budget_seconds);
    if (a.over_budget) {
      std::printf("ours over the budget: more than %.0f s a run (killed)\n", settings.budget_seconds);
      return std::nullopt;
    }
    if (!a.failure.empty()) {
      std::printf("ours failed: %s\n", a.failure.c_str());
      return std::nullopt;
    }
    const Sample b = RunOnce(anchor, cache, settings.budget_seconds);
    if (!b.failure.empty()) {
      std::printf("the anchor failed: %s\n", b.failure.c_str());
      return std::nullopt;
    }
    // Peaks include the warm-up pair, unlike the times.
    figures.ours_peak = std::max(figures.ours_peak, a.peak_mib);
    figures.anchor_peak = std::max(figures.anchor_peak, b.peak_mib);
    if (pair >= warm_up) {
      ours_times.push_back(a.seconds);
      anchor_times.push_back(b.seconds);
      ratios.push_back(b.seconds > 0 ? a.seconds / b.seconds : 0);
    }
    const double spent =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Checked only after a whole pair and once one has counted, so the lists are never empty
    // below. With a budget of 60 s and warm pairs of 25 s, it stops after the third pair (75 s)
    // with two counted.
    if (!ratios.empty() && spent > settings.budget_seconds) break;
  }
  figures.pairs = static_cast<int>(ratios.size());
  figures.ours = Median(ours_times);
  figures.anchor = Median(anchor_times);
  // The median of the ratios, not the ratio of the medians: times 1, 2, 3 against 2, 1, 4 give
  // ratios 0.5, 2, 0.75 and so 0.75, although both medians are 2.
  figures.ratio = Median(ratios);
  figures.ratio_low = *std::min_element(ratios.begin(), ratios.end());
  figures.ratio_high = *std::max_element(ratios.begin(), ratios.end());
  std::printf("ours %10s  anchor %10s  ratio %6.2f x (%.2f-%.2f, %d pairs)  peak %.1f / %.1f MiB\n",
              Milliseconds(figures.ours).c_str(), Milliseconds(figures.anchor).c_str(),
              figures.ratio, figures.ratio_low, figures.ratio_high, figures.pairs,
              figures.ours_peak, figures.anchor_peak);
  std::fflush(stdout);
  return figures;
}

void PrintGrowth(const std::string& row, const std::vector<long>& sizes,
                 const std::vector<std::optional<Figures>>& figures) {
  std::string line;
  for (std::size_t i = 1; i < sizes.size() && i < figures.size(); ++i) {
    // `figures` runs parallel to `sizes`. One failed size removes both steps that touch it, and an
    // empty list, as after cold runs only, prints nothing.
    if (!figures[i - 1] || !figures[i]) continue;
    char part[160];
    std::snprintf(part, sizeof part, "  %ld->%ld: ours x%.1f, anchor x%.1f", sizes[i - 1],
                  sizes[i], figures[i]->ours / figures[i - 1]->ours,
                  figures[i]->anchor / figures[i - 1]->anchor);
    line += part;
  }
  if (!line.empty()) std::printf("%-28s growth%s\n", row.c_str(), line.c_str());
}

std::string CliPath() {
  const char* path = std::getenv("LAYOUTDESK_CLI");
  return path != nullptr && path[0] != '\0' ? path : LAYOUTDESK_CLI_PATH;
}

std::optional<std::string> FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  // For "/usr/bin:/bin" the entries start at 0 and 9; the last one ends at 13, which moves `start`
  // to 14 and ends the loop. Empty entries are skipped, not taken as the current folder.
  while (start <= folders.size()) {
    std::size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    const std::string candidate = folders.substr(start, end - start) + "/" + name;
    if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return std::nullopt;
}

std::string FixtureFolder(const Settings& settings, const std::string& name) {
  const fs::path base = settings.dir.empty() ? fs::temp_directory_path() : fs::path(settings.dir);
  // The process id keeps programs running at the same time apart. Anything left under the same
  // name is cleared first, and a file system error here throws.
  const fs::path folder = base / ("layoutdesk-" + name + "-" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  FoldersToRemove().push_back(folder.string());
  ErrorFile();  // registers the removal at exit
  return folder.string();
}

void PrintHeading(const std::string& what, const Settings& settings) {
  std::printf("== %s (whole processes; %d pairs, median ratio ours/anchor with its spread)\n",
              what.c_str(), settings.runs);
  std::fflush(stdout);
}

void PrintSkipped(const std::string& row, const std::string& why) {
  std::printf("%-28s skipped: %s\n", row.c_str(), why.c_str());
  std::fflush(stdout);
}

}  // namespace bench
