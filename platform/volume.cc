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
#include <sstream>
#include <vector>

#include "platform/host_path.h"

namespace platform {
namespace {

std::error_code Errno(int value) { return std::error_code(value, std::generic_category()); }

// The real path of `host_path`, or of its nearest existing ancestor when the
// path itself does not exist.
std::error_code NearestRealPath(std::string_view host_path, std::string* real) {
  std::string candidate(host_path);
  for (;;) {
    char buffer[PATH_MAX];
    if (realpath(candidate.c_str(), buffer) != nullptr) {
      *real = buffer;
      return {};
    }
    if (errno != ENOENT && errno != ENOTDIR) return Errno(errno);
    std::size_t slash = candidate.find_last_of('/');
    if (slash == std::string::npos) return Errno(ENOENT);
    candidate.erase(slash == 0 ? 1 : slash);
  }
}

// Undoes the octal escapes (\040 for a blank, ...) of the mount table.
std::string Unescape(std::string_view field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      const char* digits = field.data() + i + 1;
      if (digits[0] >= '0' && digits[0] <= '3' && digits[1] >= '0' && digits[1] <= '7' &&
          digits[2] >= '0' && digits[2] <= '7') {
        out += static_cast<char>((digits[0] - '0') * 64 + (digits[1] - '0') * 8 + (digits[2] - '0'));
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

bool MountContains(std::string_view mount_point, std::string_view path) {
  if (mount_point == "/") return true;
  if (path.size() < mount_point.size() || path.compare(0, mount_point.size(), mount_point) != 0) {
    return false;
  }
  return path.size() == mount_point.size() || path[mount_point.size()] == '/';
}

struct MountEntry {
  std::string mount_point;
  std::string type;
  std::string source;
  std::string device;  // "major:minor"
};

// The mount entry whose mount point is the longest folder prefix of `real`;
// of equal ones the last, which is the one mounted on top.
std::error_code FindMount(const std::string& real, MountEntry* found) {
  std::ifstream table("/proc/self/mountinfo");
  if (!table) return Errno(errno != 0 ? errno : ENOENT);
  bool any = false;
  std::string line;
  while (std::getline(table, line)) {
    // id parent major:minor root mount-point options [optional...] - type source super-options
    std::istringstream fields(line);
    std::string id, parent, device, root, mount_point, options;
    if (!(fields >> id >> parent >> device >> root >> mount_point >> options)) continue;
    std::string field;
    while (fields >> field && field != "-") {
    }
    std::string type, source;
    if (field != "-" || !(fields >> type >> source)) continue;
    std::string point = Unescape(mount_point);
    if (!MountContains(point, real)) continue;
    if (any && point.size() < found->mount_point.size()) continue;
    any = true;
    found->mount_point = point;
    found->type = type;
    found->source = Unescape(source);
    found->device = device;
  }
  return any ? std::error_code() : Errno(ENOENT);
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
  std::string_view type = mount.type;
  std::size_t dot = type.find('.');
  if (dot != std::string_view::npos) {
    std::string_view subtype = type.substr(dot + 1);
    if (subtype == "fusefat") return "vfat";
    if (subtype == "exfat-fuse") return "exfat";
    if (IsFatFamily(subtype)) return std::string(subtype);
  }
  if (type.substr(0, 7) != "fuseblk") return mount.type;
  std::string database = DeviceDatabaseType(mount.device);
  if (!database.empty()) return database;
  std::string sector = BootSectorType(mount.source);
  if (sector.empty()) sector = BootSectorType("/dev/block/" + mount.device);
  return sector.empty() ? mount.type : sector;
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

std::error_code GetHostVolumeInfo(std::string_view host_path, VolumeInfo* info) {
  if (host_path.empty() || host_path[0] != '/') return Errno(EINVAL);
  std::string real;
  if (std::error_code error = NearestRealPath(host_path, &real)) return error;
  MountEntry mount;
  if (std::error_code error = FindMount(real, &mount)) return error;
  info->mount_point = mount.mount_point;
  info->mount_type = mount.type;
  bool fuse = mount.type.compare(0, 4, "fuse") == 0;
  info->fs_type = fuse ? FuseFileSystem(mount) : mount.type;
  info->keeps_access_rights = !IsFatFamily(info->fs_type);
  return {};
}

std::error_code GetVolumeInfo(std::string_view system_path, VolumeInfo* info) {
  std::string host;
  if (!ToHostPath(system_path, &host)) return Errno(EINVAL);
  return GetHostVolumeInfo(host, info);
}

}  // namespace platform
