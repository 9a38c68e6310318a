// The drive table: which host folder stands behind each drive letter.
//
// Inside the system every path starts with a drive letter. C: is the host root
// "/" (a fixed disk); mounted removable volumes (memory cards, USB sticks, card
// readers) take free letters from D: on in a stable order; A: and B: are never
// used. User entries (from the user's configuration, or set by tests) add or
// replace letters, so a plain folder can act as a memory card.
#ifndef LAYOUTDESK_PLATFORM_DRIVE_TABLE_H_
#define LAYOUTDESK_PLATFORM_DRIVE_TABLE_H_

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
};

class DriveTable {
 public:
  // The process-wide table. Built on first use from the host's mounts and the
  // user's entries; not thread-safe (the system has one thread).
  static DriveTable& Instance();

  // Reads the host's mounts and the user's configured entries again.
  void Refresh();

  // Adds `drive` as a user entry, replacing whatever held its letter. The entry
  // lasts until removed or until the process ends; it is not saved.
  void SetUserEntry(const Drive& drive);

  // Removes the user entry for `letter`, if any; a mount it hid shows again.
  void RemoveUserEntry(char letter);

  // All drives, sorted by letter.
  std::vector<Drive> Drives() const;

  // The drive for `letter` (either case), or nothing.
  std::optional<Drive> Find(char letter) const;

  // The drive whose host root is the longest folder prefix of the absolute
  // host path `host_path`, or nothing.
  std::optional<Drive> DriveForHostPath(std::string_view host_path) const;

 private:
  DriveTable();
  std::vector<Drive> mounted_;
  std::vector<Drive> user_;
};

}  // namespace platform

#endif  // LAYOUTDESK_PLATFORM_DRIVE_TABLE_H_
