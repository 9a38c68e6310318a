// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <string>

#include "app/layout_desk_app.h"
#include "platform/host_path.h"
#include "tests/support/scoped_settings.h"

namespace {

using app::CLayoutDeskApp;

// Checks the folders the app derives from the machine store, the target kind and the card drive:
// the layout library, the target, the companion configuration and the reserved ones. Several tests
// rewrite the machine store between calls on the same app object, so the folders have to be worked
// out at each call and not kept from an earlier one. The helper turns a host path into the system
// form in which the app returns its folders.
std::string SystemPath(const std::filesystem::path& host) {
  std::string system;
  EXPECT_TRUE(platform::ToSystemPath(host.string(), &system)) << host;
  return system;
}

TEST(TargetsTest, TheLibraryIsTheSharedDataFolderOrElseAPerUserOne) {
  testing_support::ScopedSettings settings;
  CLayoutDeskApp app;
  EXPECT_EQ(app.GetLayoutLibraryFolder(), SystemPath(settings.data_home() / "layoutdesk") + "\\UDL");
  settings.WriteMachineStore("[HKEY_LOCAL_MACHINE\\SOFTWARE\\LayoutDesk\\Folders]\n\"CommonAppData\"=\"D:\\\\Shared\\\\\"\n");
  // The stored folder already ends in a backslash, and the join must not add a second one.
  EXPECT_EQ(app.GetLayoutLibraryFolder(), "D:\\Shared\\UDL");
  settings.WriteMachineStore("[HKEY_LOCAL_MACHINE\\SOFTWARE\\LayoutDesk\\Folders]\n\"CommonAppData\"=\"/srv/photo\"\n");
  // A host path in the store is mapped to a system path, with C: standing for the host's root.
  EXPECT_EQ(app.GetLayoutLibraryFolder(), "C:\\srv\\photo\\UDL");
  EXPECT_EQ(app.GetOlderLibraryFolder(), "C:\\Program Files\\Common Files\\UDL");
}

TEST(TargetsTest, TargetFolderFollowsKindAndCardDrive) {
  testing_support::ScopedSettings settings;
  CLayoutDeskApp app;
  EXPECT_EQ(app.GetTargetFolder(), app.GetLayoutLibraryFolder());
  EXPECT_EQ(app.GetCardLayoutFolder(), "KDUDL");  // no card drive
  app.SetCardDrive("E:\\more");
  // The drive is cut to its root when it is set, so "E:\more" cannot leak into the card folder.
  EXPECT_EQ(app.GetCardDrive(), "E:\\");
  for (std::int32_t kind : {app::kTargetMemoryCard, app::kTargetDsc}) {
    app.SetTargetKind(kind);
    EXPECT_EQ(app.GetTargetFolder(), "E:\\KDUDL");
  }
}

TEST(TargetsTest, CompanionConfigurationFolderComesFromItsPath) {
  testing_support::ScopedSettings settings;
  CLayoutDeskApp app;
  EXPECT_EQ(app.GetCompanionConfigFolder(), "Config\\UDL");
  const std::pair<const char*, const char*> cases[] = {
      {"D:\\\\Apps\\\\Printer\\\\Print.exe", "D:\\Apps\\Printer\\Config\\UDL"},
      {"C:\\\\P\\\\App.exe", "C:\\P\\Config\\UDL"},
      {"D:App.exe", "D:Config\\UDL"},
      {"App.exe", "Config\\UDL"},
  };
  for (const auto& [path, folder] : cases) {
    settings.WriteMachineStore(std::string("[HKEY_LOCAL_MACHINE\\SOFTWARE\\KALDO\\KALDO PICTAVO3.0]\n\"PATH\"=\"") +
                               path + "\"\n");
    // PATH names a program file, so its last part is dropped before Config\UDL is added.
    // "D:App.exe" has no separator to keep, which gives "D:Config\UDL".
    EXPECT_EQ(app.GetCompanionConfigFolder(), folder) << path;
  }
}

TEST(TargetsTest, ReservedFoldersInTheirOrderWithoutRegardToCase) {
  testing_support::ScopedSettings settings;
  settings.WriteMachineStore(
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\KALDO\\KALDO PICTAVO3.0]\n\"PATH\"=\"D:\\\\Apps\\\\Printer\\\\Print.exe\"\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\LayoutDesk\\Folders]\n\"CommonAppData\"=\"C:\\\\Data\"\n");
  CLayoutDeskApp app;
  std::vector<std::string> folders = app.ReservedFolders();
  // C: to Z: give 24 card folders, and three single folders follow: 24 + 3 = 27. Index 23 is
  // therefore Z:, and the checks below rely on this size.
  ASSERT_EQ(folders.size(), 27u);
  EXPECT_EQ(folders.front(), "C:\\KDUDL");
  EXPECT_EQ(folders[23], "Z:\\KDUDL");
  EXPECT_EQ(std::vector<std::string>(folders.begin() + 24, folders.end()),
            (std::vector<std::string>{"D:\\Apps\\Printer\\Config\\UDL", "C:\\Data\\UDL",
                                      "C:\\Program Files\\Common Files\\UDL"}));
  const std::pair<const char*, bool> cases[] = {
      {"E:\\KDUDL", true},  {"e:\\kdudl", true},  {"E:\\KDUDL\\", true}, {"Z:\\KdUdL", true},
      {"A:\\KDUDL", false}, {"B:\\KDUDL", false}, {"E:\\KDUDL\\sub", false}, {"E:\\KDUDL2", false},
      {"d:\\apps\\printer\\config\\udl", true}, {"C:\\DATA\\UDL\\", true},
      {"c:\\program files\\common files\\udl", true}, {"C:\\Program Files\\Common Files", false},
      {"", false},
  };
  // Whole paths are compared, ignoring case and a closing separator. "E:\KDUDL\sub" and
  // "E:\KDUDL2" merely begin like a reserved folder and stay free.
  for (const auto& [path, reserved] : cases) EXPECT_EQ(app.IsReservedFolder(path), reserved) << path;
}

}  // namespace
