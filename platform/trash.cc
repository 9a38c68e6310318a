// SPDX-License-Identifier: Apache-2.0
#include "platform/trash.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <memory>
#include <random>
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

// Undoes EncodePath; false for a "%" not followed by two hex digits.
bool DecodePath(std::string_view text, std::string* path) {
  auto hex = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  path->clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      *path += text[i];
      continue;
    }
    if (i + 2 >= text.size() || hex(text[i + 1]) < 0 || hex(text[i + 2]) < 0) return false;
    *path += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
    i += 2;
  }
  return true;
}

std::string ReadAllAt(int folder, const char* name) {
  OwnedFd fd(openat(folder, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  std::string text;
  if (!fd.valid()) return text;
  char buffer[4096];
  for (ssize_t n; (n = read(fd.get(), buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(n));
  return text;
}

// The text of the info file of the entry that was at the absolute host path
// `original`, deleted at `date`, in `trash`.
std::string InfoText(const TrashFolder& trash, std::string_view original, const std::string& date) {
  std::string_view shown = original;
  if (!trash.top.empty()) shown.remove_prefix(trash.top == "/" ? 1 : trash.top.size() + 1);
  return "[Trash Info]\nPath=" + EncodePath(shown) + "\nDeletionDate=" + date + "\n";
}

// A deletion under way in one trash keeps a batch file in the trash's "info"
// folder, locked while its process runs: a "date" line, then a line
// "NAME ORIGINAL" (both encoded as info paths are) for every name it is about
// to reserve, written before the info file, so that a run killed anywhere
// leaves nothing that no batch names. The name does not end in ".trashinfo":
// trash tools pass it over.
constexpr std::string_view kBatchPrefix = ".ld-deleting-";

// One trash in use by a deletion, with its batch.
struct TrashInUse {
  TrashFolder folder;
  OwnedFd batch;
  std::string batch_name;
  std::string date;
};

// Puts back, from `trash`, what the batch text `text` names: each entry that
// arrived goes back to its original place (where that place is free; else
// it stays in the trash with its info file), and the info file of each entry
// goes, where it is this batch's own (its text is the one the batch wrote).
void PutBackBatch(const TrashFolder& trash, std::string_view text) {
  std::string date;
  std::size_t line_end;
  for (; !text.empty();
       text.remove_prefix(line_end == std::string_view::npos ? text.size() : line_end + 1)) {
    line_end = text.find('\n');
    std::string_view line = text.substr(0, line_end);
    if (line.substr(0, 5) == "date ") {
      date = std::string(line.substr(5));
      continue;
    }
    std::size_t space = line.find(' ');
    std::string name, original;
    if (date.empty() || space == std::string_view::npos ||
        !DecodePath(line.substr(0, space), &name) ||
        !DecodePath(line.substr(space + 1), &original) || name.empty() ||
        name.find('/') != std::string::npos || original.size() < 2 || original[0] != '/') {
      continue;
    }
    std::string info_name = name + std::string(kInfoSuffix);
    std::string info = ReadAllAt(trash.info.get(), info_name.c_str());
    std::string own = InfoText(trash, original, date);
    struct stat st;
    bool arrived = fstatat(trash.files.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (!arrived && errno != ENOENT) continue;
    // An entry arrives only after its info file is written whole; one that
    // never arrived may have an info file cut short by the kill.
    if (arrived ? info != own : own.compare(0, info.size(), info) != 0) continue;
    if (arrived) {
      std::size_t slash = original.find_last_of('/');
      std::string folder = slash == 0 ? std::string("/") : original.substr(0, slash);
      OwnedFd holder(open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
      if (!holder.valid() || RenameNoReplace(trash.files.get(), name.c_str(), holder.get(),
                                             original.c_str() + slash + 1)) {
        continue;  // a trashed entry with its record, as the trash keeps any other
      }
      internal::NoteCreated(original);
    }
    unlinkat(trash.info.get(), info_name.c_str(), 0);
  }
}

// Puts back what the batches of killed deletions in `trash` name, and drops
// those batches. A batch whose process still runs is locked and stays.
void RecoverBatches(const TrashFolder& trash) {
  int listing = openat(trash.info.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return;
  DIR* dir = fdopendir(listing);  // owns the descriptor from here
  if (dir == nullptr) {
    close(listing);
    return;
  }
  std::vector<std::string> batches;
  while (struct dirent* entry = readdir(dir)) {
    if (std::string_view(entry->d_name).substr(0, kBatchPrefix.size()) == kBatchPrefix) {
      batches.emplace_back(entry->d_name);
    }
  }
  closedir(dir);
  for (const std::string& name : batches) {
    OwnedFd batch(openat(trash.info.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!batch.valid() || flock(batch.get(), LOCK_EX | LOCK_NB) != 0) continue;
    PutBackBatch(trash, ReadAllAt(trash.info.get(), name.c_str()));
    unlinkat(trash.info.get(), name.c_str(), 0);
  }
}

// Starts the batch of `trash` (see kBatchPrefix).
std::error_code StartBatch(TrashInUse* trash) {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = std::string(kBatchPrefix) + std::to_string(random() % 1000000000u);
    OwnedFd fd(openat(trash->folder.info.get(), name.c_str(),
                      O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.valid()) {
      if (errno == EEXIST) continue;
      return Errno(errno);
    }
    if (flock(fd.get(), LOCK_EX) != 0 || WriteAll(fd.get(), "date " + trash->date + "\n")) {
      std::error_code error = Errno(errno);
      unlinkat(trash->folder.info.get(), name.c_str(), 0);
      return error;
    }
    trash->batch = std::move(fd);
    trash->batch_name = std::move(name);
    return {};
  }
  return Errno(EEXIST);
}

// Ends the batch of `trash`: with `put_back`, first puts back all it moved.
void EndBatch(TrashInUse* trash, bool put_back) {
  if (!trash->batch.valid()) return;
  if (put_back)
    PutBackBatch(trash->folder, ReadAllAt(trash->folder.info.get(), trash->batch_name.c_str()));
  unlinkat(trash->folder.info.get(), trash->batch_name.c_str(), 0);
  trash->batch = OwnedFd();
}

struct Item {
  std::string original;  // real folder + "/" + name
  std::string real_folder;
  std::string name;
  OwnedFd folder;             // the folder holding the entry
  std::string trash_key;
};

std::error_code MoveInto(const Item& item, TrashInUse& trash) {
  long limit = fpathconf(trash.folder.info.get(), _PC_NAME_MAX);
  if (limit <= static_cast<long>(kInfoSuffix.size()) + 8) limit = NAME_MAX;
  std::size_t max_bytes = static_cast<std::size_t>(limit) - kInfoSuffix.size();
  std::string contents = InfoText(trash.folder, item.original, trash.date);
  for (int attempt = 1; attempt <= 10000; ++attempt) {
    std::string name = TrashName(item.name, attempt, max_bytes);
    std::string info_name = name + std::string(kInfoSuffix);
    if (std::error_code error = WriteAll(
            trash.batch.get(), EncodePath(name) + " " + EncodePath(item.original) + "\n")) {
      return error;
    }
    // The info file comes first and exclusively: it reserves the name, and a
    // trashed entry never exists without the record of where it came from.
    int fd = openat(trash.folder.info.get(), info_name.c_str(),
                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return Errno(errno);
    }
    std::error_code error = WriteAll(fd, contents);
    if (!error && fsync(fd) != 0) error = Errno(errno);
    if (close(fd) != 0 && !error) error = Errno(errno);
    if (!error) {
      error = RenameNoReplace(item.folder.get(), item.name.c_str(), trash.folder.files.get(),
                              name.c_str());
      if (!error) return {};
    }
    unlinkat(trash.folder.info.get(), info_name.c_str(), 0);
    if (error.value() != EEXIST) return error;
  }
  return Errno(EEXIST);
}

// The trash for an entry on the device `device` in the real folder `real`:
// the home trash on its own device, else the trash at the top of the
// volume. `*key` names it among the trashes of one deletion; `*trash` is
// opened (made where missing) unless `open_trashes` has it already.
std::error_code FindTrash(const std::string& home_trash, dev_t home_device, dev_t device,
                          const std::string& real,
                          const std::map<std::string, std::unique_ptr<TrashInUse>>& open_trashes,
                          std::string* key, TrashFolder* trash) {
  if (device == home_device) {
    *key = home_trash;
    return open_trashes.count(*key) ? std::error_code() : OpenHomeTrash(home_trash, trash);
  }
  VolumeInfo volume;
  if (std::error_code error = GetHostVolumeInfo(real, &volume).code()) return error;
  *key = volume.mount_point;
  return open_trashes.count(*key) ? std::error_code() : OpenVolumeTrash(volume, trash);
}

// MoveHostPathsToTrash, naming the entry at fault as `shown[i]` for
// `host_paths[i]`.
Status TrashEntries(const std::vector<std::string>& host_paths,
                    const std::vector<std::string>& shown) {
  // Forgotten first: some items may move before a failure, and forgetting
  // one that stays costs only a lookup.
  for (const std::string& path : host_paths) internal::NoteRemoved(path);
  std::string home_trash;
  if (std::error_code error = HomeTrashPath(&home_trash)) {
    return Status::FromErrorCode("trash", shown.empty() ? "" : shown.front(), error);
  }
  dev_t home_device = NearestDevice(home_trash);
  std::map<std::string, std::unique_ptr<TrashInUse>> trashes;
  std::string date = LocalTimeNow();

  // Everything is checked and every trash made (and what killed runs left in
  // it put back) before the first entry moves.
  std::vector<Item> items;
  std::vector<std::size_t> item_index;  // of each item in host_paths
  std::map<std::string, std::string> real_folders;  // folder as given -> realpath()
  for (std::size_t index = 0; index < host_paths.size(); ++index) {
    const std::string& path = host_paths[index];
    auto fail = [&](const char* call, std::error_code error) {
      return Status::FromErrorCode(call, shown[index], error);
    };
    std::string_view trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.remove_suffix(1);
    std::size_t slash = trimmed.find_last_of('/');
    if (trimmed.empty() || trimmed[0] != '/' || trimmed == "/") return fail("trash", Errno(EINVAL));
    Item item;
    item.name = std::string(trimmed.substr(slash + 1));
    if (item.name == "." || item.name == "..") return fail("trash", Errno(EINVAL));
    std::string folder(trimmed.substr(0, slash == 0 ? 1 : slash));
    // The layouts of one deletion stand in a few folders: each is resolved
    // once, not once for every entry in it (nothing moves before the last
    // check).
    auto known = real_folders.find(folder);
    if (known == real_folders.end()) {
      char resolved[PATH_MAX];
      if (realpath(folder.c_str(), resolved) == nullptr)
        return fail("realpath", internal::LastErrno());
      known = real_folders.emplace(folder, resolved).first;
    }
    const char* real = known->second.c_str();
    item.original = (std::strcmp(real, "/") == 0 ? std::string() : std::string(real)) + "/" + item.name;
    bool covered = false;
    for (const Item& earlier : items) covered = covered || internal::IsInsideFolder(earlier.original, item.original);
    if (covered) continue;
    struct stat holder;
    if (stat(real, &holder) != 0) return fail("stat", internal::LastErrno());
    item.real_folder = real;
    auto trash = std::make_unique<TrashInUse>();
    if (std::error_code error = FindTrash(home_trash, home_device, holder.st_dev, item.real_folder,
                                          trashes, &item.trash_key, &trash->folder)) {
      return fail("trash", error);
    }
    if (!trashes.count(item.trash_key)) {
      RecoverBatches(trash->folder);
      trash->date = date;
      trashes[item.trash_key] = std::move(trash);
    }
    struct stat entry;
    if (lstat(item.original.c_str(), &entry) != 0) return fail("lstat", internal::LastErrno());
    if (entry.st_dev != holder.st_dev)
      return fail("rename", Errno(EBUSY));  // a mount point cannot move
    // The fusefat driver renames a folder as an empty one: trashing it
    // would lose what it holds.
    if (S_ISDIR(entry.st_mode) && item.trash_key != home_trash) {
      VolumeInfo volume;
      if (GetHostVolumeInfo(real, &volume).ok() && volume.mount_type == "fuse.fusefat") {
        return fail("rename", Errno(ENOTSUP));
      }
    }
    item.folder = OwnedFd(open(real, O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (item.folder.get() < 0) return fail("open", internal::LastErrno());
    items.push_back(std::move(item));
    item_index.push_back(index);
  }

  Status failed;
  for (std::size_t i = 0; i < items.size() && failed.ok(); ++i) {
    const Item& item = items[i];
    TrashInUse* trash = trashes[item.trash_key].get();
    std::error_code error;
    if (!trash->batch.valid()) error = StartBatch(trash);
    if (!error) error = MoveInto(item, *trash);
    if (error.value() == EXDEV && item.trash_key == home_trash) {
      // Same device but another mount of it (a bind mount): the entry's own
      // mount has its trash at its top.
      VolumeInfo volume;
      auto own = std::make_unique<TrashInUse>();
      own->date = date;
      error = GetHostVolumeInfo(item.real_folder, &volume).code();
      if (!error) error = OpenVolumeTrash(volume, &own->folder);
      if (!error) {
        std::unique_ptr<TrashInUse>& slot = trashes["\n" + volume.mount_point];
        if (!slot) {
          RecoverBatches(own->folder);
          slot = std::move(own);
        }
        if (!slot->batch.valid()) error = StartBatch(slot.get());
        if (!error) error = MoveInto(item, *slot);
      }
    }
    if (error) failed = Status::FromErrorCode("rename", shown[item_index[i]], error);
  }
  // All or nothing: after a failure what already went comes back.
  for (auto& [key, trash] : trashes) EndBatch(trash.get(), /*put_back=*/!failed.ok());
  return failed;
}

}  // namespace

Status MoveHostPathsToTrash(const std::vector<std::string>& host_paths) {
  return TrashEntries(host_paths, host_paths);
}

Status MoveToTrash(const std::vector<std::string>& system_paths) {
  std::vector<std::string> host_paths;
  for (const std::string& path : system_paths) {
    std::string host;
    if (!ToHostPath(path, &host)) return Status::Error("trash", path, EINVAL);
    host_paths.push_back(std::move(host));
  }
  return TrashEntries(host_paths, system_paths);
}

void PutBackInterruptedDeletions(std::string_view system_folder) {
  std::string host, home_trash;
  if (!ToHostPath(system_folder, &host) || HomeTrashPath(&home_trash)) return;
  struct stat folder;
  if (stat(host.c_str(), &folder) != 0) return;
  // Only a trash that is there: looking must not make one.
  TrashFolder trash;
  if (folder.st_dev == NearestDevice(home_trash)) {
    OwnedFd base(open(home_trash.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!base.valid()) return;
    trash.files =
        OwnedFd(openat(base.get(), "files", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    trash.info =
        OwnedFd(openat(base.get(), "info", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (trash.files.valid() && trash.info.valid()) RecoverBatches(trash);
    return;
  }
  VolumeInfo volume;
  if (!GetHostVolumeInfo(host, &volume).ok()) return;
  std::string uid = std::to_string(geteuid());
  for (std::string base_path :
       {volume.mount_point + "/.Trash/" + uid, volume.mount_point + "/.Trash-" + uid}) {
    OwnedFd base(open(base_path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!base.valid()) continue;
    trash.top = volume.mount_point;
    trash.files =
        OwnedFd(openat(base.get(), "files", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    trash.info =
        OwnedFd(openat(base.get(), "info", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (trash.files.valid() && trash.info.valid()) RecoverBatches(trash);
  }
}

}  // namespace platform
