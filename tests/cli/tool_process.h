// SPDX-License-Identifier: Apache-2.0
// Runs layoutdesk-cli (or a tracer around it) as a child process and judges
// what a killed or faulted run left in its folders.
#ifndef LAYOUTDESK_TESTS_CLI_TOOL_PROCESS_H_
#define LAYOUTDESK_TESTS_CLI_TOOL_PROCESS_H_

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace cli_testing {

struct ToolRun {
  int status = -1;  // the exit status; -1 when killed by a signal
  std::string out;
  std::string err;
};

inline std::vector<char*> Argv(std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  return argv;
}

// Runs the program `program` with `args`, standard output and standard error
// captured (the latter whole only while it fits a pipe: a few lines), with
// the entries "NAME=value" of `environment` before the inherited ones.
// `in_child`, when given, runs in the child just before the program starts
// (to set a umask, drop rights: only calls that are safe after a fork, since
// other threads may run tools too); the child ends with 126 when it fails.
inline ToolRun Tool(std::vector<std::string> args, const std::string& program = LAYOUTDESK_CLI_PATH,
                    const std::function<bool()>& in_child = {},
                    std::vector<std::string> environment = {}) {
  args.insert(args.begin(), program);
  for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
  std::vector<char*> argv = Argv(args), envp = Argv(environment);
  // Close-on-exec, so that a tool started at the same time by another
  // thread does not hold these pipes open.
  int pipe_fds[2], err_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0 || pipe2(err_fds, O_CLOEXEC) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(pipe_fds[1], STDOUT_FILENO);
    dup2(err_fds[1], STDERR_FILENO);
    close(pipe_fds[0]);
    close(err_fds[0]);
    if (in_child && !in_child()) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(pipe_fds[1]);
  close(err_fds[1]);
  ToolRun run;
  char buffer[4096];
  for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;) run.out.append(buffer, n);
  close(pipe_fds[0]);
  for (ssize_t n; (n = read(err_fds[0], buffer, sizeof buffer)) > 0;) run.err.append(buffer, n);
  close(err_fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// The entries of `tree` whose first path component is one of `names`
// (upper case), in any case.
inline std::map<std::string, std::string> LayoutPart(const std::map<std::string, std::string>& tree,
                                                     const std::vector<std::string>& names) {
  std::map<std::string, std::string> part;
  for (const auto& [path, contents] : tree) {
    std::string first = path.substr(0, path.find('/'));
    for (char& c : first) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (std::find(names.begin(), names.end(), first) != names.end()) part.emplace(path, contents);
  }
  return part;
}

// Fails the test for every staging folder left in `folder`.
inline void ExpectNoStaging(const std::filesystem::path& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    EXPECT_NE(entry.path().filename().string().rfind(".ldstage-", 0), 0u) << entry.path();
  }
}

}  // namespace cli_testing

#endif  // LAYOUTDESK_TESTS_CLI_TOOL_PROCESS_H_
