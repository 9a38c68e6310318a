// SPDX-License-Identifier: Apache-2.0
#include "platform/registry_store.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

#include "platform/host_files.h"
#include "platform/xdg_dirs.h"

namespace platform {
namespace {

constexpr std::string_view kFolder = "/layoutdesk";
constexpr std::string_view kUserFile = "/user.reg";
constexpr std::string_view kMachineFile = "/machine.reg";
constexpr int kMaxDamagedCopies = 10;

using internal::LastErrno;
using internal::OwnedFd;
using internal::RenameNoReplace;

// Closes a descriptor when it goes out of scope.
// Reads the whole regular file `path` into `*text`. ENOENT when it is
// missing; bad_message when it is not a regular file or too large.
std::error_code ReadStoreFile(const std::string& path, std::string* text) {
  text->clear();
  OwnedFd file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));  // a FIFO must not block
  if (file.get() < 0) return LastErrno();
  struct stat info;
  if (fstat(file.get(), &info) != 0) return LastErrno();
  if (!S_ISREG(info.st_mode)) return std::make_error_code(std::errc::bad_message);
  char buffer[65536];
  while (true) {
    ssize_t got = read(file.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return LastErrno();
    if (got == 0) return std::error_code();
    if (text->size() + static_cast<std::size_t>(got) > kMaxRegistryFileBytes) {
      text->clear();
      return std::make_error_code(std::errc::bad_message);
    }
    text->append(buffer, static_cast<std::size_t>(got));
  }
}

// Reads and parses the store file; a missing file is an empty hive.
std::error_code LoadFile(const std::string& path, RegistryRoot root, RegistryHive* hive) {
  *hive = RegistryHive();
  std::string text;
  std::error_code error = ReadStoreFile(path, &text);
  if (error == std::errc::no_such_file_or_directory) return std::error_code();
  if (error) return error;
  if (!RegistryHive::Parse(text, RegistryRootName(root), hive)) {
    return std::make_error_code(std::errc::bad_message);
  }
  return std::error_code();
}

// Creates `folder` and its missing parents (mode 0700).
std::error_code MakeFolders(const std::string& folder) {
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    std::string part = folder.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return LastErrno();
    if (slash == std::string::npos) break;
  }
  struct stat info;
  if (stat(folder.c_str(), &info) != 0) return LastErrno();
  return S_ISDIR(info.st_mode) ? std::error_code() : std::make_error_code(std::errc::not_a_directory);
}

// Keeps a damaged store file under a name of its own.
std::error_code MoveDamagedAside(const std::string& path) {
  for (int i = 0; i < kMaxDamagedCopies; ++i) {
    std::string copy = path + ".damaged";
    if (i > 0) copy += "." + std::to_string(i);
    std::error_code error = RenameNoReplace(path, copy);
    if (error != std::errc::file_exists) return error;
  }
  return std::make_error_code(std::errc::file_exists);
}

void SyncFolder(const std::string& folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// Writes `text` to a new file beside `path`, flushes it and renames it over
// `path`. On failure `path` is untouched and the new file removed.
std::error_code ReplaceFile(const std::string& path, std::string_view text) {
  std::string folder = path.substr(0, path.rfind('/'));
  std::string temp = folder + "/.new-" + path.substr(path.rfind('/') + 1) + ".XXXXXX";
  OwnedFd file(mkostemp(temp.data(), O_CLOEXEC));
  if (file.get() < 0) return LastErrno();
  std::error_code error;
  for (std::size_t done = 0; done < text.size() && !error;) {
    ssize_t wrote = write(file.get(), text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) {
      error = LastErrno();
    } else {
      done += static_cast<std::size_t>(wrote);
    }
  }
  if (!error && fsync(file.get()) != 0) error = LastErrno();
  std::error_code close_error = file.Close();
  if (!error) error = close_error;
  if (!error && rename(temp.c_str(), path.c_str()) != 0) error = LastErrno();
  if (error) {
    unlink(temp.c_str());
    return error;
  }
  SyncFolder(folder);
  return std::error_code();
}

bool Exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

}  // namespace

const char* RegistryRootName(RegistryRoot root) {
  return root == RegistryRoot::kCurrentUser ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE";
}

std::string RegistryFilePath(RegistryRoot root) {
  if (root == RegistryRoot::kCurrentUser) {
    std::string home = ConfigHome();
    if (home.empty()) return home;
    return home + std::string(kFolder) + std::string(kUserFile);
  }
  std::vector<std::string> folders = ConfigDirs();
  for (const std::string& folder : folders) {
    std::string path = folder + std::string(kFolder) + std::string(kMachineFile);
    if (Exists(path)) return path;
  }
  return folders.front() + std::string(kFolder) + std::string(kMachineFile);
}

std::error_code LoadRegistry(RegistryRoot root, RegistryHive* hive) {
  std::string path = RegistryFilePath(root);
  if (path.empty()) {
    *hive = RegistryHive();
    return std::error_code();
  }
  std::error_code error = LoadFile(path, root, hive);
  if (error) *hive = RegistryHive();
  return error;
}

std::error_code UpdateRegistry(RegistryRoot root, const std::function<bool(RegistryHive&)>& change) {
  if (root != RegistryRoot::kCurrentUser) return std::make_error_code(std::errc::permission_denied);
  std::string path = RegistryFilePath(root);
  if (path.empty()) return std::make_error_code(std::errc::no_such_file_or_directory);
  // A store file that is a symbolic link (kept with other dot files) is
  // written where the link points, so that the link stays.
  if (char* resolved = realpath(path.c_str(), nullptr)) {
    path = resolved;
    free(resolved);
  }
  if (std::error_code error = MakeFolders(path.substr(0, path.rfind('/')))) return error;

  std::string lock_path = path + ".lock";
  OwnedFd lock(open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (lock.get() < 0) return LastErrno();
  while (flock(lock.get(), LOCK_EX) != 0) {
    if (errno != EINTR) return LastErrno();
  }

  RegistryHive hive;
  std::error_code error = LoadFile(path, root, &hive);
  if (error == std::errc::bad_message) {
    if ((error = MoveDamagedAside(path))) return error;
    hive = RegistryHive();
  } else if (error) {
    return error;
  }
  if (!change(hive)) return std::error_code();
  return ReplaceFile(path, hive.Serialize(RegistryRootName(root)));
}

}  // namespace platform
