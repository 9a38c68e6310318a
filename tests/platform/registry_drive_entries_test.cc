// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/drive_settings.h"
#include "platform/drive_table.h"
#include "platform/file_system.h"
#include "tests/support/scoped_settings.h"

namespace {

using platform::Drive;
using platform::DriveKind;
using platform::DriveTable;

// Exercises the drive entries and volume letters kept in the settings store, from storing them to
// reading them back or building drives from them. The tests work inside a ScopedSettings, whose
// folder holds the files they plant. One stores an entry and refreshes the shared drive table to
// see the drive appear and go, one plants a store file with mostly unusable values, and one stores
// volume letters repeatedly to see which are remembered.
TEST(RegistryDriveEntriesTest, StoredEntriesMakeDrivesAtTheNextRefresh) {
  {
    testing_support::ScopedSettings settings;
    settings.dir().Write("stick/DCIM/x", "");
    settings.dir().Write("config/layoutdesk/drives.conf", "P: removable /nowhere\n");
    Drive drive;
    drive.letter = 'p';
    drive.host_root = (settings.dir().host() / "stick").string();
    drive.kind = DriveKind::kFixed;
    // The letter is stored as 'p' and found as 'P' below. The call returns an error code, so false
    // means success.
    ASSERT_FALSE(platform::StoreDriveEntry(drive));
    DriveTable::Instance().Refresh();
    std::optional<Drive> p = DriveTable::Instance().Find('P');
    ASSERT_TRUE(p);
    EXPECT_EQ(p->kind, DriveKind::kFixed);  // the store wins over drives.conf
    EXPECT_TRUE(platform::IsFolder("P:\\dcim"));

    // Each refused call has one bad field: first the relative root, then the letter B with an
    // absolute root.
    drive.host_root = "relative";
    EXPECT_EQ(platform::StoreDriveEntry(drive), std::errc::invalid_argument);
    drive.letter = 'B';
    drive.host_root = "/tmp";
    EXPECT_EQ(platform::StoreDriveEntry(drive), std::errc::invalid_argument);

    ASSERT_FALSE(platform::RemoveStoredDriveEntry('P'));
    EXPECT_FALSE(platform::RemoveStoredDriveEntry('Q'));  // nothing there: fine
    DriveTable::Instance().Refresh();
    // drives.conf still names P, but its root /nowhere has no dcim folder, so the stored entry
    // alone made this path work.
    EXPECT_FALSE(platform::IsFolder("P:\\dcim"));
  }
  // The table is one shared instance and outlives the scoped settings, so it is rebuilt here to
  // keep this test's drives.conf from affecting later tests.
  DriveTable::Instance().Refresh();
}

TEST(RegistryDriveEntriesTest, ValuesThatDoNotParseAreIgnored) {
  testing_support::ScopedSettings settings;
  settings.dir().Write("config/layoutdesk/user.reg",
                       "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\LayoutDesk\\Drives]\n"
                       "\"R\"=\"floppy /mnt/r\"\n\"S\"=\"fixed relative\"\n\"T\"=hex(1):66,69,78,65,64,20,2f,0a,55,3a,20,66,"
                       "69,78,65,64,20,2f,00\n\"Letter\"=\"fixed /srv\"\n\"V\"=\"fixed /srv/v\"\n");
  // R names the kind floppy, S has a relative root and Letter is no single drive letter. One bad
  // value does not stop the others from being read, so V remains.
  std::vector<Drive> drives = platform::StoredDriveEntries();
  ASSERT_EQ(drives.size(), 1u);
  EXPECT_EQ(drives[0].letter, 'V');
  EXPECT_EQ(drives[0].host_root, "/srv/v");
  EXPECT_EQ(drives[0].kind, DriveKind::kFixed);
}

TEST(RegistryDriveEntriesTest, VolumeLettersKeepTheMostRecentVolumesOfEachLetter) {
  testing_support::ScopedSettings settings;
  // The id holding a tab is left out, yet the call succeeds and stores the other two.
  ASSERT_FALSE(
      platform::StoreVolumeLetters({{"UUID=a", 'E'}, {"LABEL=my card", 'F'}, {"bad\tid", 'G'}}));
  EXPECT_EQ(platform::StoredVolumeLetters(),
            (std::map<std::string, char>{{"UUID=a", 'E'}, {"LABEL=my card", 'F'}}));
  // Another volume takes E: a keeps its memory of E for when it comes alone;
  // the card moves to G and is forgotten at F.
  ASSERT_FALSE(platform::StoreVolumeLetters({{"UUID=b", 'E'}, {"LABEL=my card", 'G'}}));
  EXPECT_EQ(
      platform::StoredVolumeLetters(),
      (std::map<std::string, char>{{"UUID=a", 'E'}, {"UUID=b", 'E'}, {"LABEL=my card", 'G'}}));
  // With eight places for E, n12 to n19 stay, while a, b and n0 to n11 drop out. G has its own
  // count, so the card stays.
  for (int i = 0; i < 20; ++i)
    ASSERT_FALSE(platform::StoreVolumeLetters({{"UUID=n" + std::to_string(i), 'E'}}));
  std::map<std::string, char> stored = platform::StoredVolumeLetters();
  EXPECT_EQ(stored.size(), platform::kVolumesPerLetter + 1);  // the last eight of E, and G
  EXPECT_EQ(stored.count("UUID=n19"), 1u);
  EXPECT_EQ(stored.count("UUID=a"), 0u);
}

}  // namespace
