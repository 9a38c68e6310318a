// SPDX-License-Identifier: Apache-2.0
#include "tests/support/scoped_mount.h"

#include <stdio.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstring>

namespace testing_support {
namespace {

// Makes a volume by calling mount directly for tmpfs, or by running shell tools that size an image
// file, format it and mount it. The constructor does not report failure by throwing: it records a
// reason and returns early, leaving mounted_ false. The object therefore still gets destroyed
// normally, and the destructor clears up whatever a half-finished attempt left, such as an
// attached loop device or an image.
std::string Quoted(const std::filesystem::path& path) {
  std::string out = "'";
  // A single quote cannot be escaped inside single quotes, so it closes the string, adds an
  // escaped quote and reopens: it's becomes 'it'\''s'.
  for (char c : path.string()) out += (c == '\'') ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

bool HaveTool(const char* tool) {
  return system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace

const char* ScopedMount::KindName(Kind kind) {
  switch (kind) {
    case Kind::kTmpfs: return "tmpfs";
    case Kind::kExt4: return "ext4";
    case Kind::kFatFuse: return "fusefat";
    case Kind::kExfatFuse: return "exfat-fuse";
  }
  return "?";
}

bool ScopedMount::Run(const std::string& command) {
  return system((command + " >/dev/null 2>&1").c_str()) == 0;
}

ScopedMount::ScopedMount(Kind kind, const std::filesystem::path& mount_point,
                         std::uint64_t size_bytes)
    : mount_point_(mount_point) {
  if (geteuid() != 0) {
    why_not_ = "mounting a test volume needs root";
    return;
  }
  std::error_code ignored;
  std::filesystem::create_directories(mount_point, ignored);
  std::filesystem::path image = mount_point.string() + ".img";
  std::string size = std::to_string(size_bytes);
  switch (kind) {
    case Kind::kTmpfs: {
      // Without the mode, the root of a tmpfs would be writable by everyone (1777).
      std::string options = "size=" + size + ",mode=0755";
      if (mount("tmpfs", mount_point.c_str(), "tmpfs", 0, options.c_str()) != 0) {
        why_not_ = std::string("cannot mount tmpfs: ") + strerror(errno);
        return;
      }
      break;
    }
    case Kind::kExt4:
      if (!HaveTool("mkfs.ext4")) {
        why_not_ = "mkfs.ext4 (e2fsprogs) is not installed";
        return;
      }
      // The image is a plain file, not a block device, so -F keeps mkfs.ext4 from stopping to ask.
      if (!Run("truncate -s " + size + " " + Quoted(image) + " && mkfs.ext4 -q -F " + Quoted(image)) ||
          !Run("mount -o loop " + Quoted(image) + " " + Quoted(mount_point))) {
        why_not_ = "cannot make or loop-mount an ext4 image (no loop devices?)";
        return;
      }
      break;
    case Kind::kFatFuse:
      if (!HaveTool("mkfs.vfat") || !HaveTool("fusefat")) {
        why_not_ = "mkfs.vfat (dosfstools) or fusefat is not installed";
        return;
      }
      if (access("/dev/fuse", R_OK | W_OK) != 0 ||
          !Run("truncate -s " + size + " " + Quoted(image) + " && mkfs.vfat " + Quoted(image)) ||
          !Run("fusefat -o rw+ " + Quoted(image) + " " + Quoted(mount_point))) {
        why_not_ = "cannot mount a FAT image through fusefat (no /dev/fuse?)";
        return;
      }
      break;
    case Kind::kExfatFuse: {
      if (!HaveTool("mkfs.exfat") || !HaveTool("mount.exfat-fuse") || !HaveTool("losetup")) {
        why_not_ = "mkfs.exfat (exfatprogs), exfat-fuse or losetup is not installed";
        return;
      }
      if (!Run("truncate -s " + size + " " + Quoted(image) + " && mkfs.exfat " + Quoted(image))) {
        why_not_ = "cannot make an exFAT image";
        return;
      }
      // Attaches the image to the first free loop device and prints that device's name, which is
      // needed both for mounting and for detaching later.
      FILE* pipe = popen(("losetup -f --show " + Quoted(image) + " 2>/dev/null").c_str(), "r");
      char device[256] = {};
      if (pipe != nullptr) {
        if (fgets(device, sizeof device, pipe) == nullptr) device[0] = '\0';
        pclose(pipe);
      }
      // Stored before the mount is tried, so the destructor can detach the device even if mounting
      // fails. The newline fgets keeps must go, or it would split the mount command in two.
      loop_device_ = device;
      while (!loop_device_.empty() && loop_device_.back() == '\n') loop_device_.pop_back();
      if (loop_device_.empty() ||
          !Run("mount.exfat-fuse " + loop_device_ + " " + Quoted(mount_point))) {
        why_not_ = "cannot mount an exFAT image through exfat-fuse (no loop device or /dev/fuse?)";
        return;
      }
      break;
    }
  }
  mounted_ = true;
}

void ScopedMount::Unmount() {
  // Makes a second call harmless, such as the destructor's after an explicit Unmount.
  if (!mounted_) return;
  // Lazily when busy, so a failing test cannot leave the mount behind.
  if (umount2(mount_point_.c_str(), 0) != 0) umount2(mount_point_.c_str(), MNT_DETACH);
  mounted_ = false;
}

ScopedMount::~ScopedMount() {
  // Goes from the top layer down: the volume, then the loop device under it, then the image behind
  // that.
  Unmount();
  if (!loop_device_.empty()) Run("losetup -d " + loop_device_);
  std::error_code ignored;
  std::filesystem::remove(mount_point_.string() + ".img", ignored);
}

}  // namespace testing_support
