// SPDX-License-Identifier: Apache-2.0
#include "platform/drive_table.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <string>

#include "platform/file.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "tests/support/capability.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scoped_mount.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::Drive;
using platform::DriveKind;
using platform::DriveTable;
using testing_support::ScopedDrive;
using testing_support::ScopedEnv;
using testing_support::ScopedMount;
using testing_support::TempDir;

TEST(DriveTableTest, CIsTheHostRootAndNoDriveUsesAOrB) {
  DriveTable& table = DriveTable::Instance();
  std::optional<Drive> c = table.Find('c');
  ASSERT_TRUE(c);
  EXPECT_EQ(c->host_root, "/");
  EXPECT_EQ(c->kind, DriveKind::kFixed);
  char previous = 0;
  for (const Drive& drive : table.Drives()) {
    EXPECT_GE(drive.letter, 'C');
    EXPECT_LE(drive.letter, 'Z');
    EXPECT_GT(drive.letter, previous);  // sorted, one entry a letter
    previous = drive.letter;
  }
  // Each entry breaks one rule: B has an absolute root but a letter below C, Q a usable letter but
  // a relative root.
  Drive bad;
  bad.letter = 'B';
  bad.host_root = "/tmp";
  EXPECT_FALSE(table.SetUserEntry(bad));
  bad.letter = 'Q';
  bad.host_root = "relative/folder";
  EXPECT_FALSE(table.SetUserEntry(bad));
  EXPECT_FALSE(table.Find('B'));
}

TEST(DriveTableTest, AUserEntryActsAsAMemoryCardUntilRemoved) {
  TempDir dir;
  dir.Write("card/KDUDL/Layout.usd", "x");
  {
    // The empty last part gives the path a trailing slash, and the letter is lower case; the table
    // must still answer for Q and hold the root without the slash.
    ScopedDrive card('q', dir.host() / "card" / "");
    std::optional<Drive> q = DriveTable::Instance().Find('Q');
    ASSERT_TRUE(q);
    EXPECT_EQ(q->host_root, (dir.host() / "card").string());
    EXPECT_EQ(q->kind, DriveKind::kRemovable);
    EXPECT_EQ(q->label, "CARD");
    EXPECT_TRUE(platform::PathExists("Q:\\kdudl\\LAYOUT.USD"));
    std::string system;
    // C: covers this host path too, since its root is /. The drive with the deeper root has to
    // win, giving Q:\KDUDL and not a path on C:.
    ASSERT_TRUE(platform::ToSystemPath((dir.host() / "card/KDUDL").string(), &system));
    EXPECT_EQ(system, "Q:\\KDUDL");
    {
      // A second entry for the same letter hides the first: Q:\card exists only if the root is now
      // the parent folder. Leaving the block must bring back the outer entry, not merely drop the
      // inner one.
      ScopedDrive inner('Q', dir.host());
      EXPECT_TRUE(platform::PathExists("Q:\\card"));
    }
    EXPECT_TRUE(platform::PathExists("Q:\\KDUDL"));  // the outer entry is back
  }
  EXPECT_FALSE(platform::PathExists("Q:\\KDUDL"));
}

TEST(DriveTableTest, ConfigurationLinesParseOrAreSkipped) {
  const std::string text =
      "# my drives\n"
      "m: removable /home/me/card copy/\n"
      "N:\tfixed\t/srv/layouts\r\n"
      "\n"
      "O: removable relative/path\n"
      "P: floppy /mnt/p\n"
      "B: fixed /mnt/b\n"
      "Q:removable\n"
      "M: fixed /srv/again\n";
  std::vector<Drive> drives = platform::ParseDriveConfig(text);
  // Six of the nine lines give nothing: the comment, the blank line, O with a relative path, P
  // with an unknown kind, B with a letter below C and Q without a path. The two M lines merge into
  // one drive, which leaves M and N.
  ASSERT_EQ(drives.size(), 2u);
  EXPECT_EQ(drives[0].letter, 'M');
  EXPECT_EQ(drives[0].host_root, "/srv/again");  // the later line wins
  EXPECT_EQ(drives[0].kind, DriveKind::kFixed);
  EXPECT_EQ(drives[1].letter, 'N');
  EXPECT_EQ(drives[1].host_root, "/srv/layouts");
  // The later M line hid this one above, so it is parsed alone: the space inside the path stays,
  // the slash at its end goes.
  EXPECT_EQ(platform::ParseDriveConfig("m: removable /home/me/card copy/")[0].host_root,
            "/home/me/card copy");
}

TEST(DriveTableTest, RefreshReadsTheConfigurationFile) {
  TempDir dir;
  dir.Write("config/layoutdesk/drives.conf", "P: fixed " + (dir.host() / "stick").string() + "\n");
  dir.Write("stick/DCIM/x", "");
  {
    ScopedEnv config_home("XDG_CONFIG_HOME", (dir.host() / "config").string());
    EXPECT_EQ(platform::DriveConfigPath(), (dir.host() / "config/layoutdesk/drives.conf").string());
    DriveTable::Instance().Refresh();
    EXPECT_TRUE(platform::IsFolder("P:\\dcim"));
  }
  // The table is shared by the whole process and keeps P: until it is read again. The variable has
  // its old value back by now, so this Refresh drops the drive.
  DriveTable::Instance().Refresh();
  EXPECT_FALSE(platform::IsFolder("P:\\dcim"));
}

// A card registered by its folder leaves that folder behind on the system
// disk when it is unmounted: a removable drive there takes no files.
TEST(DriveTableTest, RemovableDriveIsReadyOnlyWhileItsFolderIsAMountedVolume) {
  TempDir dir;
  const fs::path plain = dir.host() / "plain", card = dir.host() / "card";
  dir.Write("plain/DCIM/x", "");
  fs::create_directories(card);
  // P: and F: share one folder and differ only in kind, so a different answer must come from the
  // kind. R: points at an empty folder that later serves as mount point.
  dir.Write("config/layoutdesk/drives.conf", "P: removable " + plain.string() + "\nF: fixed " +
                                                 plain.string() + "\nR: removable " +
                                                 card.string() + "\n");
  ScopedEnv config_home("XDG_CONFIG_HOME", (dir.host() / "config").string());
  struct Restore {
    ~Restore() { DriveTable::Instance().Refresh(); }
  } restore;
  DriveTable::Instance().Refresh();

  std::optional<Drive> p = DriveTable::Instance().Find('P');
  ASSERT_TRUE(p);  // listed, as a card reader without a card is
  EXPECT_FALSE(platform::IsDriveReady(*p));
  EXPECT_FALSE(platform::IsFolder("P:\\"));
  EXPECT_FALSE(platform::IsFolder("P:\\DCIM"));
  EXPECT_FALSE(platform::CreateFolder("P:\\KDUDL").ok());
  EXPECT_TRUE(platform::IsFolder("F:\\DCIM"));  // the same folder as a fixed drive
  std::string system;
  // P: and F: both have the parent folder as root, and C: covers it too. The answer must name F:,
  // not P:, which is not ready.
  ASSERT_TRUE(platform::ToSystemPath((plain / "DCIM").string(), &system));
  EXPECT_EQ(system[0], 'F');

  std::optional<ScopedMount> mount;
  mount.emplace(ScopedMount::Kind::kTmpfs, card, 1 << 20);
  if (!mount->ok()) {
    // The skip ends the test here, so the refused CreateFolder on P: is checked for leftovers
    // first.
    EXPECT_FALSE(fs::exists(plain / "KDUDL"));
    LAYOUTDESK_SKIP_WITHOUT_CAPABILITY(mount->why_not());
  }
  // No Refresh between: the drive follows the mount table as it changes.
  ASSERT_TRUE(platform::CreateFolder("R:\\KDUDL").ok());
  EXPECT_TRUE(fs::is_directory(card / "KDUDL"));
  mount->Unmount();
  EXPECT_FALSE(platform::IsFolder("R:\\"));
  EXPECT_FALSE(platform::CreateFolder("R:\\KDUDL").ok());
  platform::File file;
  // Open returns an error code, so true means that it failed.
  EXPECT_TRUE(file.Open("R:\\A.usd", platform::File::Mode::kCreateAlways));
  EXPECT_TRUE(fs::is_empty(card));  // nothing went to the bare mount point
  EXPECT_FALSE(fs::exists(plain / "KDUDL"));
  mount.emplace(ScopedMount::Kind::kTmpfs, card, 1 << 20);
  ASSERT_TRUE(mount->ok());
  EXPECT_TRUE(platform::IsFolder("R:\\"));
}

TEST(DriveTableTest, MountInfoLinesParseWithEscapes) {
  const std::string text =
      "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
      "95 22 179:33 / /media/me/MY\\040CARD rw,nosuid shared:50 master:2 - vfat /dev/mmcblk1p1 rw\n"
      "96 22 8:1 /srv /bound rw - ext4 /dev/sda1 rw\n"
      "garbage line\n"
      "97 22 0:5 / /proc rw - proc proc rw";
  std::vector<platform::MountEntry> mounts = platform::ParseMountInfo(text);
  // The garbage line is dropped, so mounts[2] is the entry with id 96. The last line counts
  // although no line end follows it.
  ASSERT_EQ(mounts.size(), 4u);
  EXPECT_EQ(mounts[1].major, 179u);
  EXPECT_EQ(mounts[1].minor, 33u);
  // In the text \040 is octal for 32, the space, which would otherwise end the field.
  EXPECT_EQ(mounts[1].mount_point, "/media/me/MY CARD");
  // One, two or no optional fields stand before the lone dash, so the type has to be found from
  // the dash and not by a fixed position.
  EXPECT_EQ(mounts[1].fs_type, "vfat");
  EXPECT_EQ(mounts[1].source, "/dev/mmcblk1p1");
  EXPECT_EQ(mounts[2].root, "/srv");
  EXPECT_EQ(mounts[3].fs_type, "proc");
}

TEST(DriveTableTest, HotPlugBusesAreRecognisedInSysfsPaths) {
  // The bus name in the path decides: usb, mmc_host and fw count as hot-plug, ata and nvme do not.
  // Parts such as host6, target6 or sdb cannot tell, since the USB and the ATA disk both have
  // them.
  struct Case {
    const char* path;
    bool hot_plug;
  };
  const Case cases[] = {
      {"/sys/devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0/block/sdb/sdb1", true},
      {"/sys/devices/pci0000:00/0000:00:1c.0/0000:02:00.0/mmc_host/mmc0/mmc0:aaaa/block/mmcblk0/mmcblk0p1", true},
      {"/sys/devices/platform/soc/fe340000.mmc/mmc_host/mmc1/mmc1:0001/block/mmcblk1", true},
      {"/sys/devices/pci0000:00/0000:00:1c.3/0000:03:00.0/fw1/fw1.0/host7/target7:0:0/7:0:0:0/block/sdc", true},
      {"/sys/devices/pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0/block/sda/sda2", false},
      {"/sys/devices/pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0/nvme0n1/nvme0n1p2", false},
      {"/sys/devices/virtual/block/loop0", false},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::IsHotPlugSysfsPath(c.path), c.hot_plug) << c.path;
}

}  // namespace

namespace {

platform::MountEntry Mount(unsigned major, unsigned minor, const char* root, const char* point,
                           const char* type) {
  platform::MountEntry entry;
  entry.major = major;
  entry.minor = minor;
  entry.root = root;
  entry.mount_point = point;
  entry.fs_type = type;
  return entry;
}

TEST(DriveTableTest, RemovableVolumesTakeLettersFromDInMountPointOrder) {
  std::vector<platform::MountEntry> mounts = {
      Mount(8, 1, "/", "/", "ext4"),
      Mount(8, 17, "/", "/media/me/STICK", "vfat"),
      Mount(179, 1, "/", "/media/me/CARD", "exfat"),
      Mount(179, 1, "/", "/mnt/card-again", "exfat"),  // the same card mounted twice
      Mount(8, 17, "/DCIM", "/srv/photos", "vfat"),    // a folder of the stick bound elsewhere
      Mount(8, 2, "/", "/home", "ext4"),               // a fixed disk
      Mount(0, 40, "/", "/run/user/1000", "tmpfs"),
  };
  std::vector<Drive> drives = platform::DrivesFromMounts(
      mounts,
      [](const platform::MountEntry& m) {
        // The first fact is false only for 8:2. The root and the tmpfs are reported like the card
        // and the stick, yet / must stay C: and the tmpfs must get no letter.
        return platform::VolumeFacts{m.major != 8 || m.minor != 2, m.major == 179 ? "SD" : "", ""};
      },
      {});
  // Seven mounts give three drives. CARD sorts before STICK and takes D:, though it is listed
  // later. 179:1 is mounted twice but counts once, under /media/me/CARD, which sorts before
  // /mnt/card-again.
  ASSERT_EQ(drives.size(), 3u);
  EXPECT_EQ(drives[0].letter, 'C');
  EXPECT_EQ(drives[0].fs_type, "ext4");
  EXPECT_EQ(drives[1].letter, 'D');
  EXPECT_EQ(drives[1].host_root, "/media/me/CARD");
  EXPECT_EQ(drives[1].label, "SD");
  EXPECT_EQ(drives[1].kind, DriveKind::kRemovable);
  EXPECT_TRUE(drives[1].must_be_mounted);
  EXPECT_EQ(drives[2].letter, 'E');
  EXPECT_EQ(drives[2].host_root, "/media/me/STICK");
  EXPECT_EQ(drives[2].fs_type, "vfat");

  // More volumes than letters: the table ends at Z:.
  std::vector<platform::MountEntry> many;
  for (unsigned i = 0; i < 40; ++i)
    many.push_back(Mount(8, 100 + i, "/", ("/m/" + std::to_string(100 + i)).c_str(), "vfat"));
  drives = platform::DrivesFromMounts(many,
                                      [](const platform::MountEntry&) {
                                        return platform::VolumeFacts{true, "", ""};
                                      },
                                      {});
  EXPECT_EQ(drives.back().letter, 'Z');
  // C: is there even though the list has no / mount; D: to Z: add 23 letters, which makes 24. The
  // other 17 of the 40 volumes get none.
  EXPECT_EQ(drives.size(), 24u);
}

// A second stick whose mount point sorts first must not move a stored card
// to another letter.
TEST(DriveTableTest, VolumesGetTheLetterTheyHadBefore) {
  struct Case {
    const char* what;
    // Maps a volume's identity, the third fact from facts_of, to its earlier letter. Remembered
    // letters go first, the rest follow in mount-point order: with C on D:, A takes E: and B takes
    // F:, giving EFD. When B and C both claim E:, B gets it, A takes D: and C the next free one,
    // F:.
    std::map<std::string, char> remembered;
    std::string want;  // the letters of /media/A, /media/B, /media/C in that order
  } cases[] = {
      {"nothing remembered: mount-point order", {}, "DEF"},
      {"C had D: the others take the free letters", {{"LABEL=CAM", 'D'}}, "EFD"},
      {"a remembered letter beyond the others", {{"UUID=a", 'K'}}, "KDE"},
      {"two claim one letter: the first in mount-point order wins",
       {{"UUID=b", 'E'}, {"LABEL=CAM", 'E'}},
       "DEF"},
      {"a letter that is no drive letter is ignored", {{"UUID=a", 'B'}, {"UUID=b", 'C'}}, "DEF"},
  };
  const std::vector<platform::MountEntry> mounts = {
      Mount(8, 1, "/", "/", "ext4"),
      Mount(8, 49, "/", "/media/C", "vfat"),
      Mount(8, 17, "/", "/media/A", "vfat"),
      Mount(8, 33, "/", "/media/B", "vfat"),
  };
  auto facts_of = [](const platform::MountEntry& m) {
    // C: a label but no UUID; the others a UUID.
    std::string point = m.mount_point;
    if (point == "/media/C") return platform::VolumeFacts{true, "CAM", "LABEL=CAM"};
    return platform::VolumeFacts{true, "", point == "/media/A" ? "UUID=a" : "UUID=b"};
  };
  for (const Case& c : cases) {
    std::vector<Drive> drives = platform::DrivesFromMounts(mounts, facts_of, c.remembered);
    std::string got(3, '?');
    for (const Drive& drive : drives) {
      // The last letter of the mount point gives the position: /media/B goes to 'B' - 'A' = 1. The
      // prefix check leaves out C:, whose root is /. A volume without a drive keeps its question
      // mark.
      if (drive.host_root.starts_with("/media/")) got[drive.host_root.back() - 'A'] = drive.letter;
    }
    EXPECT_EQ(got, c.want) << c.what;
  }
}

}  // namespace
