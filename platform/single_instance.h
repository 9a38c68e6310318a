// SPDX-License-Identifier: Apache-2.0
// The lock that keeps one copy of the program running per user, and the way
// a second copy reaches the one that runs.
//
// The lock is a file in the user's runtime folder ($XDG_RUNTIME_DIR), held
// with flock(2) so that it goes away with the process however that ends. The
// copy holding it listens on a local socket beside it; a second copy sends a
// short message there ("bring your window to the front") and waits briefly
// for the answer. Only a lock holder ever creates the socket, and it removes
// the socket before it lets go of the lock, so a starting copy can never
// silently take over the socket of one that still runs; a socket left behind
// by a copy that was killed is replaced by the next holder.
//
// Without a usable $XDG_RUNTIME_DIR (unset, not absolute, or not a private
// folder of the user) a private folder "<name>-<uid>" in $TMPDIR or /tmp
// serves instead. Plain POSIX; no toolkit is involved, so the caller decides
// how to watch listen_descriptor().
#ifndef LAYOUTDESK_PLATFORM_SINGLE_INSTANCE_H_
#define LAYOUTDESK_PLATFORM_SINGLE_INSTANCE_H_

#include <string>
#include <string_view>
#include <system_error>

namespace platform {

class SingleInstanceLock {
 public:
  // The longest message a caller may send.
  static constexpr std::size_t kMaxMessage = 4096;
  // How long a second copy should wait for the running one to answer.
  static constexpr int kCallTimeoutMs = 2000;

  // A lock named after `name` (the product name); nothing happens before
  // TryAcquire(). Characters other than letters, digits, ".", "-" and "_"
  // become "_" in the file names.
  explicit SingleInstanceLock(std::string_view name);
  ~SingleInstanceLock();
  SingleInstanceLock(const SingleInstanceLock&) = delete;
  SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

  // Tries to take the lock without waiting. On success `*acquired` tells
  // whether this process now holds it (and listens for callers) or another
  // process does. Fails when the runtime folder, the lock file or the socket
  // cannot be made; the lock is not held then.
  std::error_code TryAcquire(bool* acquired);

  // Stops listening, removes the socket and lets go of the lock. Does nothing
  // when the lock is not held. The destructor calls it.
  void Release();

  bool held() const { return lock_fd_ >= 0; }

  // The listening socket while the lock is held, else -1: readable when a
  // caller waits, for the caller's event loop to watch. Do not close it.
  int listen_descriptor() const { return listen_fd_; }

  // Answers one caller: waits at most `timeout_ms` for one to connect and for
  // its message, stores the message (without its line end) in `*message` and
  // acknowledges it. ETIMEDOUT when no caller or no complete message came in
  // time; EPERM for a caller running as another user, whose message is not
  // read; EMSGSIZE for a message over kMaxMessage bytes.
  std::error_code AnswerCaller(std::string* message, int timeout_ms);

  // Sends `message` (at most kMaxMessage bytes, no line end) to the process
  // holding the lock named `name` and waits for its acknowledgement, at most
  // `timeout_ms` in all, retrying while the holder is not yet listening.
  // ETIMEDOUT when nobody answered in time, EPERM when the listener runs as
  // another user.
  static std::error_code CallRunningCopy(std::string_view name, std::string_view message,
                                         int timeout_ms);

  // The host paths of the lock file and the socket, once TryAcquire() found
  // the runtime folder (empty before).
  const std::string& lock_path() const { return lock_path_; }
  const std::string& socket_path() const { return socket_path_; }

 private:
  std::string name_;
  std::string lock_path_;
  std::string socket_path_;
  int lock_fd_ = -1;
  int listen_fd_ = -1;
};

}  // namespace platform

#endif  // LAYOUTDESK_PLATFORM_SINGLE_INSTANCE_H_
