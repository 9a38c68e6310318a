// SPDX-License-Identifier: Apache-2.0
#include "platform/drive_table.h"

#include "platform/drive_settings.h"
#include "platform/mount_table.h"

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>

namespace platform {

namespace {

// ReadSmallFile() stops at this size, so lines beyond it have no effect.
constexpr std::size_t kMaxConfigBytes = 64 * 1024;

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r')) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

char UpperLetter(char letter) {
  if (letter >= 'a' && letter <= 'z') return static_cast<char>(letter - 'a' + 'A');
  return letter;
}

bool IsDriveLetter(char letter) { return letter >= 'C' && letter <= 'Z'; }

// Host roots are compared with mount points as plain strings, so both must have one spelling:
// "/media/card//" becomes "/media/card". A lone "/" is kept.
std::string StripTrailingSlashes(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return std::string(path);
}

std::string ReadSmallFile(const std::string& path, std::size_t limit) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return {};
  // Read in blocks up to the limit: a buffer of the whole limit filled in
  // advance would cost every start of the program the touching of megabytes.
  std::string text;
  char block[16384];
  while (text.size() < limit && file) {
    const std::size_t want = std::min(sizeof block, limit - text.size());
    file.read(block, static_cast<std::streamsize>(want));
    text.append(block, static_cast<std::size_t>(file.gcount()));
  }
  return text;
}

// mountinfo writes space, tab, newline and backslash in paths as \ooo.
std::string UnescapeOctal(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 3 < text.size()) {
      bool octal = true;
      int value = 0;
      for (std::size_t k = 1; k <= 3; ++k) {
        char c = text[i + k];
        if (c < '0' || c > '7') octal = false;
        value = value * 8 + (c - '0');
      }
      // "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a space. A value such as "\777" (511) does not fit a
      // byte, so its backslash is copied as it stands.
      if (octal && value < 256) {
        out += static_cast<char>(value);
        i += 3;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// udev writes unsafe bytes of labels in /dev/disk/by-label as \xHH.
std::string UnescapeHex(std::string_view text) {
  auto hex = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // "\x20" gives 2 * 16 + 0 = 32, a space; a backslash without x and two hex digits after it is
    // copied unchanged.
    if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' && hex(text[i + 2]) >= 0 &&
        hex(text[i + 3]) >= 0) {
      out += static_cast<char>(hex(text[i + 2]) * 16 + hex(text[i + 3]));
      i += 3;
      continue;
    }
    out += text[i];
  }
  return out;
}

std::string RealPath(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  if (real == nullptr) return {};
  std::string result(real);
  free(real);
  return result;
}

// A memory card, USB stick or card reader: the device sits on a hot-plug bus
// or says it is removable. Built-in eMMC storage shares the MMC bus with SD
// slots but is the machine's own disk, so it does not count.
bool IsRemovableDevice(unsigned major, unsigned minor) {
  char link[64];
  std::snprintf(link, sizeof(link), "/sys/dev/block/%u:%u", major, minor);
  std::string device = RealPath(link);
  if (device.empty()) return false;
  std::string disk = device;
  struct stat st;
  // Only a partition has a "partition" file, while the "removable" and "device/type" files belong
  // to the whole disk. For a device path ending in "/sdb/sdb1" the disk is therefore the parent
  // folder, ending in "/sdb".
  if (stat((device + "/partition").c_str(), &st) == 0) disk = device.substr(0, device.rfind('/'));
  // This test must come before the bus test: the path of built-in eMMC storage also runs through
  // an MMC host node, which IsHotPlugSysfsPath() accepts.
  if (Trim(ReadSmallFile(disk + "/device/type", 16)) == "MMC") return false;
  if (Trim(ReadSmallFile(disk + "/removable", 4)) == "1") return true;
  return IsHotPlugSysfsPath(device);
}

// The names of the links udev keeps in `folder` ("/dev/disk/by-label"), by
// the device number they point to, with udev's escapes undone.
std::map<dev_t, std::string> DeviceLinks(const std::string& folder) {
  std::map<dev_t, std::string> links;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return links;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat st;
    // stat() follows the link, so st_rdev is the number of the device itself; a dangling link is
    // skipped.
    if (stat((folder + "/" + name).c_str(), &st) == 0 && S_ISBLK(st.st_mode)) {
      links[st.st_rdev] = UnescapeHex(name);
    }
  }
  closedir(dir);
  return links;
}

std::vector<Drive> ReadMountedDrives(const std::map<std::string, char>& remembered) {
  std::shared_ptr<const MountSnapshot> table;
  // Without a readable mount table an empty one is used, and DrivesFromMounts() then returns just
  // drive C.
  if (CurrentMounts(&table)) table = std::make_shared<MountSnapshot>();
  const std::map<dev_t, std::string> labels = DeviceLinks("/dev/disk/by-label");
  const std::map<dev_t, std::string> uuids = DeviceLinks("/dev/disk/by-uuid");
  auto facts_of = [&](const MountEntry& mount) {
    VolumeFacts facts;
    const dev_t device = makedev(mount.major, mount.minor);
    if (auto label = labels.find(device); label != labels.end()) facts.label = label->second;
    // The UUID is preferred as the id because two cards may well carry the same label. A volume
    // with neither gets no id, so its letter is not remembered.
    if (auto uuid = uuids.find(device); uuid != uuids.end()) {
      facts.volume_id = "UUID=" + uuid->second;
    } else if (!facts.label.empty()) {
      facts.volume_id = "LABEL=" + facts.label;
    }
    facts.removable = mount.mount_point != "/" && IsRemovableDevice(mount.major, mount.minor);
    return facts;
  };
  return DrivesFromMounts(table->mounts, facts_of, remembered);
}

// Configured card drives show the label of the volume mounted at their
// folder, as detected ones do.
void LabelMountedCards(std::vector<Drive>* drives) {
  std::shared_ptr<const MountSnapshot> table;
  if (CurrentMounts(&table)) return;
  std::map<dev_t, std::string> labels;
  bool labels_read = false;
  for (Drive& drive : *drives) {
    if (!drive.must_be_mounted || !drive.label.empty()) continue;
    const MountEntry* found = nullptr;
    for (const MountEntry& mount : table->mounts) {
      if (mount.mount_point == drive.host_root) found = &mount;  // the last is on top
    }
    // Major number 0 means a filesystem without a block device, for which udev has no label link.
    if (found == nullptr || found->major == 0) continue;
    if (!labels_read) labels = DeviceLinks("/dev/disk/by-label");
    labels_read = true;
    if (auto label = labels.find(makedev(found->major, found->minor)); label != labels.end()) {
      drive.label = label->second;
    }
  }
}

// The last entry put for a letter wins, so the order of the calls decides precedence, both between
// lines of a configuration and between the sources joined in Rebuild().
void PutByLetter(std::vector<Drive>* drives, const Drive& drive) {
  for (Drive& existing : *drives) {
    if (existing.letter == drive.letter) {
      existing = drive;
      return;
    }
  }
  drives->push_back(drive);
}

// The byte after the root must be a slash or the end: "/media/card" holds "/media/card/a" but not
// "/media/card2".
bool IsFolderPrefix(std::string_view root, std::string_view path) {
  if (root == "/") return !path.empty() && path[0] == '/';
  return path.size() >= root.size() && path.substr(0, root.size()) == root &&
         (path.size() == root.size() || path[root.size()] == '/');
}

}  // namespace

// Lines that do not parse are skipped without an error. For "e: removable /home/me/card/" the
// letter becomes E, the first blank after the colon part ends the kind, and the rest is the
// folder, stored as "/home/me/card". Since only the first blank splits, the folder may contain
// spaces.
std::vector<Drive> ParseDriveConfig(std::string_view text) {
  std::vector<Drive> drives;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = Trim(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.empty() || line[0] == '#') continue;
    if (line.size() < 2 || line[1] != ':') continue;
    Drive drive;
    drive.letter = UpperLetter(line[0]);
    if (!IsDriveLetter(drive.letter)) continue;
    line = Trim(line.substr(2));
    std::size_t space = line.find_first_of(" \t");
    if (space == std::string_view::npos) continue;
    std::string_view kind = line.substr(0, space);
    if (kind == "fixed") {
      drive.kind = DriveKind::kFixed;
    } else if (kind == "removable") {
      drive.kind = DriveKind::kRemovable;
      // A removable entry counts only while something is mounted at its folder; IsDriveReady()
      // checks that at each use.
      drive.must_be_mounted = true;
    } else {
      continue;
    }
    std::string_view folder = Trim(line.substr(space));
    if (folder.empty() || folder[0] != '/') continue;
    drive.host_root = StripTrailingSlashes(folder);
    PutByLetter(&drives, drive);
  }
  return drives;
}

// A relative XDG_CONFIG_HOME is ignored in favour of HOME. The result is empty when HOME is not
// absolute either, and Refresh() then reads no file.
std::string DriveConfigPath() {
  const char* config = getenv("XDG_CONFIG_HOME");
  std::string folder;
  if (config != nullptr && config[0] == '/') {
    folder = config;
  } else {
    const char* home = getenv("HOME");
    if (home == nullptr || home[0] != '/') return {};
    folder = std::string(home) + "/.config";
  }
  return folder + "/layoutdesk/drives.conf";
}

std::vector<MountEntry> ParseMountInfo(std::string_view text) {
  std::vector<MountEntry> mounts;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // id parent major:minor root mount-point options [optional...] - type source super-options
    std::vector<std::string_view> fields;
    while (!line.empty()) {
      std::size_t space = line.find(' ');
      if (space != 0) fields.push_back(line.substr(0, space));
      line = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
    }
    // The number of optional fields varies, so the type and source are found from the dash, not
    // from the start. In "40 25 8:17 / /media/card rw - vfat /dev/sdb1" the dash is field 6, the
    // earliest place allowed, and two fields must follow it.
    auto dash = std::find(fields.begin(), fields.end(), std::string_view("-"));
    if (fields.size() < 6 || dash == fields.end() || dash - fields.begin() < 6 ||
        fields.end() - dash < 3) {
      continue;
    }
    MountEntry mount;
    unsigned major = 0, minor = 0;
    char tail = 0;
    std::string numbers(fields[2]);
    // The %c matches only if something follows the second number, so a result of exactly 2 means
    // that the whole field was "major:minor".
    if (std::sscanf(numbers.c_str(), "%u:%u%c", &major, &minor, &tail) != 2) continue;
    mount.major = major;
    mount.minor = minor;
    mount.root = UnescapeOctal(fields[3]);
    mount.mount_point = UnescapeOctal(fields[4]);
    mount.fs_type = std::string(dash[1]);
    mount.source = UnescapeOctal(dash[2]);
    mounts.push_back(std::move(mount));
  }
  return mounts;
}

// Works on its arguments alone: facts_of supplies what has to be asked of the system. C is always
// the root folder; removable volumes get D to Z, and a mount that is not removable gets no letter.
std::vector<Drive> DrivesFromMounts(const std::vector<MountEntry>& mounts,
                                    const std::function<VolumeFacts(const MountEntry&)>& facts_of,
                                    const std::map<std::string, char>& remembered) {
  Drive root;
  root.letter = 'C';
  root.host_root = "/";
  root.kind = DriveKind::kFixed;
  struct Volume {
    const MountEntry* mount;
    VolumeFacts facts;
  };
  std::vector<Volume> removable;
  for (const MountEntry& mount : mounts) {
    if (mount.mount_point == "/") {
      // The last mount on "/" is the one in force.
      root.fs_type = mount.fs_type;
      root.label = mount.major != 0 ? facts_of(mount).label : std::string();
      continue;
    }
    // A bind mount of a folder inside a volume is not the volume itself.
    if (mount.major == 0 || mount.root != "/" || mount.mount_point.empty() ||
        mount.mount_point[0] != '/') {
      continue;
    }
    VolumeFacts facts = facts_of(mount);
    if (facts.removable) removable.push_back({&mount, std::move(facts)});
  }
  // Sorting by mount point makes the letters of new volumes independent of the order in which they
  // were mounted.
  std::stable_sort(removable.begin(), removable.end(), [](const Volume& a, const Volume& b) {
    return a.mount->mount_point < b.mount->mount_point;
  });
  std::vector<std::pair<unsigned, unsigned>> seen;
  std::vector<Volume> volumes;
  for (Volume& volume : removable) {
    std::pair<unsigned, unsigned> device(volume.mount->major, volume.mount->minor);
    // A device mounted in several places gets one letter, for the mount point that sorts first.
    if (std::find(seen.begin(), seen.end(), device) != seen.end()) continue;
    seen.push_back(device);
    volumes.push_back(std::move(volume));
  }

  // First the letters volumes had before, then the free ones in order.
  std::vector<char> letters(volumes.size(), 0);
  bool taken['Z' + 1] = {};
  taken[static_cast<unsigned char>('C')] = true;
  // Remembered letters are handed out in a pass of their own. If a new card sorts first and a
  // second card had D before, the second keeps D and the new one gets E; a single pass would have
  // given D to the new card. When two volumes remember the same letter, the first in order keeps
  // it.
  for (std::size_t i = 0; i < volumes.size(); ++i) {
    auto known = volumes[i].facts.volume_id.empty() ? remembered.end()
                                                    : remembered.find(volumes[i].facts.volume_id);
    if (known == remembered.end()) continue;
    const char letter = UpperLetter(known->second);
    if (letter < 'D' || letter > 'Z' || taken[static_cast<unsigned char>(letter)]) continue;
    letters[i] = letter;
    taken[static_cast<unsigned char>(letter)] = true;
  }
  char next = 'D';
  for (char& letter : letters) {
    if (letter != 0) continue;
    while (next <= 'Z' && taken[static_cast<unsigned char>(next)]) ++next;
    // D to Z are 23 letters; volumes beyond that keep 0 and are left out of the result below.
    if (next > 'Z') break;
    letter = next;
    taken[static_cast<unsigned char>(next)] = true;
  }

  std::vector<Drive> drives = {root};
  for (std::size_t i = 0; i < volumes.size(); ++i) {
    if (letters[i] == 0) continue;
    Drive drive;
    drive.letter = letters[i];
    drive.host_root = StripTrailingSlashes(volumes[i].mount->mount_point);
    drive.kind = DriveKind::kRemovable;
    drive.label = volumes[i].facts.label;
    drive.fs_type = volumes[i].mount->fs_type;
    drive.volume_id = volumes[i].facts.volume_id;
    drive.must_be_mounted = true;
    drives.push_back(drive);
  }
  std::sort(drives.begin(), drives.end(),
            [](const Drive& a, const Drive& b) { return a.letter < b.letter; });
  return drives;
}

// Looks at each component of the path, so a device is found to be hot-plug by any bus node above
// it. "usb2" leaves "2" and counts, "mmc_host" leaves "_host" and counts, but "mmcblk0" leaves
// "blk0" and does not.
bool IsHotPlugSysfsPath(std::string_view sysfs_device_path) {
  static constexpr std::string_view kBuses[] = {"usb", "mmc", "memstick", "ieee1394", "fw"};
  std::string_view rest = sysfs_device_path;
  while (!rest.empty()) {
    std::size_t slash = rest.find('/');
    std::string_view name = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    for (std::string_view bus : kBuses) {
      if (name.substr(0, bus.size()) != bus) continue;
      // A bus node is the bus name and its number ("usb2", "mmc0", "fw1"),
      // or a name below it ("mmc0:0001", "mmc_host"); "fwnode" or "usbmisc"
      // style names of other classes do not count.
      std::string_view after = name.substr(bus.size());
      if (after.empty() || (after[0] >= '0' && after[0] <= '9') || after == "_host") return true;
    }
  }
  return false;
}

// The table is built at the first call, and its constructor runs Refresh(), so callers find it
// filled.
DriveTable& DriveTable::Instance() {
  static DriveTable table;
  return table;
}

DriveTable::DriveTable() { Refresh(); }

// The stored letters must be loaded before the mounts are read, because ReadMountedDrives()
// assigns letters from them. Entries made through SetUserEntry() are not touched and are put on
// top again by Rebuild().
void DriveTable::Refresh() {
  // What this run assigned wins over the store, which may not be writable.
  for (const auto& [id, letter] : StoredVolumeLetters()) letters_.emplace(id, letter);
  mounted_ = ReadMountedDrives(letters_);
  std::map<std::string, char> assigned;
  for (const Drive& drive : mounted_) {
    if (drive.volume_id.empty()) continue;
    assigned[drive.volume_id] = drive.letter;
  }
  bool changed = false;
  // Only a new volume, or one whose remembered letter was already taken, counts as a change, so a
  // refresh with the same cards does not write to the store.
  for (const auto& [id, letter] : assigned) {
    auto known = letters_.find(id);
    if (known != letters_.end() && known->second == letter) continue;
    letters_[id] = letter;
    changed = true;
  }
  if (changed) (void)StoreVolumeLetters(assigned);  // unsaved, a letter lasts for this run
  std::string config = DriveConfigPath();
  configured_ = config.empty() ? std::vector<Drive>() : ParseDriveConfig(ReadSmallFile(config, kMaxConfigBytes));
  // Entries in the settings store come after the file's, so they win.
  for (const Drive& drive : StoredDriveEntries()) configured_.push_back(drive);
  LabelMountedCards(&configured_);
  Rebuild();
}

// Puts the sources together in rising precedence: detected mounts, then configured entries, then
// those of SetUserEntry(). It must run after each change to one of them, since lookups read only
// drives_.
void DriveTable::Rebuild() {
  drives_ = mounted_;
  for (const Drive& drive : configured_) PutByLetter(&drives_, drive);
  for (const Drive& drive : user_) PutByLetter(&drives_, drive);
  std::sort(drives_.begin(), drives_.end(),
            [](const Drive& a, const Drive& b) { return a.letter < b.letter; });
}

// The entry is kept in memory only and hides a detected or configured drive of the same letter.
// Clearing must_be_mounted makes it ready at once, even if its folder is no mount point.
bool DriveTable::SetUserEntry(const Drive& drive) {
  Drive entry = drive;
  entry.letter = UpperLetter(entry.letter);
  if (!IsDriveLetter(entry.letter) || entry.host_root.empty() || entry.host_root[0] != '/') return false;
  entry.host_root = StripTrailingSlashes(entry.host_root);
  entry.must_be_mounted = false;
  PutByLetter(&user_, entry);
  Rebuild();
  return true;
}

// A detected or configured drive that the entry was hiding appears again after the rebuild.
void DriveTable::RemoveUserEntry(char letter) {
  letter = UpperLetter(letter);
  user_.erase(std::remove_if(user_.begin(), user_.end(),
                             [letter](const Drive& drive) { return drive.letter == letter; }),
              user_.end());
  Rebuild();
}

std::vector<Drive> DriveTable::Drives() const { return drives_; }

std::optional<Drive> DriveTable::Find(char letter) const {
  if (const Drive* drive = Entry(letter)) return *drive;
  return std::nullopt;
}

// The pointer leads into drives_ and is valid only until the next Rebuild(); Find() hands out a
// copy instead.
const Drive* DriveTable::Entry(char letter) const {
  letter = UpperLetter(letter);
  for (const Drive& drive : drives_) {
    if (drive.letter == letter) return &drive;
  }
  return nullptr;
}

// The longest matching root wins, and the first letter among equal ones. A card that is not
// mounted is passed over, so "/media/card/a" then belongs to C with root "/". The readiness test
// comes last because it consults the mount table.
std::optional<Drive> DriveTable::DriveForHostPath(std::string_view host_path) const {
  const Drive* best = nullptr;
  for (const Drive& drive : drives_) {
    if (!IsFolderPrefix(drive.host_root, host_path)) continue;
    if (best != nullptr && drive.host_root.size() <= best->host_root.size()) continue;
    if (!IsDriveReady(drive)) continue;
    best = &drive;
  }
  if (best == nullptr) return std::nullopt;
  return *best;
}

// Compares the text exactly, so `host_root` must have no trailing slash, and it does not ask
// whether the drive is ready.
std::optional<Drive> DriveTable::DriveWithRoot(std::string_view host_root) const {
  for (const Drive& drive : drives_) {
    if (drive.host_root == host_root) return drive;
  }
  return std::nullopt;
}

// When the mount table cannot be read, a drive that must be mounted counts as not ready.
bool IsDriveReady(const Drive& drive) {
  if (!drive.must_be_mounted) return true;
  std::shared_ptr<const MountSnapshot> table;
  if (CurrentMounts(&table)) return false;
  if (table->IsMountPoint(drive.host_root)) return true;
  // A root named through a link is mounted where the link leads.
  char real[PATH_MAX];
  return realpath(drive.host_root.c_str(), real) != nullptr && real != drive.host_root &&
         table->IsMountPoint(real);
}

}  // namespace platform
