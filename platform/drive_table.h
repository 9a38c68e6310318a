// SPDX-License-Identifier: Apache-2.0
// The drive table: which host folder stands behind each drive letter.
//
// Inside the system every path starts with a drive letter. C: is the host root
// "/" (a fixed disk); mounted removable volumes (memory cards, USB sticks, card
// readers) take letters from D: on: each the letter it had last time when that
// is free (volumes are known by file-system UUID, else by label; the letters
// are kept in the settings store, drive_settings.h), the others the first free
// letters in mount-point order, so that a second stick does not move a stored
// card to another letter. A: and B: are never used. Entries from the user's
// drive configuration, and user entries set at run time (tests use these to
// make a temporary folder act as a memory card), replace whatever held their
// letter.
//
// A removable drive of the mounts or of the configuration is ready only while
// its folder is the mount point of a volume: the folder an unmounted card
// leaves behind lies on the system disk, and a copy "to the card" would fill
// that. Paths on a drive that is not ready resolve to nothing (host_path.h),
// as on a card reader with no card in it. User entries are ready by the
// caller's word.
//
// The drive configuration is the text file $XDG_CONFIG_HOME/layoutdesk/drives.conf
// (~/.config when XDG_CONFIG_HOME is unset): one entry a line,
//   LETTER: KIND HOST-FOLDER
// e.g. "M: removable /home/me/card copy", where KIND is "fixed" or
// "removable" and the host folder (absolute) runs to the end of the line. A
// removable entry should name the folder where the card is mounted: a plain
// folder is a drive that is never ready.
// Lines starting with '#' and blank lines are ignored, so are malformed ones;
// a later line for a letter replaces an earlier one. Entries kept in the
// per-user settings store (drive_settings.h) come after the file's lines.
#ifndef LAYOUTDESK_PLATFORM_DRIVE_TABLE_H_
#define LAYOUTDESK_PLATFORM_DRIVE_TABLE_H_

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class DriveKind { kFixed, kRemovable };

struct Drive {
  char letter = 'C';        // upper case, 'C' to 'Z'
  std::string host_root;    // absolute host folder, no trailing slash except "/"
  DriveKind kind = DriveKind::kFixed;
  std::string label;        // volume label in UTF-8, may be empty
  std::string fs_type;      // host file system type ("ext4", "vfat", ...), may be empty
  std::string volume_id;    // "UUID=..." or "LABEL=..." of a mounted volume, else empty
  bool must_be_mounted = false;  // ready only while host_root is a mount point
};

// What the host tells of a mounted volume.
struct VolumeFacts {
  bool removable = false;
  std::string label;      // UTF-8, may be empty
  std::string volume_id;  // as Drive::volume_id
};

// One line of /proc/self/mountinfo, with the escapes of its paths undone.
struct MountEntry {
  unsigned major = 0;
  unsigned minor = 0;
  std::string root;         // the folder of the file system mounted here
  std::string mount_point;
  std::string fs_type;
  std::string source;
};

class DriveTable {
 public:
  // The process-wide table. Built on first use from the host's mounts and the
  // user's entries; not thread-safe (the system has one thread).
  static DriveTable& Instance();

  // Reads the host's mounts and the user's drive configuration again, and
  // remembers the letters the removable volumes got. Entries set with
  // SetUserEntry stay.
  void Refresh();

  // Adds `drive` as a user entry, replacing whatever held its letter. The entry
  // lasts until removed or until the process ends; it is not saved. Returns
  // false, changing nothing, when the letter is not C to Z (either case) or
  // the host root is not absolute. A trailing slash of the root is dropped.
  bool SetUserEntry(const Drive& drive);

  // Removes the user entry for `letter`, if any; a mount it hid shows again.
  void RemoveUserEntry(char letter);

  // All drives, ready or not (IsDriveReady), sorted by letter.
  std::vector<Drive> Drives() const;

  // The drive for `letter` (either case), ready or not, or nothing.
  std::optional<Drive> Find(char letter) const;

  // The same drive without a copy, or null; the pointer is valid until the
  // table next changes (Refresh, SetUserEntry, RemoveUserEntry).
  const Drive* Entry(char letter) const;

  // The drive whose host root is the longest folder prefix of the absolute
  // host path `host_path` (the lowest letter when several share that root),
  // or nothing; drives that are not ready do not count.
  std::optional<Drive> DriveForHostPath(std::string_view host_path) const;

  // The drive whose host root is `host_root` (absolute, no trailing slash),
  // ready or not; the lowest letter when several share it.
  std::optional<Drive> DriveWithRoot(std::string_view host_root) const;

 private:
  DriveTable();
  void Rebuild();

  std::vector<Drive> mounted_;     // C: and the removable volumes
  std::vector<Drive> configured_;  // from the drive configuration
  std::vector<Drive> user_;        // set at run time
  std::vector<Drive> drives_;      // the three merged, sorted by letter
  std::map<std::string, char> letters_;  // volume id -> the letter it had last
};

// True unless `drive` must be mounted (Drive::must_be_mounted) and its host
// root is not the mount point of a volume in the mount table now. Costs one
// poll() while the table is unchanged.
bool IsDriveReady(const Drive& drive);

// The entries of drive configuration text (format above).
std::vector<Drive> ParseDriveConfig(std::string_view text);

// The host path of the drive configuration file; empty when neither
// XDG_CONFIG_HOME nor HOME gives one.
std::string DriveConfigPath();

// The entries of mountinfo text; malformed lines are skipped.
std::vector<MountEntry> ParseMountInfo(std::string_view text);

// The drives that `mounts` give: C: for "/", then each removable volume
// (`facts_of`), mounted at its own root (not a bind mount of a folder inside
// it), once per device at its first mount point in byte order. A volume whose
// id `remembered` maps to a letter D: to Z: gets that letter, unless a volume
// earlier in mount-point order claims it too; the others take the free letters
// from D: in mount-point order. Volumes beyond Z: get no drive.
std::vector<Drive> DrivesFromMounts(const std::vector<MountEntry>& mounts,
                                    const std::function<VolumeFacts(const MountEntry&)>& facts_of,
                                    const std::map<std::string, char>& remembered);

// True when the host path `sysfs_device_path` (a resolved /sys/devices/...
// path of a block device) runs through a hot-plug bus: USB, MMC/SD, the
// kernel's memstick card bus or IEEE 1394.
bool IsHotPlugSysfsPath(std::string_view sysfs_device_path);

}  // namespace platform

#endif  // LAYOUTDESK_PLATFORM_DRIVE_TABLE_H_
