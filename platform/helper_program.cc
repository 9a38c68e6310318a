// SPDX-License-Identifier: Apache-2.0
#include "platform/helper_program.h"

#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/host_files.h"

extern char** environ;

namespace platform {

namespace {

using internal::Errno;

// The environment variable that tells a helper which process started it.
constexpr std::string_view kStarterVariable = "LAYOUTDESK_HELPER_STARTER";

// The helper's host path; empty when none is found.
std::string FindHelper(std::string_view file_name) {
  char buffer[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
  // readlink adds no terminating NUL and cuts a long path silently, so a result that fills the
  // buffer counts as not found.
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer) return {};
  const std::filesystem::path folder =
      std::filesystem::path(std::string(buffer, static_cast<std::size_t>(length))).parent_path();
  for (const std::filesystem::path& candidate :
       {folder / file_name, folder / ".." / "libexec" / "layoutdesk" / file_name}) {
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return {};
}

}  // namespace

std::error_code RunHelperProgram(std::string_view file_name,
                                 const std::vector<std::string>& arguments, int* exit_status) {
  const std::string helper = FindHelper(file_name);
  if (helper.empty()) return Errno(ENOENT);
  std::vector<char*> argv;
  // The pointers borrow the strings of `arguments`, which must stay unchanged until posix_spawn
  // returns.
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  // The environment as it is, but for the starter's process id.
  const std::string prefix = std::string(kStarterVariable) + "=";
  std::string starter = prefix + std::to_string(getpid());
  std::vector<char*> environment;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    // A helper that runs another helper has inherited such an entry; it is dropped so that getenv
    // in the new process cannot find the older id first.
    if (!std::string_view(*variable).starts_with(prefix)) environment.push_back(*variable);
  }
  environment.push_back(starter.data());
  environment.push_back(nullptr);
  pid_t child = 0;
  if (const int error =
          posix_spawn(&child, helper.c_str(), nullptr, nullptr, argv.data(), environment.data());
      error != 0) {
    return Errno(error);
  }
  int status = 0;
  // A signal handled here may interrupt the wait, which then starts again. An exit with 3 gives 3;
  // an end by SIGKILL (9) gives 137.
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return Errno(errno);
  }
  *exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return {};
}

void EndWithStartingProgram() {
  const char* starter = std::getenv(std::string(kStarterVariable).c_str());
  if (starter == nullptr) return;
  long pid = 0;
  const std::string_view text(starter);
  if (std::from_chars(text.data(), text.data() + text.size(), pid).ec != std::errc() || pid <= 0) {
    return;
  }
  // Asked for before the parent is checked: in the other order, a parent ending between the two
  // steps would go unnoticed.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // Gone before the line above: this process was handed to another parent.
  if (getppid() != static_cast<pid_t>(pid)) raise(SIGKILL);
}

}  // namespace platform
