// SPDX-License-Identifier: Apache-2.0
#include "platform/single_instance.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <cstring>

#include "platform/host_files.h"

namespace platform {
namespace {

constexpr char kAcknowledgement[] = "OK\n";

using internal::Errno;

std::string FileStem(std::string_view name) {
  std::string stem;
  for (char c : name) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                 c == '.' || c == '-' || c == '_';
    stem += plain ? c : '_';
  }
  if (stem.empty() || stem[0] == '.') stem.insert(0, "_");
  return stem;
}

// True when `path` is a real folder of the current user that nobody else may
// enter: the only kind of folder where a lock and a socket are safe.
bool IsPrivateFolder(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
         (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

std::error_code RuntimeFolder(std::string_view name, std::string* folder) {
  const char* runtime = getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/' && IsPrivateFolder(runtime)) {
    *folder = runtime;
    return {};
  }
  const char* temp = getenv("TMPDIR");
  std::string base = (temp != nullptr && temp[0] == '/') ? temp : "/tmp";
  std::string fallback = base + "/" + FileStem(name) + "-" + std::to_string(geteuid());
  if (mkdir(fallback.c_str(), 0700) != 0 && errno != EEXIST) return Errno(errno);
  if (!IsPrivateFolder(fallback)) return Errno(EPERM);
  *folder = fallback;
  return {};
}

std::error_code SocketAddress(const std::string& path, sockaddr_un* address) {
  std::memset(address, 0, sizeof *address);
  address->sun_family = AF_UNIX;
  if (path.size() >= sizeof address->sun_path) return Errno(ENAMETOOLONG);
  std::memcpy(address->sun_path, path.data(), path.size());
  return {};
}

std::error_code Paths(std::string_view name, std::string* lock, std::string* socket) {
  std::string folder;
  if (std::error_code error = RuntimeFolder(name, &folder)) return error;
  std::string stem = folder + "/" + FileStem(name);
  *lock = stem + ".lock";
  *socket = stem + ".socket";
  return {};
}

long long NowMs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Waits until `fd` is ready for `events` or the deadline passes.
std::error_code WaitFor(int fd, short events, long long deadline) {
  for (;;) {
    long long left = deadline - NowMs();
    if (left <= 0) return Errno(ETIMEDOUT);
    pollfd entry{fd, events, 0};
    int ready = poll(&entry, 1, static_cast<int>(left));
    if (ready > 0) return {};
    if (ready < 0 && errno != EINTR) return Errno(errno);
  }
}

bool PeerIsMe(int fd) {
  ucred peer;
  socklen_t size = sizeof peer;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == geteuid();
}

// Reads up to a line end; `limit` bytes at most before it.
std::error_code ReadLine(int fd, std::size_t limit, long long deadline, std::string* line) {
  line->clear();
  for (;;) {
    char buffer[512];
    ssize_t got = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (got > 0) {
      line->append(buffer, static_cast<std::size_t>(got));
      std::size_t end = line->find('\n');
      if (end != std::string::npos) {
        line->resize(end);
        return line->size() > limit ? Errno(EMSGSIZE) : std::error_code();
      }
      if (line->size() > limit) return Errno(EMSGSIZE);
      continue;
    }
    if (got == 0) return Errno(ECONNRESET);
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return Errno(errno);
    if (std::error_code error = WaitFor(fd, POLLIN, deadline)) return error;
  }
}

std::error_code SendAll(int fd, std::string_view text, long long deadline) {
  while (!text.empty()) {
    ssize_t sent = send(fd, text.data(), text.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent >= 0) {
      text.remove_prefix(static_cast<std::size_t>(sent));
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return Errno(errno);
    if (std::error_code error = WaitFor(fd, POLLOUT, deadline)) return error;
  }
  return {};
}

// One attempt to deliver `message`; ECONNREFUSED or ENOENT while nobody
// listens yet.
std::error_code CallOnce(const sockaddr_un& address, std::string_view message, long long deadline) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return Errno(errno);
  std::error_code error;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // A full backlog reports EAGAIN: the holder is busy, try again shortly.
    error = Errno(errno == EAGAIN ? ECONNREFUSED : errno);
  } else if (!PeerIsMe(fd)) {
    error = Errno(EPERM);
  } else {
    error = SendAll(fd, std::string(message) + "\n", deadline);
    std::string answer;
    if (!error) error = ReadLine(fd, sizeof kAcknowledgement, deadline, &answer);
    if (!error && answer + "\n" != kAcknowledgement) error = Errno(EPROTO);
  }
  close(fd);
  return error;
}

}  // namespace

SingleInstanceLock::SingleInstanceLock(std::string_view name) : name_(name) {}

SingleInstanceLock::~SingleInstanceLock() { Release(); }

std::error_code SingleInstanceLock::TryAcquire(bool* acquired) {
  *acquired = held();
  if (held()) return {};
  if (std::error_code error = Paths(name_, &lock_path_, &socket_path_)) return error;
  sockaddr_un address;
  if (std::error_code error = SocketAddress(socket_path_, &address)) return error;
  int fd = open(lock_path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return Errno(errno);
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int error = errno;
    close(fd);
    if (error == EWOULDBLOCK) return {};
    return Errno(error);
  }
  lock_fd_ = fd;
  // The process id in the lock file is for people looking; the lock itself
  // is the flock, which dies with its holder.
  std::string pid = std::to_string(getpid()) + "\n";
  if (ftruncate(fd, 0) == 0) (void)!write(fd, pid.data(), pid.size());

  // Holding the lock means no live copy listens, so whatever socket file is
  // there was left by a copy that died: replace it.
  if (unlink(socket_path_.c_str()) != 0 && errno != ENOENT) {
    int error = errno;
    Release();
    return Errno(error);
  }
  listen_fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listen_fd_ < 0 || bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listen_fd_, 8) != 0) {
    int error = errno;
    Release();
    return Errno(error);
  }
  *acquired = true;
  return {};
}

void SingleInstanceLock::Release() {
  if (listen_fd_ >= 0) {
    close(listen_fd_);
    listen_fd_ = -1;
  }
  if (lock_fd_ < 0) return;
  // The socket goes before the lock: once the lock is free another copy may
  // create its own socket under the same name.
  unlink(socket_path_.c_str());
  close(lock_fd_);
  lock_fd_ = -1;
}

std::error_code SingleInstanceLock::AnswerCaller(std::string* message, int timeout_ms) {
  if (listen_fd_ < 0) return Errno(EBADF);
  long long deadline = NowMs() + timeout_ms;
  int fd;
  for (;;) {
    fd = accept4(listen_fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd >= 0) break;
    if (errno == EINTR || errno == ECONNABORTED) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return Errno(errno);
    if (std::error_code error = WaitFor(listen_fd_, POLLIN, deadline)) return error;
  }
  std::error_code error;
  if (!PeerIsMe(fd)) {
    error = Errno(EPERM);
  } else {
    error = ReadLine(fd, kMaxMessage, deadline, message);
    if (!error) error = SendAll(fd, kAcknowledgement, deadline);
  }
  close(fd);
  return error;
}

std::error_code SingleInstanceLock::CallRunningCopy(std::string_view name, std::string_view message,
                                                    int timeout_ms) {
  if (message.size() > kMaxMessage || message.find('\n') != std::string_view::npos) {
    return Errno(EINVAL);
  }
  std::string lock, socket_path;
  if (std::error_code error = Paths(name, &lock, &socket_path)) return error;
  sockaddr_un address;
  if (std::error_code error = SocketAddress(socket_path, &address)) return error;
  long long deadline = NowMs() + timeout_ms;
  for (;;) {
    std::error_code error = CallOnce(address, message, deadline);
    bool not_listening = error.value() == ECONNREFUSED || error.value() == ENOENT;
    if (!not_listening) return error;
    // The holder may have taken the lock a moment ago and not be listening
    // yet; a holder that never listens is given up on at the deadline.
    if (NowMs() + 20 >= deadline) return Errno(ETIMEDOUT);
    timespec pause{0, 20 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
}

}  // namespace platform
