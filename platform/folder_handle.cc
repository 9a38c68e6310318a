// SPDX-License-Identifier: Apache-2.0
#include "platform/folder_handle.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cerrno>
#include <charconv>
#include <memory>

#include "platform/code_page.h"
#include "platform/file.h"
#include "platform/host_files.h"
#include "platform/host_names.h"
#include "platform/io_counters.h"
#include "platform/lookup_cache.h"
#include "platform/host_path.h"

namespace platform {

namespace {

using internal::Errno;

// Temporaries are named ".layoutdesk-part-PID-N": hidden, recognisable, and
// carrying the process that made them.
constexpr std::string_view kTemporaryPrefix = ".layoutdesk-part-";

// The host form of a single code-page name; false for a name that is not a
// single plain name there.
bool HostName(std::string_view name, std::string* host) {
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos) {
    return false;
  }
  return ToUtf8(name, host);
}

FileIdentity IdentityOf(const struct stat& st) {
  FileIdentity identity;
  identity.device = static_cast<std::uint64_t>(st.st_dev);
  identity.inode = static_cast<std::uint64_t>(st.st_ino);
  identity.size = static_cast<std::uint64_t>(st.st_size);
  identity.mode = static_cast<std::uint32_t>(st.st_mode & 07777);
  identity.regular = S_ISREG(st.st_mode);
  return identity;
}

// The process id in a temporary's name, or 0.
pid_t TemporaryOwner(std::string_view name) {
  if (name.substr(0, kTemporaryPrefix.size()) != kTemporaryPrefix) return 0;
  name.remove_prefix(kTemporaryPrefix.size());
  std::size_t dash = name.find('-');
  if (dash == std::string_view::npos || dash == 0 || dash + 1 == name.size()) return 0;
  for (char c : name) {
    if ((c < '0' || c > '9') && c != '-') return 0;
  }
  long pid = 0;
  auto [end, error] = std::from_chars(name.data(), name.data() + dash, pid);
  if (error != std::errc() || end != name.data() + dash || pid <= 0) return 0;
  return static_cast<pid_t>(pid);
}

// True unless `pid` is known to have ended. A process that has ended but was
// not waited for (a zombie: an init that reaps nothing keeps it for good)
// writes nothing more, so it counts as ended.
bool MayStillRun(pid_t pid) {
  if (kill(pid, 0) != 0 && errno == ESRCH) return false;
  char path[32];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  internal::OwnedFd stat_file(open(path, O_RDONLY | O_CLOEXEC));
  if (!stat_file.valid()) return true;
  // "PID (NAME) STATE ...": the name may hold anything, ')' too.
  char text[512];
  const ssize_t length = read(stat_file.get(), text, sizeof text);
  if (length <= 0) return true;
  const std::string_view line(text, static_cast<std::size_t>(length));
  const std::size_t name_end = line.rfind(')');
  if (name_end == std::string_view::npos || name_end + 2 >= line.size()) return true;
  const char state = line[name_end + 2];
  return state != 'Z' && state != 'X';
}

// Gives the entry `host` of the folder `dir` (a file or folder) the
// permission bits that `change` makes of its present ones. The entry is
// opened without following a link and changed through that descriptor, so a
// link swapped in for it never passes the change on to what it points at.
template <typename Change>
std::error_code ChangeMode(int dir, const std::string& host, Change change) {
  int fd = openat(dir, host.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return Errno(errno);
  struct stat st;
  int error = fstat(fd, &st) == 0 ? 0 : errno;
  if (error == 0 && S_ISLNK(st.st_mode)) error = ELOOP;  // O_PATH opened the link itself
  const mode_t present = st.st_mode & 07777;
  const mode_t wanted = error == 0 ? change(present) : present;
  if (error == 0 && wanted != present) {
    // An O_PATH descriptor takes no fchmod; its /proc name names the very
    // file or folder it holds.
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    if (chmod(self, wanted) != 0) error = errno;
  }
  close(fd);
  return error == 0 ? std::error_code() : Errno(error);
}

}  // namespace

Status IdentifyFile(const File& file, FileIdentity* identity) {
  auto fail = [&](int error_number) { return Status::Error("fstat", "", error_number); };
  struct stat st;
  if (fstat(file.native_handle(), &st) != 0) return fail(errno);
  *identity = IdentityOf(st);
  return {};
}

Status IdentifyAtOpen(const File& file, FileIdentity* identity) {
  auto fail = [&](int error_number) { return Status::Error("fstat", "", error_number); };
  if (file.fd_ < 0 || file.at_open_.size < 0) return fail(EBADF);
  *identity = FileIdentity{file.at_open_.device, file.at_open_.inode, static_cast<std::uint64_t>(file.at_open_.size),
                           file.at_open_.mode, true};
  return {};
}

Status IdentifyPath(std::string_view system_path, FileIdentity* identity) {
  auto fail = [&](int error_number) { return Status::Error("stat", system_path, error_number); };
  std::string host;
  if (!ToHostPath(system_path, &host)) return fail(ENOENT);
  internal::CountStat();
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return fail(errno);
  *identity = IdentityOf(st);
  return {};
}

FolderHandle::~FolderHandle() { Close(); }

FolderHandle::FolderHandle(FolderHandle&& other) noexcept : fd_(other.fd_), host_path_(std::move(other.host_path_)) {
  other.fd_ = -1;
}

FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    host_path_ = std::move(other.host_path_);
    other.fd_ = -1;
  }
  return *this;
}

void FolderHandle::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  host_path_.clear();
}

// Without a scope open there is nobody to tell, and no path to build.
void FolderHandle::NoteCreated(const std::string& host_name) const {
  if (internal::ActiveLookupCache() != nullptr) internal::NoteCreated(internal::JoinHost(host_path_, host_name));
}

void FolderHandle::NoteRemoved(const std::string& host_name) const {
  if (internal::ActiveLookupCache() != nullptr) internal::NoteRemoved(internal::JoinHost(host_path_, host_name));
}

Status FolderHandle::Failure(std::string_view call, std::string_view name, int error_number) const {
  std::string host = name.empty() ? host_path_ : internal::JoinHost(host_path_, name);
  std::string system;
  if (!ToSystemPath(host, &system)) system = std::string(name);
  return Status::Error(call, system, error_number);
}

Status FolderHandle::Open(std::string_view system_path) {
  auto fail = [&](int error_number) { return Status::Error("open", system_path, error_number); };
  Close();
  std::string host;
  if (!ToHostPath(system_path, &host)) return fail(ENOENT);
  int fd = open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return fail(errno);
  fd_ = fd;
  host_path_ = std::move(host);
  return {};
}

Status FolderHandle::OpenChild(std::string_view name, FolderHandle* child) const {
  auto fail = [&](int error_number) { return Failure("openat", name, error_number); };
  std::string host;
  if (!HostName(name, &host)) return fail(EINVAL);
  int fd = openat(fd_, host.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return fail(errno);
  *child = FolderHandle(fd, internal::JoinHost(host_path_, host));
  return {};
}

Status FolderHandle::Identify(FileIdentity* identity) const {
  auto fail = [&](int error_number) { return Failure("fstat", "", error_number); };
  struct stat st;
  if (fstat(fd_, &st) != 0) return fail(errno);
  *identity = IdentityOf(st);
  return {};
}

Status FolderHandle::List(std::vector<Entry>* entries) const {
  auto fail = [&](int error_number) { return Failure("readdir", "", error_number); };
  entries->clear();
  // fdopendir takes the descriptor it is given; a duplicate keeps ours open.
  int copy = openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (copy < 0) return fail(errno);
  DIR* dir = fdopendir(copy);
  if (dir == nullptr) {
    int error = errno;
    close(copy);
    return fail(error);
  }
  std::unique_ptr<DIR, int (*)(DIR*)> closer(dir, closedir);
  internal::CountListing();
  errno = 0;
  while (dirent* found = readdir(dir)) {
    std::string_view host(found->d_name);
    if (host == "." || host == "..") continue;
    std::string name;
    if (!internal::HostNameToSystem(host, &name)) continue;
    Kind kind = Kind::kOther;
    unsigned char type = found->d_type;
    if (type == DT_UNKNOWN) {
      internal::CountStat();
      struct stat st;
      if (fstatat(fd_, found->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
      type = S_ISREG(st.st_mode) ? DT_REG : S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : DT_FIFO;
    }
    if (type == DT_REG) kind = Kind::kFile;
    if (type == DT_DIR) kind = Kind::kFolder;
    if (type == DT_LNK) kind = Kind::kLink;
    entries->push_back(Entry{std::move(name), kind});
    errno = 0;
  }
  if (errno != 0) return fail(errno);
  return {};
}

Status FolderHandle::CreateChild(std::string_view name, FolderHandle* child, FileIdentity* identity,
                                 std::uint32_t mode) {
  auto fail = [&](int error_number) { return Failure("mkdirat", name, error_number); };
  std::string host;
  if (!HostName(name, &host)) return fail(EINVAL);
  if (mkdirat(fd_, host.c_str(), static_cast<mode_t>(mode & 0777)) != 0) return fail(errno);
  NoteCreated(host);
  // A umask may take the owner's own rights, and a folder its owner cannot
  // read does not even open: they are given before it is opened.
  mode_t given = 0;
  std::error_code owned = ChangeMode(fd_, host, [&given](mode_t present) {
    given = present;
    return present | S_IRWXU;
  });
  // Opened by name again, never through a link: whatever stands there now is
  // inside this folder.
  int fd = owned ? -1 : openat(fd_, host.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  int error = owned ? owned.value() : fd >= 0 ? 0 : errno;
  struct stat st;
  if (error == 0 && fstat(fd, &st) != 0) error = errno;
  if (error != 0) {
    if (fd >= 0) close(fd);
    if (unlinkat(fd_, host.c_str(), AT_REMOVEDIR) == 0) NoteRemoved(host);
    return fail(error);
  }
  *identity = IdentityOf(st);
  identity->mode = static_cast<std::uint32_t>(given);
  *child = FolderHandle(fd, internal::JoinHost(host_path_, host));
  return {};
}

Status FolderHandle::SetMode(std::string_view name, std::uint32_t mode) {
  auto fail = [&](int error_number) { return Failure("fchmodat", name, error_number); };
  std::string host;
  if (!HostName(name, &host)) return fail(EINVAL);
  return Status::FromErrorCode("fchmodat", name, ChangeMode(fd_, host, [mode](mode_t) {
                                 return static_cast<mode_t>(mode & 07777);
                               }));
}

Status FolderHandle::IdentifyEntry(std::string_view name, FileIdentity* identity) const {
  auto fail = [&](int error_number) { return Failure("fstatat", name, error_number); };
  std::string host;
  if (!HostName(name, &host)) return fail(EINVAL);
  internal::CountStat();
  struct stat st;
  if (fstatat(fd_, host.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return fail(errno);
  *identity = IdentityOf(st);
  return {};
}

std::string FolderHandle::TemporaryName(std::uint32_t number) {
  // Asked for twice for every file an unpack writes. A child made by fork
  // keeps its parent's id here; its files stay safe, locked as they are.
  static const std::string prefix = std::string(kTemporaryPrefix) + std::to_string(getpid()) + "-";
  return prefix + std::to_string(number);
}

Status FolderHandle::CreateTemporary(File* file, std::uint32_t* number, std::uint32_t mode) {
  auto fail = [&](int error_number) { return Failure("openat", "", error_number); };
  static std::atomic<std::uint32_t> counter{0};
  file->Close();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::uint32_t candidate = counter++;
    const std::string name = TemporaryName(candidate);
    int fd = openat(fd_, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    static_cast<mode_t>(mode & 0777));
    if (fd < 0) {
      if (errno == EEXIST) continue;  // a stale one of an earlier process with this id
      return fail(errno);
    }
    // The lock tells a later clean-up that this writer still runs. When it
    // cannot be taken the file is of no use: it goes again at once.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      int error = errno;
      unlinkat(fd_, name.c_str(), 0);
      close(fd);
      return fail(error);
    }
    file->fd_ = fd;
    NoteCreated(name);
    *number = candidate;
    return {};
  }
  return fail(EEXIST);
}

Status FolderHandle::CreateAnonymous(File* file, std::uint32_t mode) {
  auto fail = [&](int error_number) { return Failure("openat", "", error_number); };
  file->Close();
  int fd = openat(fd_, ".", O_RDWR | O_TMPFILE | O_CLOEXEC, static_cast<mode_t>(mode & 0777));
  if (fd < 0) return fail(errno);
  file->fd_ = fd;
  return {};
}

Status FolderHandle::LinkAnonymous(const File& file, std::string_view name) {
  auto fail = [&](int error_number) { return Failure("linkat", name, error_number); };
  std::string host;
  if (!HostName(name, &host)) return fail(EINVAL);
  // Hosts before Linux 6.10 let only privileged callers link a descriptor
  // itself (ENOENT otherwise); its /proc name works for everyone there.
  static std::atomic<bool> empty_path_refused{false};
  if (!empty_path_refused.load(std::memory_order_relaxed)) {
    if (linkat(file.native_handle(), "", fd_, host.c_str(), AT_EMPTY_PATH) == 0) {
      NoteCreated(host);
      return {};
    }
    if (errno != ENOENT && errno != EPERM && errno != EINVAL) return fail(errno);
    empty_path_refused.store(true, std::memory_order_relaxed);
  }
  char self[64];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", file.native_handle());
  if (linkat(AT_FDCWD, self, fd_, host.c_str(), AT_SYMLINK_FOLLOW) != 0) return fail(errno);
  NoteCreated(host);
  return {};
}

std::size_t FolderHandle::OpenBudget() {
  // Descriptors kept for whatever else the process opens meanwhile.
  static constexpr rlim_t kReserve = 128;
  // Each open file costs the kernel memory: an operation holds no more.
  static constexpr rlim_t kMost = rlim_t{1} << 16;
  static const std::size_t budget = [] {
    struct rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return std::size_t{64};
    if (limit.rlim_cur < limit.rlim_max) {
      struct rlimit raised = limit;
      raised.rlim_cur = limit.rlim_max == RLIM_INFINITY ? std::max(limit.rlim_cur, kMost + kReserve) : limit.rlim_max;
      if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    }
    if (limit.rlim_cur == RLIM_INFINITY) return static_cast<std::size_t>(kMost);
    return static_cast<std::size_t>(limit.rlim_cur > 2 * kReserve ? std::min(limit.rlim_cur - kReserve, kMost)
                                                                  : limit.rlim_cur / 2);
  }();
  return budget;
}

Status FolderHandle::RenameNoReplace(std::string_view from, std::string_view to) {
  auto fail = [&](int error_number) { return Failure("renameat2", to, error_number); };
  std::string host_from, host_to;
  if (!HostName(from, &host_from) || !HostName(to, &host_to)) return fail(EINVAL);
  std::error_code error = internal::RenameNoReplace(fd_, host_from.c_str(), fd_, host_to.c_str());
  if (!error) {
    NoteRemoved(host_from);
    NoteCreated(host_to);
  }
  return error ? fail(error.value()) : Status();
}

Status FolderHandle::Replace(std::string_view from, std::string_view to) {
  auto fail = [&](int error_number) { return Failure("renameat", to, error_number); };
  std::string host_from, host_to;
  if (!HostName(from, &host_from) || !HostName(to, &host_to)) return fail(EINVAL);
  if (renameat(fd_, host_from.c_str(), fd_, host_to.c_str()) != 0) return fail(errno);
  NoteRemoved(host_from);
  NoteCreated(host_to);
  return {};
}

Status FolderHandle::RemoveFile(std::string_view name) {
  auto fail = [&](int error_number) { return Failure("unlinkat", name, error_number); };
  std::string host;
  if (!HostName(name, &host)) return fail(EINVAL);
  if (unlinkat(fd_, host.c_str(), 0) != 0) return fail(errno);
  NoteRemoved(host);
  return {};
}

Status FolderHandle::RemoveFolder(std::string_view name) {
  auto fail = [&](int error_number) { return Failure("unlinkat", name, error_number); };
  std::string host;
  if (!HostName(name, &host)) return fail(EINVAL);
  if (unlinkat(fd_, host.c_str(), AT_REMOVEDIR) != 0) return fail(errno);
  NoteRemoved(host);
  return {};
}

Status FolderHandle::Sync() {
  auto fail = [&](int error_number) { return Failure("fsync", "", error_number); };
  if (fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) return fail(errno);
  return {};
}

Status FolderHandle::SyncFileSystem() {
  auto fail = [&](int error_number) { return Failure("syncfs", "", error_number); };
  if (syncfs(fd_) != 0) return fail(errno);
  return {};
}

bool FolderHandle::IsTemporaryName(std::string_view name) { return TemporaryOwner(name) != 0; }

bool FolderHandle::RemoveStaleTemporary(std::string_view name) {
  pid_t owner = TemporaryOwner(name);
  if (owner == 0 || owner == getpid()) return false;
  if (MayStillRun(owner)) return false;
  std::string host(name);
  int fd = openat(fd_, host.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool stale = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0;
  bool removed = stale && unlinkat(fd_, host.c_str(), 0) == 0;
  if (removed) NoteRemoved(host);
  close(fd);
  return removed;
}

}  // namespace platform
