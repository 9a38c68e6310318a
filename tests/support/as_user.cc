// SPDX-License-Identifier: Apache-2.0
#include "tests/support/as_user.h"

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

// Forks so that the irreversible switch of user happens in the child alone and the caller stays
// root; the check's result comes back through the child's exit status.
int RunUnprivileged(const std::function<int()>& check, std::string* why_not) {
  if (geteuid() != 0) {
    *why_not = "running a check as another user needs root";
    return -1;
  }
  struct passwd* nobody = getpwnam("nobody");
  if (nobody == nullptr) {
    *why_not = "no user \"nobody\" to drop to";
    return -1;
  }
  uid_t uid = nobody->pw_uid;
  gid_t gid = nobody->pw_gid;
  pid_t pid = fork();
  if (pid < 0) {
    *why_not = "fork failed";
    return -1;
  }
  if (pid == 0) {
    // The user ID goes last: once it is no longer root, changing the groups would be refused.
    if (setgroups(0, nullptr) != 0 || setresgid(gid, gid, gid) != 0 ||
        setresuid(uid, uid, uid) != 0) {
      _exit(255);
    }
    // An exit status holds eight bits: 256 would arrive as 0, and -1 as 255, the failed-drop code.
    _exit(check() & 0xFF);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 255) {
    *why_not = "the child could not drop its rights";
    return -1;
  }
  return WEXITSTATUS(status);
}

}  // namespace testing_support
