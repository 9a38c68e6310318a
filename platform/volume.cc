// SPDX-License-Identifier: Apache-2.0
#include "platform/volume.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>

#include "platform/drive_table.h"
#include "platform/host_files.h"
#include "platform/host_path.h"
#include "platform/io_counters.h"
#include "platform/lookup_cache.h"
#include "platform/mount_table.h"

namespace platform {
namespace {

using internal::Errno;

// True when `host_path` is a plain name in a folder the scope knows to hold
// no link on the way, and is no link itself.
bool IsPlainEntryOfRealFolder(const internal::LookupCache& cache, const std::string& host_path) {
  const std::size_t slash = host_path.rfind('/');
  if (slash == std::string::npos) return false;
  const std::string_view name = std::string_view(host_path).substr(slash + 1);
  if (name.empty() || name == "." || name == ".." ||
      !cache.IsKnownReal(host_path.substr(0, slash == 0 ? 1 : slash))) {
    return false;
  }
  struct stat st;
  internal::CountStat();
  return lstat(host_path.c_str(), &st) == 0 && !S_ISLNK(st.st_mode);
}

// The path `existing` (an existing host path) names with every link on the
// way followed, as realpath() gives it; false with errno set when that
// fails. A command asks this of every file it handles, and realpath() reads
// each component of the path as a link: within a lookup scope a folder known
// to hold no link on the way answers for every entry in it that is no link
// itself, at the cost of one lstat().
bool RealHostPath(const std::string& existing, std::string* real) {
  internal::LookupCache* cache = internal::ActiveLookupCache();
  if (cache != nullptr &&
      (cache->IsKnownReal(existing) || IsPlainEntryOfRealFolder(*cache, existing))) {
    cache->RememberReal(existing);
    *real = existing;
    return true;
  }
  char buffer[PATH_MAX];
  if (realpath(existing.c_str(), buffer) == nullptr) return false;
  *real = buffer;
  if (cache != nullptr && *real == existing) {
    // Every folder on the way holds no link either.
    for (std::size_t end = real->size(); end != 0 && end != std::string::npos;
         end = real->rfind('/', end - 1)) {
      cache->RememberReal(real->substr(0, end));
    }
    cache->RememberReal("/");
  }
  return true;
}

// "major:minor", as the device database and /dev/block name a device.
std::string DeviceNumber(const MountEntry& mount) {
  return std::to_string(mount.major) + ":" + std::to_string(mount.minor);
}

// The mount entry whose mount point is the longest folder prefix of `real`;
// of equal ones the last, which is the one mounted on top.
std::error_code FindMount(const std::string& real, MountEntry* found) {
  std::shared_ptr<const MountSnapshot> table;
  if (std::error_code error = CurrentMounts(&table)) return error;
  const MountEntry* best = nullptr;
  for (const MountEntry& mount : table->mounts) {
    if (!internal::IsInsideFolder(mount.mount_point, real)) continue;
    if (best != nullptr && mount.mount_point.size() < best->mount_point.size()) continue;
    best = &mount;
  }
  if (best == nullptr) return Errno(ENOENT);
  *found = *best;
  return {};
}

// The file system named in the device database for block device
// "major:minor" ("E:ID_FS_TYPE=exfat"), readable without privileges.
std::string DeviceDatabaseType(const std::string& device) {
  std::ifstream data("/run/udev/data/b" + device);
  std::string line;
  while (std::getline(data, line)) {
    constexpr std::string_view kKey = "E:ID_FS_TYPE=";
    if (line.compare(0, kKey.size(), kKey) == 0) return line.substr(kKey.size());
  }
  return {};
}

// The file system recognised from the boot sector of a block device, for the
// few kinds that FUSE drivers serve; empty when unreadable or unknown.
std::string BootSectorType(const std::string& device_path) {
  int fd = open(device_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return {};
  struct stat st;
  std::array<unsigned char, 512> sector{};
  bool ok = fstat(fd, &st) == 0 && S_ISBLK(st.st_mode) &&
            pread(fd, sector.data(), sector.size(), 0) == static_cast<ssize_t>(sector.size());
  close(fd);
  if (!ok) return {};
  auto at = [&](std::size_t offset, std::string_view text) {
    return std::memcmp(sector.data() + offset, text.data(), text.size()) == 0;
  };
  if (at(3, "EXFAT   ")) return "exfat";
  if (at(3, "NTFS    ")) return "ntfs";
  bool signature = sector[510] == 0x55 && sector[511] == 0xAA;
  if (signature && (at(54, "FAT12   ") || at(54, "FAT16   ") || at(54, "FAT     ") ||
                    at(82, "FAT32   "))) {
    return "vfat";
  }
  return {};
}

// The file system behind a FUSE mount: the driver's name when it tells, else
// what the device holds.
std::string FuseFileSystem(const MountEntry& mount) {
  std::string_view type = mount.fs_type;
  std::size_t dot = type.find('.');
  if (dot != std::string_view::npos) {
    std::string_view subtype = type.substr(dot + 1);
    if (subtype == "fusefat") return "vfat";
    if (subtype == "exfat-fuse") return "exfat";
    if (IsFatFamily(subtype)) return std::string(subtype);
  }
  if (type.substr(0, 7) != "fuseblk") return mount.fs_type;
  const std::string device = DeviceNumber(mount);
  std::string database = DeviceDatabaseType(device);
  if (!database.empty()) return database;
  std::string sector = BootSectorType(mount.source);
  if (sector.empty()) sector = BootSectorType("/dev/block/" + device);
  return sector.empty() ? mount.fs_type : sector;
}

}  // namespace

bool IsFatFamily(std::string_view fs_type) {
  static constexpr std::string_view kFat[] = {
      "vfat", "msdos", "fat", "exfat", "fusefat", "exfat-fuse", "umsdos", "uvfat",
  };
  for (std::string_view name : kFat) {
    if (fs_type == name) return true;
  }
  return false;
}

Status GetHostVolumeInfo(std::string_view host_path, VolumeInfo* info) {
  if (host_path.empty() || host_path[0] != '/') return Status::Error("volume", host_path, EINVAL);
  // A path that does not exist (yet) lies on the volume of the folder it
  // would be made in.
  std::string existing;
  if (std::error_code error = internal::NearestExisting(host_path, &existing)) {
    return Status::FromErrorCode("stat", host_path, error);
  }
  std::string real;
  if (!RealHostPath(existing, &real)) return Status::FromErrno("realpath", existing);
  MountEntry mount;
  if (std::error_code error = FindMount(real, &mount))
    return Status::FromErrorCode("mount table", real, error);
  info->mount_point = mount.mount_point;
  info->mount_type = mount.fs_type;
  bool fuse = mount.fs_type.compare(0, 4, "fuse") == 0;
  info->fs_type = fuse ? FuseFileSystem(mount) : mount.fs_type;
  info->keeps_access_rights = !IsFatFamily(info->fs_type);
  return {};
}

Status GetVolumeInfo(std::string_view system_path, VolumeInfo* info) {
  std::string host;
  if (!ToHostPath(system_path, &host)) return Status::Error("volume", system_path, EINVAL);
  return GetHostVolumeInfo(host, info);
}

bool IsOnRemovableDrive(std::string_view system_path) {
  std::string host;
  if (!ToHostPath(system_path, &host)) return false;
  std::optional<Drive> drive = DriveTable::Instance().DriveForHostPath(host);
  return drive && drive->kind == DriveKind::kRemovable;
}

}  // namespace platform
