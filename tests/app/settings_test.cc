// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>

#include <string>

#include "app/layout_desk_app.h"
#include "app/profile.h"
#include "platform/registry_store.h"
#include "tests/support/scoped_settings.h"

namespace {

using app::CLayoutDeskApp;
using app::CProfile;
using platform::RegistryRoot;

// Checks how settings travel between the app object, the profile and the store file user.reg in
// the folder that ScopedSettings provides. A typical test loads, changes values through setters
// and saves, then judges the raw file text or a second app object that loads the store afresh.
// Odd, damaged and unwritable stores are set up by writing files directly before the app loads.
// ScopedSettings is declared first in each test, so it outlives the app and profile objects that
// use its store.
std::string StoredSettings(const testing_support::ScopedSettings& settings) {
  return settings.dir().Read("config/layoutdesk/user.reg");
}

TEST(SettingsTest, FirstRunGivesTheDefaultsAndSavingStoresAllTenValues) {
  testing_support::ScopedSettings settings;
  CLayoutDeskApp app;
  app.LoadAllSettings();
  EXPECT_EQ(app.GetTargetKind(), app::kTargetPv);
  EXPECT_EQ(app.GetSortMode(), app::kSortByPaper);
  EXPECT_TRUE(app.GetShowConfirmChangeName());
  EXPECT_FALSE(app.GetShowPreview());
  EXPECT_EQ(app.GetCardDrive(), "");
  std::int32_t left, top, right, bottom;
  // Starts as the opposite of the expected value, so the check below fails if GetWindowState
  // leaves it untouched.
  bool zoomed = true;
  app.GetWindowState(&left, &top, &right, &bottom, &zoomed);
  EXPECT_EQ(left, -1);
  EXPECT_EQ(top, -1);
  EXPECT_EQ(right, -2);  // left + width
  EXPECT_EQ(bottom, -2);
  EXPECT_FALSE(zoomed);

  app.SaveAllSettings();
  // The whole file is compared byte for byte, so the order of sections and values counts as well
  // as their contents. The default -1 is stored as ffffffff, and the default sort mode as 2. A
  // stored value that is added, renamed or moved has to be changed here too.
  EXPECT_EQ(StoredSettings(settings),
            "REGEDIT4\n"
            "\n[HKEY_CURRENT_USER\\Software\\KALDO\\KALDO TESSALON Ride2.1]\n"
            "\n[HKEY_CURRENT_USER\\Software\\KALDO\\KALDO TESSALON Ride2.1\\WindowPos]\n"
            "\"Left\"=dword:ffffffff\n\"Top\"=dword:ffffffff\n\"Width\"=dword:ffffffff\n"
            "\"Height\"=dword:ffffffff\n\"Zoomed\"=dword:00000000\n"
            "\n[HKEY_CURRENT_USER\\Software\\KALDO\\KALDO TESSALON Ride2.1\\Setting]\n"
            "\"LayoutAdditionTo\"=dword:00000000\n\"SortMode\"=dword:00000002\n\"MemoryCardDrive\"=\"\"\n"
            "\"ShowConfirmChangeNameDlg\"=dword:00000001\n\"ShowPreview\"=dword:00000000\n");
  EXPECT_EQ(app.ReadCurrentFolder(), "");  // only the folder tree writes it
}

TEST(SettingsTest, ARunsSettingsComeBackInTheNextRun) {
  testing_support::ScopedSettings settings;
  {
    // The inner block destroys this app before the next one loads, so the values can come back
    // only through the store.
    CLayoutDeskApp app;
    app.LoadAllSettings();
    app.SetSortMode(app::kSortByTitle);
    app.SetTargetKind(app::kTargetDsc);
    app.SetCardDrive("E:\\");
    app.SetShowConfirmChangeName(false);
    app.SetShowPreview(true);
    // The arguments are edges, while the store keeps width and height: 810 - 10 = 800 and 620 - 20
    // = 600. Loading adds them back to left and top.
    app.StoreWindowState(10, 20, 810, 620, true);
    app.SaveAllSettings();
    // The current folder is not part of SaveAllSettings. It has a write of its own, which returns
    // 0 on success.
    EXPECT_EQ(app.WriteCurrentFolder("C:\\home\\me\\Pictures"), 0);
  }
  CLayoutDeskApp app;
  app.LoadAllSettings();
  EXPECT_EQ(app.GetSortMode(), app::kSortByTitle);
  EXPECT_EQ(app.GetTargetKind(), app::kTargetDsc);
  EXPECT_EQ(app.GetCardDrive(), "E:\\");
  EXPECT_FALSE(app.GetShowConfirmChangeName());
  EXPECT_TRUE(app.GetShowPreview());
  std::int32_t left, top, right, bottom;
  bool zoomed = false;
  app.GetWindowState(&left, &top, &right, &bottom, &zoomed);
  EXPECT_EQ(std::vector<int>({left, top, right, bottom}), std::vector<int>({10, 20, 810, 620}));
  EXPECT_TRUE(zoomed);
  EXPECT_EQ(app.ReadCurrentFolder(), "C:\\home\\me\\Pictures");
  // A folder path of the full 260 bytes still fits.
  std::string longest = "C:\\" + std::string(257, 'f');
  // 3 + 257 = 260 bytes of text, so a buffer of just 260 would have no room for the closing zero.
  EXPECT_EQ(app.WriteCurrentFolder(longest), 0);
  EXPECT_EQ(app.ReadCurrentFolder(), longest);
}

TEST(SettingsTest, OddStoredValuesGiveDefaultsOrAreCut) {
  testing_support::ScopedSettings settings;
  settings.dir().Write("config/layoutdesk/user.reg",
                       "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\KALDO\\KALDO TESSALON Ride2.1\\Setting]\n"
                       "\"SortMode\"=hex:01,00,00,00,00\n"        // larger than a number
                       "\"LayoutAdditionTo\"=dword:00000007\n"    // no such target
                       "\"MemoryCardDrive\"=\"F:\\\\KDUDL\"\n"     // longer than a drive root
                       "\"ShowConfirmChangeNameDlg\"=hex:00\n"    // shorter: zero-filled
                       "[HKEY_CURRENT_USER\\Software\\KALDO\\KALDO TESSALON Ride2.1\\WindowPos]\n"
                       "\"Left\"=\"" + std::string(300, 'x') + "\"\n");
  CLayoutDeskApp app;
  app.LoadAllSettings();
  EXPECT_EQ(app.GetSortMode(), app::kSortByPaper);
  EXPECT_EQ(app.GetTargetKind(), app::kTargetPv);
  // A drive text that is too long is cut to its first three characters, not replaced by the
  // default.
  EXPECT_EQ(app.GetCardDrive(), "F:\\");
  // The single stored byte 00 is filled up to the number 0. The default is true, so false shows
  // that the stored value was used.
  EXPECT_FALSE(app.GetShowConfirmChangeName());

  CProfile profile;
  // This has to stop the test on failure: a profile that is not open also returns the caller's
  // default, and the next check would pass for the wrong reason.
  ASSERT_EQ(profile.Open(RegistryRoot::kCurrentUser, app::kSettingsKey, CProfile::Access::kRead), 0);
  EXPECT_EQ(profile.ReadText("WindowPos", "Left", "dflt"), "dflt");  // 301 bytes do not fit 260
  EXPECT_EQ(profile.WriteNumber("Setting", "SortMode", 1), EACCES);  // opened for reading only
  // The size goes in as the room in the buffer and comes back as the size of the value. The first
  // call turns 3 into 5, so the second can pass the same variable again and succeed.
  std::size_t size = 3;
  char buffer[8] = {};
  EXPECT_EQ(profile.ReadBytes("Setting", "SortMode", buffer, &size), nullptr);  // too small
  EXPECT_EQ(size, 5u);
  EXPECT_EQ(profile.ReadBytes("Setting", "SortMode", buffer, &size), buffer);
  EXPECT_EQ(buffer[0], 1);
  EXPECT_EQ(profile.ReadBytes("NoSection", "SortMode", buffer, &size), nullptr);
  // Null alone does not tell a missing value from a buffer that is too small. The size does: 0
  // here, 5 above.
  EXPECT_EQ(size, 0u);
}

// A crash between two store transactions would leave a mix of old and new
// settings; a save is one transaction, so the store file is replaced once.
TEST(SettingsTest, SavingAllSettingsReplacesTheStoreFileOnce) {
  testing_support::ScopedSettings settings;
  std::filesystem::path folder = settings.user_store().parent_path();
  // The folder has to exist by now, because a watch cannot be added to a missing path.
  std::filesystem::create_directories(folder);
  CLayoutDeskApp app;
  app.LoadAllSettings();
  app.SaveAllSettings();  // the store now exists with every value
  // The watch begins after the first save, so creating the store is not counted. Without
  // IN_NONBLOCK the read loop below would wait forever once the queue is empty.
  int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, folder.c_str(), IN_MOVED_TO | IN_CREATE), 0);
  // One change falls in the Setting section and one in WindowPos, so a save with a transaction for
  // each section would replace the file twice.
  app.SetSortMode(app::kSortByTitle);
  app.StoreWindowState(1, 2, 3, 4, true);
  app.SaveAllSettings();
  int replaced = 0;
  // The events are read in place through a cast pointer, so the buffer needs their alignment.
  alignas(inotify_event) char buffer[4096];
  ssize_t got;
  while ((got = read(watch, buffer, sizeof buffer)) > 0) {
    for (char* at = buffer; at < buffer + got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      if ((event->mask & IN_MOVED_TO) && std::string(event->name) == "user.reg") ++replaced;
      // One read can return several events of different lengths. Each is a fixed header followed
      // by len bytes holding the name and its padding.
      at += sizeof(inotify_event) + event->len;
    }
  }
  close(watch);
  EXPECT_EQ(replaced, 1);
  CLayoutDeskApp next;
  next.LoadAllSettings();
  EXPECT_EQ(next.GetSortMode(), app::kSortByTitle);
}

TEST(SettingsTest, ADamagedSettingsFileGivesDefaultsAndIsKept) {
  testing_support::ScopedSettings settings;
  const std::string damaged =
      "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\KALDO\\KALDO TESSALON Ride2.1\\Setting]\n"
      "\"SortMode\"=dword:00000001\n\"LayoutAdditionTo\"=dwo";
  settings.dir().Write("config/layoutdesk/user.reg", damaged);
  CLayoutDeskApp app;
  app.LoadAllSettings();
  // The SortMode line before the cut is whole and holds 1, yet the default comes back: a damaged
  // file is refused as a whole, not read up to the damage.
  EXPECT_EQ(app.GetSortMode(), app::kSortByPaper);
  app.SetSortMode(app::kSortByClassification);
  app.SaveAllSettings();
  // Saving puts a new store in place and leaves the damaged bytes, unchanged, under this second
  // name.
  EXPECT_EQ(settings.dir().Read("config/layoutdesk/user.reg.damaged"), damaged);
  CLayoutDeskApp next;
  next.LoadAllSettings();
  EXPECT_EQ(next.GetSortMode(), app::kSortByClassification);
}

TEST(SettingsTest, WithoutAWritableStoreTheRunStillGetsDefaults) {
  testing_support::ScopedSettings settings;
  // A file where the settings folder should be: nothing can be created.
  settings.dir().Write("config/layoutdesk", "not a folder");
  CLayoutDeskApp app;
  app.LoadAllSettings();
  EXPECT_EQ(app.GetSortMode(), app::kSortByPaper);
  app.SaveAllSettings();  // failures are silent
  CProfile profile;
  EXPECT_NE(profile.Open(RegistryRoot::kCurrentUser, app::kSettingsKey, CProfile::Access::kFullAccess), 0);
  EXPECT_EQ(profile.ReadNumber("Setting", "SortMode", 42), 42);
  // The profile never opened, so the write gives EBADF. A profile opened for reading gives EACCES
  // instead.
  EXPECT_EQ(profile.WriteNumber("Setting", "SortMode", 1), EBADF);
  EXPECT_EQ(settings.dir().Read("config/layoutdesk"), "not a folder");
}

}  // namespace
