// SPDX-License-Identifier: Apache-2.0
#include "platform/single_instance.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::SingleInstanceLock;
using testing_support::ScopedEnv;
using testing_support::TempDir;

// Checks the lock that lets one copy of a program run and lets later copies send it a message
// through a socket. Child supplies the other copy as a forked process, and its ready pipe tells
// the test when that copy holds the lock. The fixture points XDG_RUNTIME_DIR at a fresh folder, so
// the lock and socket files stay inside the test. The tests cover handing over a message, a killed
// holder, a silent holder, an orderly release and an unsuitable runtime folder.
constexpr char kName[] = "KALDO TESSALON Ride2.1";

// A second process running `body`; its exit status is body's result. It
// writes one byte to the ready pipe when `ready()` is called.
class Child {
 public:
  // The body runs in the child during construction and ends in _exit, so the child never returns
  // into the test.
  explicit Child(const std::function<int(const std::function<void()>& ready)>& body) {
    int fds[2];
    if (pipe(fds) != 0) abort();
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      int write_end = fds[1];
      int status = body([write_end] { (void)!write(write_end, "r", 1); });
      _exit(status);
    }
    // With the parent's write end closed, WaitReady reads end of file when the child ends early,
    // instead of blocking.
    close(fds[1]);
    ready_fd_ = fds[0];
  }
  ~Child() {
    // Wait sets pid_ to -1, so a child already waited for is not signalled again.
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      Wait();
    }
    close(ready_fd_);
  }
  // Waits until the child called ready(); false when it ended first.
  bool WaitReady() {
    char byte;
    return read(ready_fd_, &byte, 1) == 1;
  }
  // The child's exit status, or -1 when it was killed.
  int Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Leaves pid_ set; the child still has to be collected, by Wait or by the destructor.
  void Kill() { kill(pid_, SIGKILL); }

 private:
  pid_t pid_ = -1;
  int ready_fd_ = -1;
};

class SingleInstanceTest : public testing::Test {
 protected:
  TempDir temp_;
  // Declared after temp_, which its initializer uses, and so destroyed before it.
  ScopedEnv runtime_{"XDG_RUNTIME_DIR", temp_.host().c_str()};
};

TEST_F(SingleInstanceTest, SecondCopyFindsTheLockAndReachesTheFirst) {
  Child first([](const std::function<void()>& ready) {
    SingleInstanceLock lock(kName);
    bool acquired = false;
    // Exit codes 10 to 12 tell which step failed. ready() comes after the lock is taken, so the
    // parent cannot win it first.
    if (lock.TryAcquire(&acquired) || !acquired) return 10;
    ready();
    std::string message;
    if (lock.AnswerCaller(&message, 10000)) return 11;
    return message == "activate" ? 0 : 12;
  });
  ASSERT_TRUE(first.WaitReady());

  SingleInstanceLock second(kName);
  bool acquired = true;
  // A lock held elsewhere is no error: the call succeeds and reports it through acquired.
  ASSERT_FALSE(second.TryAcquire(&acquired));
  EXPECT_FALSE(acquired);
  EXPECT_FALSE(second.held());
  EXPECT_EQ(second.listen_descriptor(), -1);
  EXPECT_FALSE(SingleInstanceLock::CallRunningCopy(kName, "activate", 5000));
  EXPECT_EQ(first.Wait(), 0);
  EXPECT_EQ(fs::path(second.lock_path()).parent_path(), temp_.host());
  EXPECT_EQ(fs::path(second.socket_path()).parent_path(), temp_.host());
}

TEST_F(SingleInstanceTest, KilledFirstCopyLeavesALockTheNextCopyTakes) {
  Child first([](const std::function<void()>& ready) {
    SingleInstanceLock lock(kName);
    bool acquired = false;
    if (lock.TryAcquire(&acquired) || !acquired) return 10;
    ready();
    // SIGKILL ends the process here, so the lock's destructor never runs and its socket file stays
    // behind.
    pause();
    return 0;
  });
  ASSERT_TRUE(first.WaitReady());
  first.Kill();
  EXPECT_EQ(first.Wait(), -1);

  SingleInstanceLock next(kName);
  bool acquired = false;
  ASSERT_FALSE(next.TryAcquire(&acquired));
  ASSERT_TRUE(acquired);
  // The dead copy's socket was replaced: callers now reach this one.
  Child caller([](const std::function<void()>&) {
    return SingleInstanceLock::CallRunningCopy(kName, "again", 5000) ? 1 : 0;
  });
  std::string message;
  // The caller runs in a process of its own because this thread waits here for its message.
  ASSERT_FALSE(next.AnswerCaller(&message, 5000));
  EXPECT_EQ(message, "again");
  EXPECT_EQ(caller.Wait(), 0);
}

TEST_F(SingleInstanceTest, HolderThatNeverAnswersIsGivenUpOn) {
  Child silent([](const std::function<void()>& ready) {
    SingleInstanceLock lock(kName);
    bool acquired = false;
    if (lock.TryAcquire(&acquired) || !acquired) return 10;
    ready();
    // The socket exists, but AnswerCaller is never called.
    pause();
    return 0;
  });
  ASSERT_TRUE(silent.WaitReady());
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(SingleInstanceLock::CallRunningCopy(kName, "activate", 300).value(), ETIMEDOUT);
  // Bounded by the time-out, not hanging on the silent holder.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST_F(SingleInstanceTest, ReleaseRemovesTheSocketBeforeFreeingTheLock) {
  SingleInstanceLock first(kName), second(kName);
  bool acquired = false;
  ASSERT_FALSE(first.TryAcquire(&acquired));
  ASSERT_TRUE(acquired);
  ASSERT_TRUE(fs::exists(first.socket_path()));
  ASSERT_FALSE(second.TryAcquire(&acquired));
  EXPECT_FALSE(acquired) << "a second lock in the same process must not be granted";
  first.Release();
  EXPECT_FALSE(fs::exists(first.socket_path()));
  // With nobody listening, the caller gets the same error as with a silent holder.
  EXPECT_EQ(SingleInstanceLock::CallRunningCopy(kName, "x", 100).value(), ETIMEDOUT);
  ASSERT_FALSE(second.TryAcquire(&acquired));
  EXPECT_TRUE(acquired);
}

TEST_F(SingleInstanceTest, RuntimeFolderOthersCanEnterIsNotUsed) {
  fs::path open_folder = temp_.host() / "open";
  fs::create_directory(open_folder);
  // Set explicitly because the umask affects the mode a new folder gets; 0755 lets others enter.
  chmod(open_folder.c_str(), 0755);
  ScopedEnv runtime("XDG_RUNTIME_DIR", open_folder.c_str());
  ScopedEnv temp("TMPDIR", temp_.host().c_str());
  SingleInstanceLock lock(kName);
  bool acquired = false;
  ASSERT_FALSE(lock.TryAcquire(&acquired));
  ASSERT_TRUE(acquired);
  fs::path folder = fs::path(lock.lock_path()).parent_path();
  // The fallback is a folder made under TMPDIR with access for the owner alone. Spaces in the name
  // become underscores in the file name.
  EXPECT_EQ(folder.parent_path(), temp_.host());
  EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
  EXPECT_EQ(fs::path(lock.lock_path()).filename(), "KALDO_TESSALON_Ride2.1.lock");
}

}  // namespace
