// SPDX-License-Identifier: Apache-2.0
#include "platform/folder_tree.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/code_page.h"
#include "platform/file.h"
#include "platform/host_files.h"
#include "platform/host_path.h"

namespace platform {

namespace {

using Kind = FolderHandle::Kind;

std::string Below(std::string_view relative, std::string_view name) {
  std::string joined(relative);
  if (!joined.empty()) joined += '\\';
  joined += name;
  return joined;
}

// Walks go in name order, as a listing by path gives the entries: copies,
// deletions and their progress come in the order the user sees the files in.
bool ByName(const FolderHandle::Entry& a, const FolderHandle::Entry& b) { return a.name < b.name; }

Status Failed(std::string_view call, std::string_view path, std::string_view relative, int error) {
  return Status::Error(call, Below(path, relative), error);
}

// One folder of a copy: where it is read from and written to, and the host
// path of its source below the folder that bounds the links it may follow.
struct CopyStep {
  const FolderHandle& from;
  FolderHandle& to;
  std::string relative;       // in the code page, below the copy's root ("" for the root)
  std::string host_relative;  // of `from`, below the bounding folder
};

// Opens the link `host_name` of the source folder `step` for reading as the
// file it leads to, resolved below `bound` without ever leaving it; ELOOP
// for a link that leads out (or an absolute one), or where the host cannot
// resolve that way.
int OpenLinkedFile(const FolderHandle& bound, const CopyStep& step, const std::string& host_name) {
#ifdef SYS_openat2
  const std::string below = step.host_relative + "/" + host_name;
  struct open_how how {};
  how.flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  const int fd = static_cast<int>(
      syscall(SYS_openat2, bound.native_handle(), below.c_str(), &how, sizeof how));
  if (fd < 0 && (errno == EXDEV || errno == ENOSYS || errno == EPERM || errno == EINVAL))
    errno = ELOOP;
  return fd;
#else
  (void)bound, (void)step, (void)host_name;
  errno = ELOOP;
  return -1;
#endif
}

// Copies the file `name` of the source folder into the destination folder
// of `step`, through a temporary name there that takes its name only once
// the copy is whole.
Status CopyOneFile(const FolderHandle& bound, const CopyStep& step, const std::string& name,
                   const TreeCopyOptions& options, std::string_view path) {
  const std::string relative = Below(step.relative, name);
  std::string host;
  if (!ToUtf8(name, &host)) return Failed("open", path, relative, EINVAL);
  internal::OwnedFd in(openat(step.from.native_handle(), host.c_str(),
                              O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!in.valid() && errno == ELOOP) in = internal::OwnedFd(OpenLinkedFile(bound, step, host));
  if (!in.valid()) return Failed("open", path, relative, errno);
  struct stat source;
  if (fstat(in.get(), &source) != 0) return Failed("fstat", path, relative, errno);
  if (!S_ISREG(source.st_mode)) return Failed("open", path, relative, EINVAL);
  if (fcntl(in.get(), F_SETFL, O_RDONLY) != 0) return Failed("fcntl", path, relative, errno);

  const int to_fd = step.to.native_handle();
  struct stat existing;
  if (fstatat(to_fd, host.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISDIR(existing.st_mode)) return Failed("rename", path, relative, EISDIR);
    // A read-only file is protected from being replaced, as on Windows.
    if (S_ISREG(existing.st_mode) && (existing.st_mode & S_IWUSR) == 0) {
      return Failed("rename", path, relative, EACCES);
    }
  }
  File out;
  std::uint32_t number = 0;
  if (std::error_code error =
          step.to.CreateTemporary(&out, &number, internal::CopyMode(source.st_mode)).code()) {
    return Failed("openat", path, relative, error.value());
  }
  const std::string temporary = FolderHandle::TemporaryName(number);
  int error = internal::CopyContents(in.get(), out.native_handle());
  if (error == 0)
    error =
        internal::FinishCopy(out.native_handle(), source, !options.clear_read_only, options.flush);
  std::error_code closed = out.Close();
  if (error == 0 && closed) error = closed.value();
  if (error == 0) {
    if (std::error_code placed = step.to.Replace(temporary, name).code()) error = placed.value();
  }
  if (error != 0) {
    step.to.RemoveFile(temporary).IgnoreError();  // the copy failed already
    return Failed("copy", path, relative, error);
  }
  // Some card drivers stamp a renamed file with the current time.
  struct timespec times[2] = {source.st_atim, source.st_mtim};
  utimensat(to_fd, host.c_str(), times, AT_SYMLINK_NOFOLLOW);
  if (options.copied) options.copied(relative);
  return Status::Ok();
}

Status CopyFolder(const FolderHandle& bound, const CopyStep& step, const TreeCopyOptions& options,
                  std::string_view path);

// Copies the folder `from_name` of `from_parent` into the folder `to_name`
// of `to_parent`, made when missing; `relative` and `host_relative` are
// those of the source folder (see CopyStep).
Status CopyChildFolder(const FolderHandle& bound, const FolderHandle& from_parent,
                       FolderHandle& to_parent, std::string_view from_name,
                       std::string_view to_name, const std::string& relative,
                       const std::string& host_relative, const TreeCopyOptions& options,
                       std::string_view path) {
  // Opened without following a link: one put in its place is refused.
  FolderHandle from;
  if (std::error_code error = from_parent.OpenChild(from_name, &from).code()) {
    return Failed("openat", path, relative, error.value());
  }
  FileIdentity source;
  if (std::error_code error = from.Identify(&source).code())
    return Failed("fstat", path, relative, error.value());
  FolderHandle to;
  FileIdentity made;
  bool created = false;
  std::error_code error = to_parent.OpenChild(to_name, &to).code();
  if (error == std::errc::no_such_file_or_directory) {
    // Never more open to others than its source.
    error = to_parent.CreateChild(to_name, &to, &made, (source.mode & 0777) | S_IRWXU).code();
    created = !error;
  }
  if (error) return Failed("mkdirat", path, relative, error.value());
  Status copied = CopyFolder(bound, CopyStep{from, to, relative, host_relative}, options, path);
  if (!copied.ok() || !created) return copied;
  // On this host a read-only folder takes no new entries: its attribute
  // goes on once its files are in, as do the rights the umask left out.
  std::uint32_t mode = made.mode;
  if (!options.clear_read_only && (source.mode & S_IWUSR) == 0) mode &= ~std::uint32_t{0222};
  FileIdentity now;
  if (std::error_code identified = to.Identify(&now).code())
    return Failed("fstat", path, relative, identified.value());
  if (now.mode == mode) return Status::Ok();
  if (std::error_code set = to_parent.SetMode(to_name, mode).code())
    return Failed("chmod", path, relative, set.value());
  // Some card drivers accept the change and keep nothing of it.
  if (!to.Identify(&now).ok() || ((now.mode & S_IWUSR) == 0) != ((mode & S_IWUSR) == 0)) {
    return Failed("chmod", path, relative, ENOTSUP);
  }
  return Status::Ok();
}

Status CopyFolder(const FolderHandle& bound, const CopyStep& step, const TreeCopyOptions& options,
                  std::string_view path) {
  std::vector<FolderHandle::Entry> entries;
  if (std::error_code error = step.from.List(&entries).code())
    return Failed("getdents", path, step.relative, error.value());
  std::sort(entries.begin(), entries.end(), ByName);
  for (const FolderHandle::Entry& entry : entries) {
    if (FolderHandle::IsTemporaryName(entry.name))
      continue;  // a writer's, never a file of the tree
    Status copied = Status::Ok();
    if (entry.kind == Kind::kFolder) {
      std::string host;
      if (!ToUtf8(entry.name, &host))
        return Failed("openat", path, Below(step.relative, entry.name), EINVAL);
      copied = CopyChildFolder(bound, step.from, step.to, entry.name, entry.name,
                               Below(step.relative, entry.name), step.host_relative + "/" + host,
                               options, path);
    } else {
      copied = CopyOneFile(bound, step, entry.name, options, path);
    }
    if (!copied.ok()) return copied;
    if (options.each_entry) options.each_entry();
  }
  return Status::Ok();
}

Status RemoveEntry(FolderHandle& parent, std::string_view name, const std::string& relative,
                   const std::function<void(const std::string& relative)>& removed,
                   const std::function<void()>& each_entry, std::string_view path) {
  FolderHandle folder;
  std::error_code opened = parent.OpenChild(name, &folder).code();
  if (opened == std::errc::permission_denied) {
    // A folder its owner may not read or search: the owner may change that.
    if (parent.SetMode(name, 0700).ok()) opened = parent.OpenChild(name, &folder).code();
  }
  if (opened == std::errc::no_such_file_or_directory) return Status::Ok();
  if (opened == std::errc::not_a_directory || opened == std::errc::too_many_symbolic_link_levels) {
    // A file, or a link: it goes itself, whatever it leads to.
    if (std::error_code error = parent.RemoveFile(name).code()) {
      if (error == std::errc::no_such_file_or_directory) return Status::Ok();
      return Failed("unlinkat", path, relative, error.value());
    }
    if (removed) removed(relative);
    return Status::Ok();
  }
  if (opened) return Failed("openat", path, relative, opened.value());
  FileIdentity identity;
  if (folder.Identify(&identity).ok() && (identity.mode & S_IRWXU) != S_IRWXU) {
    parent.SetMode(name, identity.mode | S_IRWXU).IgnoreError();  // else the removals below say why
  }
  Status first;
  std::vector<FolderHandle::Entry> entries;
  if (std::error_code error = folder.List(&entries).code())
    first = Failed("getdents", path, relative, error.value());
  std::sort(entries.begin(), entries.end(), ByName);
  for (const FolderHandle::Entry& entry : entries) {
    Status gone =
        RemoveEntry(folder, entry.name, Below(relative, entry.name), removed, each_entry, path);
    if (first.ok() && !gone.ok()) first = gone;
    if (each_entry) each_entry();
  }
  if (std::error_code error = parent.RemoveFolder(name).code()) {
    if (first.ok()) first = Failed("unlinkat", path, relative, error.value());
  }
  return first;
}

}  // namespace

Status FindEntry(const FolderHandle& folder, std::string_view name, std::string* stored) {
  std::string host;
  if (!ToUtf8(name, &host)) return Status::Error("fstatat", name, EINVAL);
  struct stat st;
  if (fstatat(folder.native_handle(), host.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    *stored = std::string(name);
    return Status::Ok();
  }
  if (errno != ENOENT) return Status::FromErrno("fstatat", name);
  std::vector<FolderHandle::Entry> entries;
  if (std::error_code error = folder.List(&entries).code()) {
    return Status::Error("getdents", name, error.value());
  }
  const std::string folded = FoldedName(name);
  stored->clear();
  for (const FolderHandle::Entry& entry : entries) {
    if ((stored->empty() || entry.name < *stored) && FoldedName(entry.name) == folded) {
      *stored = entry.name;
    }
  }
  return stored->empty() ? Status::Error("fstatat", name, ENOENT) : Status::Ok();
}

Status CopyTree(const FolderHandle& from_parent, std::string_view from_name,
                FolderHandle& to_parent, std::string_view to_name, const TreeCopyOptions& options,
                std::string_view path) {
  std::string from_stored, to_stored;
  Status found = FindEntry(from_parent, from_name, &from_stored);
  if (!found.ok()) return Status::Error("openat", path, found.error_number());
  found = FindEntry(to_parent, to_name, &to_stored);
  if (found.IsNotFound()) {
    to_stored = std::string(to_name);
  } else if (!found.ok()) {
    return Status::Error("openat", path, found.error_number());
  }
  std::string host;
  if (!ToUtf8(from_stored, &host)) return Status::Error("openat", path, EINVAL);
  return CopyChildFolder(from_parent, from_parent, to_parent, from_stored, to_stored, "", host,
                         options, path);
}

namespace {

Status ListEntry(const FolderHandle& parent, std::string_view name, const std::string& relative,
                 const std::function<void(const std::string& relative)>& file,
                 std::string_view path) {
  FolderHandle folder;
  std::error_code opened = parent.OpenChild(name, &folder).code();
  if (opened == std::errc::not_a_directory || opened == std::errc::too_many_symbolic_link_levels) {
    file(relative);
    return Status::Ok();
  }
  if (opened) return Failed("openat", path, relative, opened.value());
  std::vector<FolderHandle::Entry> entries;
  if (std::error_code error = folder.List(&entries).code()) {
    return Failed("getdents", path, relative, error.value());
  }
  std::sort(entries.begin(), entries.end(), ByName);
  for (const FolderHandle::Entry& entry : entries) {
    Status listed = ListEntry(folder, entry.name, Below(relative, entry.name), file, path);
    if (!listed.ok()) return listed;
  }
  return Status::Ok();
}

}  // namespace

Status ListTree(const FolderHandle& parent, std::string_view name,
                const std::function<void(const std::string& relative)>& file,
                std::string_view path) {
  std::string stored;
  Status found = FindEntry(parent, name, &stored);
  if (found.IsNotFound()) return Status::Ok();
  if (!found.ok()) return Status::Error("openat", path, found.error_number());
  return ListEntry(parent, stored, "", file, path);
}

Status RemoveTree(FolderHandle& parent, std::string_view name,
                  const std::function<void(const std::string& relative)>& removed,
                  const std::function<void()>& each_entry, std::string_view path) {
  std::string stored;
  Status found = FindEntry(parent, name, &stored);
  if (found.IsNotFound()) return Status::Ok();
  if (!found.ok()) return Status::Error("openat", path, found.error_number());
  return RemoveEntry(parent, stored, "", removed, each_entry, path);
}

}  // namespace platform
