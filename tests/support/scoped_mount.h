// SPDX-License-Identifier: Apache-2.0
// A small volume mounted for one test: tmpfs, or an ext4, FAT or exFAT image.
//
// Memory cards are separate volumes with their own file system; tests that
// need one mount it here. Mounting needs root and, for the images, the
// formatting tools and FUSE drivers; when something is missing the mount is
// not made and why_not() says why, for the test to skip with that reason.
#ifndef LAYOUTDESK_TESTS_SUPPORT_SCOPED_MOUNT_H_
#define LAYOUTDESK_TESTS_SUPPORT_SCOPED_MOUNT_H_

#include <cstdint>
#include <filesystem>
#include <string>

namespace testing_support {

class ScopedMount {
 public:
  enum class Kind {
    kTmpfs,      // kernel tmpfs
    kExt4,       // loop-mounted ext4 image
    kFatFuse,    // FAT image through the fusefat driver ("fuse.fusefat")
    kExfatFuse,  // exFAT image on a loop device through exfat-fuse ("fuseblk")
  };

  // Mounts a new, empty volume of `kind` and about `size_bytes` at
  // `mount_point` (created when missing). Image files go beside it.
  ScopedMount(Kind kind, const std::filesystem::path& mount_point, std::uint64_t size_bytes);
  ~ScopedMount();
  ScopedMount(const ScopedMount&) = delete;
  ScopedMount& operator=(const ScopedMount&) = delete;

  bool ok() const { return mounted_; }

  // Unmounts the volume now, as when a card is pulled (lazily when busy),
  // leaving the bare mount-point folder; the destructor then does not.
  void Unmount();
  // Why the volume could not be mounted; empty when it was.
  const std::string& why_not() const { return why_not_; }

  static const char* KindName(Kind kind);

 private:
  bool Run(const std::string& command);

  std::filesystem::path mount_point_;
  std::string loop_device_;
  bool mounted_ = false;
  std::string why_not_;
};

}  // namespace testing_support

#endif  // LAYOUTDESK_TESTS_SUPPORT_SCOPED_MOUNT_H_
