// SPDX-License-Identifier: Apache-2.0
// The desktop program's start on a large folder, under Xvfb, as whole
// processes.
//
// For folders of 100, 1,000 and 10,000 layouts (the thumbnails of
// list_compare: 320 x 240 photo-like JPEG files), the program is started with
// the folder as its remembered one and LAYOUTDESK_TRACE_START set, and the
// moments it reports on its error stream are timed here as they arrive,
// from just before the start: the window's first paint, the whole list
// filled, and the rows on screen showing their thumbnails. Then its resident
// memory (VmRSS, and the peak VmHWM) is read from /proc and it is ended.
// The whole list is held against decode_floor, one process decoding the
// same thumbnails at 1/8 scale; the memory's growth is given per layout.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/compare/comparison.h"
#include "bench/compare/fixtures.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// A kilobyte figure ("VmRSS:  1234 kB") of /proc/PID/status, in MiB.
double StatusMiB(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0)
      return std::strtod(line.c_str() + field.size() + 1, nullptr) / 1024.0;
  }
  return 0;
}

// Starts Xvfb on a free display; returns its pid and sets `*display`.
pid_t StartXvfb(const std::string& xvfb, std::string* display) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    const std::string fd = std::to_string(fds[1]);
    execl(xvfb.c_str(), xvfb.c_str(), "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
          "-nolisten", "tcp", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  char buffer[32] = {};
  const ssize_t got = read(fds[0], buffer, sizeof buffer - 1);
  close(fds[0]);
  if (got <= 0) return -1;
  *display = ":" + std::to_string(std::atoi(buffer));
  return pid;
}

// What one start of the program showed; times in seconds from the start.
struct Start {
  std::map<std::string, double> moments;
  double rss = 0, peak = 0;
};

// Starts the program with `env` added, reads its moments until it reports
// `last` or `budget` seconds passed, reads its memory and ends it.
bool RunOnce(const std::string& program, const std::vector<std::string>& env,
             const std::string& last, double budget, Start* start) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  const Clock::time_point began = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    dup2(fds[1], 2);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    for (const std::string& pair : env) putenv(const_cast<char*>(pair.c_str()));
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string pending;
  bool done = false;
  while (!done) {
    const double left = budget - std::chrono::duration<double>(Clock::now() - began).count();
    if (left <= 0) break;
    pollfd poll_fd{fds[0], POLLIN, 0};
    if (poll(&poll_fd, 1, static_cast<int>(left * 1000) + 1) <= 0) break;
    char buffer[512];
    const ssize_t got = read(fds[0], buffer, sizeof buffer);
    if (got <= 0) break;
    const double at = std::chrono::duration<double>(Clock::now() - began).count();
    pending.append(buffer, static_cast<std::size_t>(got));
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos;
         pending.erase(0, end + 1)) {
      std::istringstream line(pending.substr(0, end));
      std::string moment;
      long milliseconds = -1;
      if (!(line >> moment >> milliseconds)) continue;
      start->moments[moment] = at;
      if (moment == last) done = true;
    }
  }
  start->rss = StatusMiB(pid, "VmRSS");
  start->peak = StatusMiB(pid, "VmHWM");
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  close(fds[0]);
  return done;
}

// The time of one process of `argv` in `cwd`, start to end.
double TimeProcess(const std::vector<std::string>& argv, const std::string& cwd) {
  const Clock::time_point began = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(cwd.c_str()) != 0) _exit(127);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return std::chrono::duration<double>(Clock::now() - began).count();
}

// The settings of a start that shows `folder` (a host path) in the local
// list.
void WriteSettings(const std::string& config_home, const std::string& folder) {
  std::string system = "C:";
  for (char c : folder) system += c == '/' ? std::string("\\\\") : std::string(1, c);
  fs::create_directories(config_home + "/layoutdesk");
  std::ofstream(config_home + "/layoutdesk/user.reg", std::ios::binary)
      << "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\KALDO\\KALDO TESSALON "
         "Ride2.1\\Setting]\n\"CurrentFolder\"=\""
      << system << "\"\n";
}

}  // namespace

int main(int argc, char** argv) {
  const bench::Settings settings = bench::ParseSettings(argc, argv);
  bench::PrintHeading("desktop start under Xvfb vs decoding the thumbnails at 1/8 in one process",
                      settings);
  const std::optional<std::string> xvfb = bench::FindProgram("Xvfb");
  if (!xvfb) {
    bench::PrintSkipped("window", "Xvfb is not installed");
    return 0;
  }
  std::string display;
  const pid_t server = StartXvfb(*xvfb, &display);
  if (server < 0) {
    bench::PrintSkipped("window", "Xvfb did not start");
    return 0;
  }
  const std::string work = bench::FixtureFolder(settings, "window-compare");
  const std::string pictures = work + "/pictures";
  bench::WriteThumbnailPictures(pictures);
  const std::vector<std::string> env = {
      "DISPLAY=" + display,
      "QT_QPA_PLATFORM=xcb",
      "LAYOUTDESK_TRACE_START=1",
      "XDG_CONFIG_HOME=" + work + "/config",
      "XDG_DATA_HOME=" + work + "/data",
      "XDG_CONFIG_DIRS=" + work + "/etc",
      "XDG_RUNTIME_DIR=" + work + "/run",
      "HOME=" + work,
  };
  fs::create_directories(work + "/run");
  fs::permissions(work + "/run", fs::perms::owner_all);

  std::printf("%-10s %12s %12s %12s %12s %8s %10s %10s\n", "layouts", "first-paint", "thumbnails",
              "filled", "floor", "x floor", "RSS MiB", "peak MiB");
  std::vector<std::pair<long, double>> rss_by_size;
  for (long count : bench::Sizes(100, 10000, settings.max_size)) {
    const std::string folder = work + "/folder";
    const std::vector<std::string> thumbnails =
        bench::WriteThumbnailedLayouts(folder, count, pictures);
    std::vector<std::string> floor_argv = {LAYOUTDESK_DECODE_FLOOR_PATH};
    floor_argv.insert(floor_argv.end(), thumbnails.begin(), thumbnails.end());
    std::vector<double> paint, shown, filled, floor, rss, peak;
    const Clock::time_point began = Clock::now();
    for (int run = 0; run <= settings.runs; ++run) {
      WriteSettings(work + "/config", folder);
      Start start;
      if (!RunOnce(LAYOUTDESK_DESKTOP_PATH, env, "visible-thumbnails", settings.budget_seconds,
                   &start)) {
        bench::PrintSkipped("window " + std::to_string(count),
                            "the program reported no visible thumbnails");
        break;
      }
      const double floor_time = TimeProcess(floor_argv, folder);
      if (run == 0) continue;  // warms the caches
      paint.push_back(start.moments["first-paint"]);
      shown.push_back(start.moments["visible-thumbnails"]);
      filled.push_back(start.moments["filled"]);
      floor.push_back(floor_time);
      rss.push_back(start.rss);
      peak.push_back(start.peak);
      if (std::chrono::duration<double>(Clock::now() - began).count() > settings.budget_seconds)
        break;
    }
    if (paint.empty()) continue;
    std::printf("%-10ld %10.3f s %10.3f s %10.3f s %10.3f s %8.2f %10.1f %10.1f\n", count,
                Median(paint), Median(shown), Median(filled), Median(floor),
                Median(filled) / Median(floor), Median(rss),
                *std::max_element(peak.begin(), peak.end()));
    std::printf("%-10s %10.3f-%.3f %8.3f-%.3f %8.3f-%.3f  (lowest-highest of %zu starts)\n", "",
                *std::min_element(paint.begin(), paint.end()),
                *std::max_element(paint.begin(), paint.end()),
                *std::min_element(shown.begin(), shown.end()),
                *std::max_element(shown.begin(), shown.end()),
                *std::min_element(filled.begin(), filled.end()),
                *std::max_element(filled.begin(), filled.end()), paint.size());
    rss_by_size.emplace_back(count, Median(rss));
  }
  for (std::size_t i = 1; i < rss_by_size.size(); ++i) {
    const double kib = (rss_by_size[i].second - rss_by_size[i - 1].second) * 1024.0 /
                       static_cast<double>(rss_by_size[i].first - rss_by_size[i - 1].first);
    std::printf("RSS growth %ld -> %ld layouts: %.2f KiB a layout\n", rss_by_size[i - 1].first,
                rss_by_size[i].first, kib);
  }
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  return 0;
}
