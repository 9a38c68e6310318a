#include "platform/trash.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <memory>
#include <string_view>

#include "platform/host_files.h"
#include "platform/host_path.h"
#include "platform/lookup_cache.h"
#include "platform/volume.h"

namespace platform {
namespace {

constexpr std::string_view kInfoSuffix = ".trashinfo";

using internal::Errno;
using internal::RenameNoReplace;
using internal::OwnedFd;

// One trash: the descriptors of its "files" and "info" folders.
struct TrashFolder {
  OwnedFd files;
  OwnedFd info;
  std::string top;  // volume top the info paths are relative to; empty: absolute paths
};

// Opens folder `name` in `parent`, making it (private) when missing. Never
// goes through a symbolic link; with `check_owner`, refuses a folder that
// belongs to someone else, who could read or plant what we trash.
std::error_code OpenOrMakeFolder(int parent, const char* name, bool check_owner, OwnedFd* out) {
  if (mkdirat(parent, name, 0700) != 0 && errno != EEXIST) return Errno(errno);
  OwnedFd folder(openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (folder.get() < 0) return Errno(errno);
  if (check_owner) {
    struct stat st;
    if (fstat(folder.get(), &st) != 0) return Errno(errno);
    if (st.st_uid != geteuid()) return Errno(EPERM);
  }
  *out = std::move(folder);
  return {};
}

std::error_code OpenTrash(int parent, const char* name, bool check_owner, TrashFolder* trash) {
  OwnedFd base;
  if (std::error_code error = OpenOrMakeFolder(parent, name, check_owner, &base)) return error;
  if (std::error_code error = OpenOrMakeFolder(base.get(), "files", check_owner, &trash->files)) {
    return error;
  }
  return OpenOrMakeFolder(base.get(), "info", check_owner, &trash->info);
}

std::error_code HomeTrashPath(std::string* path) {
  const char* data = getenv("XDG_DATA_HOME");
  if (data != nullptr && data[0] == '/') {
    *path = std::string(data) + "/Trash";
    return {};
  }
  std::string home;
  const char* env_home = getenv("HOME");
  if (env_home != nullptr && env_home[0] == '/') {
    home = env_home;
  } else {
    struct passwd entry, *found = nullptr;
    char buffer[4096];
    if (getpwuid_r(geteuid(), &entry, buffer, sizeof buffer, &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr || found->pw_dir[0] != '/') {
      return Errno(ENOENT);
    }
    home = found->pw_dir;
  }
  *path = home + "/.local/share/Trash";
  return {};
}

// The device of `path`, or of its nearest existing ancestor.
dev_t NearestDevice(const std::string& path) {
  std::string existing;
  struct stat st;
  if (internal::NearestExisting(path, &existing) || stat(existing.c_str(), &st) != 0) return 0;
  return st.st_dev;
}

// Makes every missing folder of the absolute `path` (private, as the trash
// and the data folder above it are the user's own) and opens the last.
std::error_code MakeFolders(const std::string& path, OwnedFd* out) {
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    std::string prefix = path.substr(0, slash);
    if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return Errno(errno);
    if (slash == std::string::npos) break;
  }
  OwnedFd folder(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() < 0) return Errno(errno);
  *out = std::move(folder);
  return {};
}

std::error_code OpenHomeTrash(const std::string& path, TrashFolder* trash) {
  std::size_t slash = path.find_last_of('/');
  OwnedFd data;
  if (std::error_code error = MakeFolders(path.substr(0, slash == 0 ? 1 : slash), &data)) {
    return error;
  }
  return OpenTrash(data.get(), path.c_str() + slash + 1, /*check_owner=*/false, trash);
}

std::error_code OpenVolumeTrash(const VolumeInfo& volume, TrashFolder* trash) {
  OwnedFd top(open(volume.mount_point.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (top.get() < 0) return Errno(errno);
  bool check_owner = volume.keeps_access_rights;
  std::string uid = std::to_string(geteuid());
  trash->top = volume.mount_point;
  // A shared ".Trash" is trusted only as a real folder with the sticky bit;
  // otherwise another user could take or swap what is put there.
  struct stat st;
  if (fstatat(top.get(), ".Trash", &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode) &&
      (st.st_mode & S_ISVTX) != 0) {
    OwnedFd shared(openat(top.get(), ".Trash", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (shared.get() >= 0 && !OpenTrash(shared.get(), uid.c_str(), check_owner, trash)) return {};
  }
  return OpenTrash(top.get(), (".Trash-" + uid).c_str(), check_owner, trash);
}

// Percent-encodes everything but unreserved characters and "/".
std::string EncodePath(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                 c == '-' || c == '_' || c == '.' || c == '~' || c == '/';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string LocalTimeNow() {
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  char text[32];
  strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return text;
}

// The name of try `attempt` (from 1) for `name` in a trash whose names hold
// at most `max_bytes` bytes: the name itself, then with "_2", "_3" ... before
// its extension, the base cut (at a character boundary) where it is too long.
std::string TrashName(std::string_view name, int attempt, std::size_t max_bytes) {
  std::string suffix = attempt == 1 ? "" : "_" + std::to_string(attempt);
  std::size_t dot = name.find_last_of('.');
  std::string_view extension;
  if (dot != std::string_view::npos && dot > 0 && name.size() - dot <= 32) extension = name.substr(dot);
  if (extension.size() + suffix.size() + 1 > max_bytes) extension = {};
  std::string_view base = name.substr(0, name.size() - extension.size());
  std::size_t room = max_bytes > suffix.size() + extension.size()
                         ? max_bytes - suffix.size() - extension.size()
                         : 1;
  if (base.size() > room) {
    std::size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80) --cut;
    base = base.substr(0, cut == 0 ? room : cut);
  }
  return std::string(base) + suffix + std::string(extension);
}

std::error_code WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t done = write(fd, text.data(), text.size());
    if (done < 0) {
      if (errno == EINTR) continue;
      return Errno(errno);
    }
    text.remove_prefix(static_cast<std::size_t>(done));
  }
  return {};
}

struct Item {
  std::string original;  // real folder + "/" + name
  std::string real_folder;
  std::string name;
  OwnedFd folder;             // the folder holding the entry
  std::string trash_key;
};

std::error_code MoveInto(const Item& item, TrashFolder& trash) {
  long limit = fpathconf(trash.info.get(), _PC_NAME_MAX);
  if (limit <= static_cast<long>(kInfoSuffix.size()) + 8) limit = NAME_MAX;
  std::size_t max_bytes = static_cast<std::size_t>(limit) - kInfoSuffix.size();
  std::string_view shown = item.original;
  if (!trash.top.empty()) {
    shown.remove_prefix(trash.top == "/" ? 1 : trash.top.size() + 1);
  }
  std::string contents = "[Trash Info]\nPath=" + EncodePath(shown) +
                         "\nDeletionDate=" + LocalTimeNow() + "\n";
  for (int attempt = 1; attempt <= 10000; ++attempt) {
    std::string name = TrashName(item.name, attempt, max_bytes);
    std::string info_name = name + std::string(kInfoSuffix);
    // The info file comes first and exclusively: it reserves the name, and a
    // trashed entry never exists without the record of where it came from.
    int fd = openat(trash.info.get(), info_name.c_str(),
                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return Errno(errno);
    }
    std::error_code error = WriteAll(fd, contents);
    if (!error && fsync(fd) != 0) error = Errno(errno);
    if (close(fd) != 0 && !error) error = Errno(errno);
    if (!error) {
      error = RenameNoReplace(item.folder.get(), item.name.c_str(), trash.files.get(), name.c_str());
      if (!error) return {};
    }
    unlinkat(trash.info.get(), info_name.c_str(), 0);
    if (error.value() != EEXIST) return error;
  }
  return Errno(EEXIST);
}

}  // namespace

std::error_code MoveHostPathsToTrash(const std::vector<std::string>& host_paths) {
  // Forgotten first: some items may move before a failure, and forgetting
  // one that stays costs only a lookup.
  for (const std::string& path : host_paths) internal::NoteRemoved(path);
  std::string home_trash;
  if (std::error_code error = HomeTrashPath(&home_trash)) return error;
  dev_t home_device = NearestDevice(home_trash);
  std::map<std::string, std::unique_ptr<TrashFolder>> trashes;

  // Everything is checked and every trash made before the first entry moves.
  std::vector<Item> items;
  for (const std::string& path : host_paths) {
    std::string_view trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.remove_suffix(1);
    std::size_t slash = trimmed.find_last_of('/');
    if (trimmed.empty() || trimmed[0] != '/' || trimmed == "/") return Errno(EINVAL);
    Item item;
    item.name = std::string(trimmed.substr(slash + 1));
    if (item.name == "." || item.name == "..") return Errno(EINVAL);
    std::string folder(trimmed.substr(0, slash == 0 ? 1 : slash));
    char real[PATH_MAX];
    if (realpath(folder.c_str(), real) == nullptr) return Errno(errno);
    item.original = (std::strcmp(real, "/") == 0 ? std::string() : std::string(real)) + "/" + item.name;
    bool covered = false;
    for (const Item& earlier : items) covered = covered || internal::IsInsideFolder(earlier.original, item.original);
    if (covered) continue;
    struct stat entry, holder;
    if (lstat(item.original.c_str(), &entry) != 0) return Errno(errno);
    if (stat(real, &holder) != 0) return Errno(errno);
    if (entry.st_dev != holder.st_dev) return Errno(EBUSY);  // a mount point cannot move
    item.real_folder = real;
    item.folder = OwnedFd(open(real, O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (item.folder.get() < 0) return Errno(errno);

    auto trash = std::make_unique<TrashFolder>();
    if (entry.st_dev == home_device) {
      item.trash_key = home_trash;
      if (!trashes.count(item.trash_key)) {
        if (std::error_code error = OpenHomeTrash(home_trash, trash.get())) return error;
      }
    } else {
      VolumeInfo volume;
      if (std::error_code error = GetHostVolumeInfo(real, &volume)) return error;
      // The fusefat driver renames a folder as an empty one: trashing it
      // would lose what it holds.
      if (S_ISDIR(entry.st_mode) && volume.mount_type == "fuse.fusefat") return Errno(ENOTSUP);
      item.trash_key = volume.mount_point;
      if (!trashes.count(item.trash_key)) {
        if (std::error_code error = OpenVolumeTrash(volume, trash.get())) return error;
      }
    }
    if (!trashes.count(item.trash_key)) trashes[item.trash_key] = std::move(trash);
    items.push_back(std::move(item));
  }

  for (const Item& item : items) {
    std::error_code error = MoveInto(item, *trashes[item.trash_key]);
    if (error.value() == EXDEV && item.trash_key == home_trash) {
      // Same device but another mount of it (a bind mount): the entry's own
      // mount has its trash at its top.
      VolumeInfo volume;
      TrashFolder trash;
      error = GetHostVolumeInfo(item.real_folder, &volume);
      if (!error) error = OpenVolumeTrash(volume, &trash);
      if (!error) error = MoveInto(item, trash);
    }
    if (error) return error;
  }
  return {};
}

std::error_code MoveToTrash(const std::vector<std::string>& system_paths) {
  std::vector<std::string> host_paths;
  for (const std::string& path : system_paths) {
    std::string host;
    if (!ToHostPath(path, &host)) return Errno(EINVAL);
    host_paths.push_back(std::move(host));
  }
  return MoveHostPathsToTrash(host_paths);
}

}  // namespace platform
