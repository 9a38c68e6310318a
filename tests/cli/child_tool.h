// SPDX-License-Identifier: Apache-2.0
// A run of layoutdesk-cli in a child process of its own (optionally under
// another program, such as strace), started at once and waited for later, so
// that a test can run two side by side or watch what one says while it runs.
#ifndef LAYOUTDESK_TESTS_CLI_CHILD_TOOL_H_
#define LAYOUTDESK_TESTS_CLI_CHILD_TOOL_H_

#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace cli_testing {

// A run of the tool in a child process, its output read through pipes.
class Child {
 public:
  // Starts the tool with `args`; with `before` given, that program runs with
  // its arguments `before` followed by the tool and `args`.
  explicit Child(std::vector<std::string> args, std::vector<std::string> before = {}) {
    args.insert(args.begin(), LAYOUTDESK_CLI_PATH);
    args.insert(args.begin(), before.begin(), before.end());
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      dup2(err[1], STDERR_FILENO);
      for (int fd : {out[0], out[1], err[0], err[1]}) close(fd);
      std::vector<char*> argv;
      for (std::string& arg : args) argv.push_back(arg.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(out[1]);
    close(err[1]);
    out_ = out[0];
    err_ = err[0];
  }
  ~Child() { Wait(); }

  // Reads standard error until it holds `text`; false when the tool ended
  // first.
  bool WaitForError(const std::string& text) {
    char buffer[512];
    while (err_text_.find(text) == std::string::npos) {
      ssize_t n = read(err_, buffer, sizeof buffer);
      if (n <= 0) return false;
      err_text_.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
  }

  // Waits for the end; the exit status (-1 for none).
  int Wait() {
    if (pid_ <= 0) return status_;
    char buffer[4096];
    for (ssize_t n; (n = read(out_, buffer, sizeof buffer)) > 0;)
      out_text_.append(buffer, static_cast<std::size_t>(n));
    for (ssize_t n; (n = read(err_, buffer, sizeof buffer)) > 0;)
      err_text_.append(buffer, static_cast<std::size_t>(n));
    close(out_);
    close(err_);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return status_;
  }
  const std::string& out() const { return out_text_; }
  const std::string& err() const { return err_text_; }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
  int status_ = -1;
  std::string out_text_, err_text_;
};

}  // namespace cli_testing

#endif  // LAYOUTDESK_TESTS_CLI_CHILD_TOOL_H_
