// SPDX-License-Identifier: Apache-2.0
#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <memory>

#include "platform/code_page.h"
#include "platform/host_files.h"
#include "platform/host_names.h"
#include "platform/host_path.h"
#include "platform/volume.h"
#include "platform/system_path_text.h"
#include "platform/io_counters.h"
#include "platform/lookup_cache.h"

namespace platform {

namespace {

using internal::Errno;

std::string_view BaseName(std::string_view host_path) {
  std::size_t slash = host_path.rfind('/');
  return slash == std::string_view::npos ? host_path : host_path.substr(slash + 1);
}

std::string DirName(std::string_view host_path) {
  std::size_t slash = host_path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  return std::string(host_path.substr(0, slash));
}

bool IsSingleByteSeparator(std::string_view text, std::size_t pos) {
  return (text[pos] == '\\' || text[pos] == '/') && NextCharIndex(text, pos) == pos + 1;
}

void FillInfo(const struct statx& st, std::string name, FileInfo* info) {
  info->name = std::move(name);
  info->is_directory = S_ISDIR(st.stx_mode);
  info->is_regular = S_ISREG(st.stx_mode);
  info->read_only = (st.stx_mode & S_IWUSR) == 0;
  info->hidden = !info->name.empty() && info->name[0] == '.';
  info->size = st.stx_size;
  info->last_write_time = st.stx_mtime.tv_sec;
  info->creation_time = (st.stx_mask & STATX_BTIME) ? st.stx_btime.tv_sec : st.stx_ctime.tv_sec;
}

int StatX(int dir_fd, const char* path, struct statx* st) {
  internal::CountStat();
  return statx(dir_fd, path, 0, STATX_BASIC_STATS | STATX_BTIME, st);
}

// stat and lstat, counted for the port layer's I/O counts.
int Stat(const char* path, struct stat* st) {
  internal::CountStat();
  return stat(path, st);
}

int LStat(const char* path, struct stat* st) {
  internal::CountStat();
  return lstat(path, st);
}

bool SameSingleByteNoCase(char a, char b) {
  auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
  return upper(a) == upper(b);
}

// Windows-style wildcard match, character by character so that a "?" takes a
// whole double-byte character; single-byte characters compare without regard
// to case. As on Windows, a pattern ending in ".*" also matches a name with
// nothing left at that point, so "*.*" matches every name.
bool MatchesPattern(std::string_view pattern, std::string_view name) {
  constexpr std::size_t kNone = std::string_view::npos;
  std::size_t p = 0, n = 0, star_p = kNone, star_n = 0;
  while (true) {
    if (p < pattern.size()) {
      std::size_t p_next = NextCharIndex(pattern, p);
      bool single = p_next == p + 1;
      if (single && pattern[p] == '*') {
        star_p = p_next;
        star_n = n;
        p = p_next;
        continue;
      }
      if (n < name.size()) {
        std::size_t n_next = NextCharIndex(name, n);
        bool same;
        if (single && pattern[p] == '?') {
          same = true;
        } else if (single && n_next == n + 1) {
          same = SameSingleByteNoCase(pattern[p], name[n]);
        } else {
          same = pattern.substr(p, p_next - p) == name.substr(n, n_next - n);
        }
        if (same) {
          p = p_next;
          n = n_next;
          continue;
        }
      } else if (pattern.substr(p) == ".*") {
        return true;
      }
    } else if (n == name.size()) {
      return true;
    }
    if (star_p == kNone || star_n >= name.size()) return false;
    star_n = NextCharIndex(name, star_n);
    n = star_n;
    p = star_p;
  }
}

// Where a file named by `system_path` is to be put: the host path of an
// existing entry it names (exactly or by case), or of a new entry with the
// last component as written.
struct Target {
  std::string host;
  std::string written_last;
  bool exists = false;
  struct stat st {};
};

std::error_code ResolveTarget(std::string_view system_path, Target* target) {
  if (!internal::ResolveHostPath(system_path, &target->host, &target->written_last)) return Errno(ENOENT);
  if (target->written_last.empty()) return Errno(EINVAL);  // a drive root
  if (LStat(target->host.c_str(), &target->st) == 0) {
    target->exists = true;
    // On a host file system that ignores case the name as written opens the
    // entry too; the entry keeps its own name.
    std::string folder = DirName(target->host);
    target->host = internal::JoinHost(folder, internal::StoredName(folder, BaseName(target->host)));
  } else if (errno != ENOENT) {
    return Errno(errno);
  }
  return {};
}

// Sets the last-write time of `host` and keeps its last-access time. Both
// are given as values: card drivers on the older FUSE interface take only
// whole time pairs and silently drop a write time sent with UTIME_OMIT.
int SetWriteTime(const std::string& host, const struct timespec& write_time, bool follow) {
  struct stat st;
  struct timespec times[2];
  int stat_result = follow ? Stat(host.c_str(), &st) : LStat(host.c_str(), &st);
  if (stat_result != 0) return errno;
  times[0] = st.st_atim;
  times[1] = write_time;
  if (utimensat(AT_FDCWD, host.c_str(), times, follow ? 0 : AT_SYMLINK_NOFOLLOW) != 0) return errno;
  return 0;
}

// Some card drivers stamp a renamed file with the current time; a move or copy
// keeps the last-write time, so set it again after the rename. A failure here
// leaves the file complete and in place, so it is not an error of the move or
// copy.
void KeepWriteTime(const std::string& host, const struct stat& before) {
  SetWriteTime(host, before.st_mtim, false);
}

// Creates a new, empty file with a name of its own in `folder`, with the
// permissions `mode` less the umask, the owner's right to write added: a
// copy made with them at once is never more readable than its source.
// (mkstemp's 0600 would have to be changed by a chmod that FAT file systems
// refuse.)
int CreateTempFile(const std::string& folder, mode_t mode, std::string* name) {
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[8];
    if (getentropy(random, sizeof(random)) != 0) return -1;
    *name = internal::JoinHost(folder, ".layoutdesk-copy-");
    for (unsigned char byte : random) *name += kDigits[byte % 36];
    int fd = open(name->c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  internal::CopyMode(mode));
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Copies the open regular file `in` into a new temporary file in `folder` and
// returns its host path in `*temp`, flushed to the disk when `flush` is set;
// the temporary file is gone on failure.
std::error_code CopyToTemp(int in, const struct stat& source, const std::string& folder, bool flush,
                           std::string* temp) {
  std::string name;
  int out = CreateTempFile(folder, source.st_mode, &name);
  if (out < 0) return Errno(errno);
  int error = internal::CopyContents(in, out);
  if (error == 0) error = internal::FinishCopy(out, source, /*keep_read_only=*/true, flush);
  if (close(out) != 0 && error == 0 && errno != EINTR) error = errno;
  if (error != 0) {
    unlink(name.c_str());
    return Errno(error);
  }
  *temp = std::move(name);
  return {};
}

}  // namespace

Status GetFileInfo(std::string_view system_path, FileInfo* info) {
  auto fail = [&](int error_number) { return Status::Error("stat", system_path, error_number); };
  std::string host;
  if (!ToHostPath(system_path, &host)) return fail(ENOENT);
  struct statx st;
  if (StatX(AT_FDCWD, host.c_str(), &st) != 0) return fail(errno);
  std::string name;
  if (host != "/" && !internal::HostNameToSystem(BaseName(host), &name)) {
    internal::SystemPathParts parts;
    if (internal::SplitSystemPath(system_path, &parts) && !parts.components.empty()) {
      name = parts.components.back();
    }
  }
  FillInfo(st, std::move(name), info);
  return {};
}

bool PathExists(std::string_view system_path) {
  std::string host;
  struct stat st;
  return ToHostPath(system_path, &host) && Stat(host.c_str(), &st) == 0;
}

bool IsFolder(std::string_view system_path) {
  std::string host;
  struct stat st;
  return ToHostPath(system_path, &host) && Stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

Status FindFiles(std::string_view pattern_path, std::vector<FileInfo>* entries) {
  auto fail = [&](int error_number) { return Status::Error("find", pattern_path, error_number); };
  entries->clear();
  std::size_t split = std::string_view::npos;
  for (std::size_t i = 0; i < pattern_path.size(); i = NextCharIndex(pattern_path, i)) {
    if (IsSingleByteSeparator(pattern_path, i)) split = i;
  }
  if (split == std::string_view::npos || split + 1 == pattern_path.size()) return fail(EINVAL);
  std::string_view pattern = pattern_path.substr(split + 1);
  std::string folder;
  if (!ToHostPath(pattern_path.substr(0, split), &folder)) return fail(ENOENT);
  internal::CountListing();
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return fail(errno);
  std::string name;
  // A listing that fails part way is a failure, never a shorter folder.
  for (;;) {
    errno = 0;
    dirent* entry = readdir(dir);
    if (entry == nullptr) {
      int error = errno;
      if (error == 0) break;
      closedir(dir);
      entries->clear();
      return Status::Error("readdir", pattern_path, error);
    }
    std::string_view host_name(entry->d_name);
    if (host_name == "." || host_name == "..") continue;
    if (!internal::HostNameToSystem(host_name, &name) || !MatchesPattern(pattern, name)) continue;
    struct statx st;
    // A dangling link names nothing that could be opened; leave it out.
    if (StatX(dirfd(dir), entry->d_name, &st) != 0) continue;
    FileInfo info;
    FillInfo(st, name, &info);
    entries->push_back(std::move(info));
  }
  closedir(dir);
  std::sort(entries->begin(), entries->end(),
            [](const FileInfo& a, const FileInfo& b) { return a.name < b.name; });
  return {};
}

Status ListFolder(std::string_view system_path, std::vector<FolderEntry>* entries) {
  auto fail = [&](int error_number) { return Status::Error("list", system_path, error_number); };
  entries->clear();
  std::string folder;
  if (!ToHostPath(system_path, &folder)) return fail(ENOENT);
  internal::CountListing();
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
  if (!dir) return fail(errno);
  std::vector<std::string> host_names;
  bool may_hold_links = false;
  std::string name;
  // A listing that fails part way is a failure, never a shorter folder.
  for (;;) {
    errno = 0;
    dirent* entry = readdir(dir.get());
    if (entry == nullptr) {
      int error = errno;
      if (error == 0) break;
      entries->clear();
      return Status::Error("readdir", system_path, error);
    }
    std::string_view host_name(entry->d_name);
    if (host_name == "." || host_name == "..") continue;
    host_names.emplace_back(host_name);
    if (!internal::HostNameToSystem(host_name, &name)) continue;
    FolderEntry found;
    found.name = name;
    unsigned char type = entry->d_type;
    if (type == DT_UNKNOWN) {
      struct stat st;
      internal::CountStat();
      if (fstatat(dirfd(dir.get()), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
      type = S_ISLNK(st.st_mode) ? DT_LNK : S_ISDIR(st.st_mode) ? DT_DIR : DT_REG;
    }
    if (type == DT_LNK) {
      may_hold_links = true;
      found.is_link = true;
      // A dangling link names nothing that could be opened; leave it out.
      struct stat st;
      internal::CountStat();
      if (fstatat(dirfd(dir.get()), entry->d_name, &st, 0) != 0) continue;
      found.is_directory = S_ISDIR(st.st_mode);
    } else {
      found.is_directory = type == DT_DIR;
    }
    entries->push_back(std::move(found));
  }
  if (internal::LookupCache* cache = internal::ActiveLookupCache()) {
    cache->TakeListing(folder, host_names, may_hold_links);
  }
  std::sort(entries->begin(), entries->end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  return {};
}

Status CreateFolder(std::string_view system_path) {
  auto fail = [&](int error_number) { return Status::Error("mkdir", system_path, error_number); };
  std::string host;
  if (!ToHostPath(system_path, &host)) return fail(ENOENT);
  if (mkdir(host.c_str(), 0777) != 0) return fail(errno);
  internal::NoteCreated(host);
  return {};
}

Status RemoveFolder(std::string_view system_path) {
  auto fail = [&](int error_number) { return Status::Error("rmdir", system_path, error_number); };
  std::string host;
  if (!ToHostPath(system_path, &host)) return fail(ENOENT);
  if (rmdir(host.c_str()) != 0) return fail(errno);
  internal::NoteRemoved(host);
  return {};
}

Status DeleteFile(std::string_view system_path) {
  auto fail = [&](int error_number) { return Status::Error("unlink", system_path, error_number); };
  std::string host;
  if (!ToHostPath(system_path, &host)) return fail(ENOENT);
  struct stat st;
  if (LStat(host.c_str(), &st) != 0) return fail(errno);
  if (S_ISDIR(st.st_mode)) return fail(EISDIR);
  // A read-only file is protected from deletion, also for root.
  if (S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0) return fail(EACCES);
  if (unlink(host.c_str()) != 0) return fail(errno);
  internal::NoteRemoved(host);
  return {};
}

// The FAT driver "fusefat" renames a folder as an empty one: what it held
// is lost. A folder there is never renamed.
static bool FolderRenameLosesContents(const std::string& host) {
  VolumeInfo volume;
  return GetHostVolumeInfo(host, &volume).ok() && volume.mount_type == "fuse.fusefat";
}

Status MoveFile(std::string_view from, std::string_view to) {
  auto fail = [&](int error_number) { return Status::Error("rename", from, error_number); };
  std::string from_host;
  if (!ToHostPath(from, &from_host)) return fail(ENOENT);
  struct stat from_st;
  if (LStat(from_host.c_str(), &from_st) != 0) return fail(errno);
  if (S_ISDIR(from_st.st_mode) && FolderRenameLosesContents(from_host)) return fail(ENOTSUP);
  Target target;
  if (std::error_code error = ResolveTarget(to, &target))
    return Status::FromErrorCode("rename", to, error);
  if (target.exists) {
    // Only a change of case of the entry's own name may reuse its name. Stored
    // names tell entries apart where inode numbers cannot (FUSE drivers number
    // a file anew for each spelling of its name).
    std::string stored_from = internal::StoredPath(from_host);
    if (stored_from != internal::StoredPath(target.host) || BaseName(stored_from) == target.written_last) {
      return fail(EEXIST);
    }
    std::string renamed = internal::JoinHost(DirName(target.host), target.written_last);
    if (rename(from_host.c_str(), renamed.c_str()) != 0) return fail(errno);
    internal::NoteRemoved(from_host);
    internal::NoteCreated(renamed);
    KeepWriteTime(renamed, from_st);
    return {};
  }
  std::error_code error = internal::RenameNoReplace(from_host, target.host);
  if (!error) {
    internal::NoteRemoved(from_host);
    internal::NoteCreated(target.host);
    KeepWriteTime(target.host, from_st);
    return {};
  }
  internal::SystemPathParts from_parts, to_parts;
  bool same_drive = internal::SplitSystemPath(from, &from_parts) &&
                    internal::SplitSystemPath(to, &to_parts) && from_parts.letter == to_parts.letter;
  // One drive may span several host volumes; a file then moves as a copy.
  if (error.value() == EXDEV && same_drive && S_ISREG(from_st.st_mode)) {
    if (Status copied = CopyFile(from, to, true); !copied.ok()) return copied;
    if (unlink(from_host.c_str()) != 0) {
      int unlink_error = errno;
      unlink(target.host.c_str());
      internal::NoteRemoved(target.host);
      return fail(unlink_error);
    }
    internal::NoteRemoved(from_host);
    return {};
  }
  return Status::FromErrorCode("rename", from, error);
}

Status CopyFile(std::string_view from, std::string_view to, bool fail_if_exists, bool flush) {
  auto fail = [&](int error_number) { return Status::Error("copy", to, error_number); };
  std::string from_host;
  if (!ToHostPath(from, &from_host)) return fail(ENOENT);
  Target target;
  if (std::error_code error = ResolveTarget(to, &target))
    return Status::FromErrorCode("copy", to, error);
  if (target.exists) {
    if (fail_if_exists) return fail(EEXIST);
    if (S_ISDIR(target.st.st_mode)) return fail(EISDIR);
    if (S_ISREG(target.st.st_mode) && (target.st.st_mode & S_IWUSR) == 0) return fail(EACCES);
  }
  int in = open(from_host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (in < 0) return fail(errno);
  struct stat source;
  std::error_code error;
  if (fstat(in, &source) != 0) {
    error = Errno(errno);
  } else if (S_ISDIR(source.st_mode)) {
    error = Errno(EISDIR);
  } else if (!S_ISREG(source.st_mode)) {
    error = Errno(EINVAL);
  } else if (fcntl(in, F_SETFL, O_RDONLY) != 0) {
    error = Errno(errno);
  }
  std::string temp;
  if (!error) error = CopyToTemp(in, source, DirName(target.host), flush, &temp);
  close(in);
  if (error) return Status::FromErrorCode("copy", to, error);
  std::error_code placed;
  if (fail_if_exists) {
    placed = internal::RenameNoReplace(temp, target.host);
  } else if (rename(temp.c_str(), target.host.c_str()) != 0) {
    placed = internal::LastErrno();
  }
  if (placed) {
    unlink(temp.c_str());
    return Status::FromErrorCode("copy", to, placed);
  }
  internal::NoteCreated(target.host);
  KeepWriteTime(target.host, source);
  return {};
}

Status SetReadOnly(std::string_view system_path, bool read_only) {
  auto fail = [&](int error_number) { return Status::Error("chmod", system_path, error_number); };
  std::string host;
  if (!ToHostPath(system_path, &host)) return fail(ENOENT);
  struct stat st;
  if (Stat(host.c_str(), &st) != 0) return fail(errno);
  mode_t mode = st.st_mode & 07777;
  mode_t wanted = read_only ? (mode & ~static_cast<mode_t>(0222)) : (mode | S_IWUSR);
  // Card drivers that keep no permissions refuse any chmod; asking for the
  // state a file already has must still succeed there.
  if (wanted == mode) return {};
  if (chmod(host.c_str(), wanted) != 0) return fail(errno);
  // Some drivers accept the change and keep nothing of it.
  if (Stat(host.c_str(), &st) != 0) return fail(errno);
  if (((st.st_mode & S_IWUSR) == 0) != read_only) return fail(ENOTSUP);
  return {};
}

Status SetLastWriteTime(std::string_view system_path, UnixTime time) {
  auto fail = [&](int error_number) {
    return Status::Error("utimensat", system_path, error_number);
  };
  std::string host;
  if (!ToHostPath(system_path, &host)) return fail(ENOENT);
  struct timespec write_time;
  write_time.tv_sec = static_cast<time_t>(time);
  write_time.tv_nsec = 0;
  if (int error = SetWriteTime(host, write_time, true)) return fail(error);
  return {};
}

Status FreeBytes(std::string_view system_path, std::uint64_t* bytes) {
  auto fail = [&](int error_number) { return Status::Error("statvfs", system_path, error_number); };
  *bytes = 0;
  std::string host;
  if (!ToHostPath(system_path, &host)) return fail(ENOENT);
  std::string existing;
  if (std::error_code error = internal::NearestExisting(host, &existing)) {
    return Status::FromErrorCode("statvfs", system_path, error);
  }
  struct statvfs st;
  if (statvfs(existing.c_str(), &st) != 0) return fail(errno);
  std::uint64_t blocks = st.f_bavail, size = st.f_frsize;
  *bytes = (size != 0 && blocks > std::numeric_limits<std::uint64_t>::max() / size)
               ? std::numeric_limits<std::uint64_t>::max()
               : blocks * size;
  return {};
}

std::string TempFolder() {
  std::string system;
  const char* tmpdir = getenv("TMPDIR");
  struct stat st;
  if (tmpdir == nullptr || tmpdir[0] != '/' || stat(tmpdir, &st) != 0 || !S_ISDIR(st.st_mode) ||
      !ToSystemPath(tmpdir, &system)) {
    if (!ToSystemPath("/tmp", &system)) system = "C:\\tmp";
  }
  if (EndsWithBackslash(system)) system.pop_back();
  return system;
}

}  // namespace platform
