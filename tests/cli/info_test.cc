// SPDX-License-Identifier: Apache-2.0
// layoutdesk-cli info over the bundled samples and over broken files.
#include <stdio.h>
#include <sys/wait.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/code_page.h"
#include "platform/drive_table.h"
#include "platform/io_counters.h"
#include "tests/cli/cli_test_support.h"
#include "tests/support/temp_dir.h"

namespace {

using cli_testing::Lines;
using cli_testing::RunCli;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

const std::string kSamples = LAYOUTDESK_SOURCE_DIR "/resources/samples";

// A layout with every required key, for tests that change one thing.
std::string Layout(const std::string& header_extra, const std::string& page = "") {
  return "[HEADER]\r\nHdRevision=2.00\r\nHdPhysicalPaperSize=4x6\r\nHdDirection=Vertical\r\n"
         "HdMargines=42,42,42,42\r\n" + header_extra + "[PAGE]\r\n" + page;
}

TEST(InfoJson, DescribesEveryFieldAndObjectOfASampleLayout) {
  auto result = RunCli({"info", "--json", kSamples + "/ALBUM.usd"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  const std::string corner = "\"file\":\".\\\\ALBUM\\\\CORNER.JPG\",\"path\":\"" + kSamples +
                             "/ALBUM/CORNER.JPG\"";
  EXPECT_THAT(Lines(result.out), ElementsAre(
      "{\"kind\":\"layout\",\"path\":\"" + kSamples + "/ALBUM.usd\","
      "\"revision\":{\"major\":2,\"minor\":1},\"title\":\"Summer album page\","
      "\"author\":\"LayoutDesk samples\",\"copyright\":\"Written for LayoutDesk\","
      "\"keyword\":\"album\",\"comment\":\"Four photos in a grid, the third one printed twice\","
      "\"application\":\"LayoutDesk\",\"copy_flag\":true,\"change_flag\":true,"
      "\"direction\":\"Vertical\",\"paper\":{\"name\":\"A4\",\"length\":4209,\"width\":2976},"
      "\"resolution\":360,\"margins\":[42,42,42,42],\"roll_paper_length\":0,\"capacity\":0,"
      "\"thumbnail_path\":\"" + kSamples + "/ALBUM/THUMB.JPG\",\"sound_path\":null,"
      "\"counts\":{\"photo_slots\":3,\"photo_pictures\":4,\"fixed_pictures\":2,\"lines\":1,"
      "\"strings\":2,\"objects\":9},"
      "\"flags\":{\"effect\":false,\"auto_height\":false,\"repeated_slot\":true},"
      "\"objects\":["
      "{\"type\":\"string\",\"photo_number\":0,\"text\":\"Our summer\","
      "\"rect\":[179,253,2797,505],\"orientation\":0,\"font\":\"Serif\",\"writing_mode\":0,"
      "\"color\":[90,60,40],\"path\":null},"
      "{\"type\":\"picture\",\"number\":1,\"sequence\":0,\"rect\":[179,673,1443,1978],"
      "\"orientation\":4,\"fit\":1,\"anchor\":4,\"auto_height\":false,\"file\":\"\",\"path\":null},"
      "{\"type\":\"picture\",\"number\":2,\"sequence\":1,\"rect\":[1533,673,2797,1978],"
      "\"orientation\":4,\"fit\":1,\"anchor\":4,\"auto_height\":false,\"file\":\"\",\"path\":null},"
      "{\"type\":\"picture\",\"number\":3,\"sequence\":2,\"rect\":[179,2147,1443,3451],"
      "\"orientation\":4,\"fit\":1,\"anchor\":4,\"auto_height\":false,\"file\":\"\",\"path\":null},"
      "{\"type\":\"picture\",\"number\":3,\"sequence\":3,\"rect\":[1533,2147,2797,3451],"
      "\"orientation\":4,\"fit\":1,\"anchor\":4,\"auto_height\":false,\"file\":\"\",\"path\":null},"
      "{\"type\":\"line\",\"rect\":[179,3620,2797,3653],\"width\":34,\"color\":[90,60,40]},"
      "{\"type\":\"string\",\"photo_number\":3,\"text\":\"%Y-%L-%D\","
      "\"rect\":[893,3788,2083,3999],\"orientation\":0,\"font\":\"Sans\",\"writing_mode\":0,"
      "\"color\":[140,120,100],\"path\":null},"
      "{\"type\":\"picture\",\"number\":0,\"sequence\":-1,\"rect\":[0,0,300,300],"
      "\"orientation\":0,\"fit\":2,\"anchor\":0,\"auto_height\":false," + corner + "},"
      "{\"type\":\"picture\",\"number\":0,\"sequence\":-1,\"rect\":[2676,3909,2976,4209],"
      "\"orientation\":2,\"fit\":2,\"anchor\":8,\"auto_height\":false," + corner + "}"
      "]}"));
}

TEST(InfoJson, DescribesTheCameraLayoutSetAndGivesNullForMissingSetKeys) {
  testing_support::TempDir dir;
  dir.Write("BARE.usm", "[HEADER]\r\nHdRevision=1.00\r\nHdTitle=\"Bare set\"\r\n");
  auto result = RunCli({"info", "--json", kSamples + "/TRAVEL_1.usm", (dir.host() / "BARE.usm").string()});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_THAT(Lines(result.out), ElementsAre(
      "{\"kind\":\"layout_set\",\"path\":\"" + kSamples + "/TRAVEL_1.usm\","
      "\"revision\":{\"major\":1,\"minor\":0},\"title\":\"Travel postcards\","
      "\"comment\":\"Camera layout set of two layouts\","
      "\"classification\":{\"major\":0,\"minor\":1},\"count\":2,\"capability\":1,"
      "\"camera_thumbnail\":\"" + kSamples + "/TRAVEL_1/DSCTHUMB.JPG\","
      "\"filenames\":[\"TRAVELA.usd\",\"TRAVELB.usd\"]}",
      "{\"kind\":\"layout_set\",\"path\":\"" + (dir.host() / "BARE.usm").string() + "\","
      "\"revision\":{\"major\":1,\"minor\":0},\"title\":\"Bare set\",\"comment\":null,"
      "\"classification\":{\"major\":null,\"minor\":null},\"count\":null,\"capability\":null,"
      "\"camera_thumbnail\":null,\"filenames\":[]}"));
}

TEST(InfoErrors, UnreadableFilesAreReportedWithTheirCodesAndTheRestStillDescribed) {
  testing_support::TempDir dir;
  const std::string bad = dir.Write("bad.usd", "[HEADER\r\nHdRevision=2.00\r\n").string();
  std::string old_text = Layout("");
  old_text.replace(old_text.find("2.00"), 4, "1.00");
  const std::string old = dir.Write("old.usd", old_text).string();
  const std::string missing = (dir.host() / "missing.usd").string();
  const std::string folder = (dir.host() / "folder.usd").string();
  std::filesystem::create_directory(folder);
  const std::string good = kSamples + "/SPRING.usd";

  auto json = RunCli({"info", "--json", bad, missing, good, old, folder});
  EXPECT_EQ(json.status, 1);
  auto lines = Lines(json.out);
  ASSERT_EQ(lines.size(), 5u) << json.out;
  EXPECT_THAT(lines[0], StartsWith("{\"path\":\"" + bad + "\",\"error\":6001,\"message\":\""));
  EXPECT_THAT(lines[1], StartsWith("{\"path\":\"" + missing + "\",\"error\":6105,\"message\":\""));
  EXPECT_THAT(lines[2], StartsWith("{\"kind\":\"layout\",\"path\":\"" + good + "\""));
  EXPECT_THAT(lines[3], StartsWith("{\"path\":\"" + old + "\",\"error\":6000,\"message\":\""));
  // Opened by the load, a folder is still called one.
  EXPECT_EQ(lines[4], "{\"path\":\"" + folder + "\",\"error\":6105,\"message\":\"a folder, not a file\"}");

  auto words = RunCli({"info", bad, good});
  EXPECT_EQ(words.status, 1);
  EXPECT_THAT(words.err, StartsWith(bad + ": error 6001: "));
  EXPECT_THAT(words.out, HasSubstr(good + ": layout, revision 2.00"));
  EXPECT_THAT(words.out, HasSubstr("paper: 4x6, 2485 x 1610 dots at 360 dpi"));
}

// A document over the 16 MiB a layout may be says so, in info and render
// alike. Before: "a file cannot be opened, read, written or created".
TEST(InfoErrors, DocumentOverTheSizeLimitSaysTheLimit) {
  testing_support::TempDir dir;
  std::vector<std::string> files;
  for (const char* name : {"big.usd", "big.usm"}) {
    const std::filesystem::path path = dir.Write(name, Layout(""));
    std::filesystem::resize_file(path, (std::uintmax_t{16} << 20) + 1);  // sparse: no write
    files.push_back(path.string());
  }
  std::vector<std::vector<std::string>> runs = {{"info", files[0], files[1]}};
#if LAYOUTDESK_HAVE_QTGUI
  runs.push_back({"render", files[0], "-o", (dir.host() / "o.png").string()});
#endif
  for (const auto& args : runs) {
    auto result = RunCli(args);
    EXPECT_EQ(result.status, 1);
    for (std::size_t i = 1; i < args.size() && args[i] != "-o"; ++i) {
      EXPECT_THAT(result.err, HasSubstr(args[i] + ": error 6002: larger than 16 MiB, the most a "
                                                  "layout document may be\n"));
    }
  }
}

TEST(InfoErrors, HostileTextStaysValidJsonAndCannotDriveTheTerminal) {
  // Under UTF-8 the byte 0xFF stands for no character.
  const int saved = platform::CodePage();
  ASSERT_TRUE(platform::SetCodePage(platform::kCodePageUtf8));
  testing_support::TempDir dir;
  const std::string path =
      dir.Write("odd.usd", Layout("HdTitle=\"a\\b\x1b[2J\xff\"\r\n")).string();
  auto json = RunCli({"info", "--json", path});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_THAT(json.out, HasSubstr("\"title\":\"a\\\\b\\u001b[2J\xEF\xBF\xBD\""));
  auto words = RunCli({"info", path});
  EXPECT_THAT(words.out, HasSubstr("title: \"a\\b\\x1b[2J\xEF\xBF\xBD\""));
  EXPECT_THAT(words.out, Not(HasSubstr("\x1b")));
  platform::SetCodePage(saved);
}

TEST(InfoJson, PathsPrintAsHostPathsWhereADriveMapsThem) {
  testing_support::TempDir card;
  platform::Drive drive;
  drive.letter = 'R';
  drive.host_root = card.host().string();
  drive.kind = platform::DriveKind::kRemovable;
  platform::DriveTable::Instance().SetUserEntry(drive);
  testing_support::TempDir dir;
  // The sound names a drive that nothing maps: it prints as written.
  const std::string path = dir.Write("drives.usd", Layout(
      "HdThumbnail=R:\\KDUDL\\T.JPG\r\nHdSound=Q:\\S.WAV\r\n")).string();
  auto result = RunCli({"info", "--json", path});
  platform::DriveTable::Instance().RemoveUserEntry('R');
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_THAT(result.out, HasSubstr("\"thumbnail_path\":\"" + card.host().string() +
                                    "/KDUDL/T.JPG\",\"sound_path\":\"Q:\\\\S.WAV\""));
}

// The installed tool, not only the library: exit statuses reach the shell.
TEST(InfoErrors, TheToolExitsOneForAnUnreadableFileAndTwoForAUsageError) {
  auto exit_status = [](const std::string& args, const char* output = "/dev/null") {
    std::string command = std::string(LAYOUTDESK_CLI_PATH) + " " + args + " >" + output + " 2>/dev/null";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(exit_status("info /nonexistent/none.usd " + kSamples + "/POSTCARD.usd"), 1);
  EXPECT_EQ(exit_status("info --json"), 2);
  EXPECT_EQ(exit_status("info --json " + kSamples + "/POSTCARD.usd " + kSamples + "/TRAVEL_1.usm"), 0);
  // Results that cannot be written are a failure, not a success.
  if (std::filesystem::exists("/dev/full")) {
    EXPECT_EQ(exit_status("info " + kSamples + "/POSTCARD.usd", "/dev/full"), 1);
    EXPECT_EQ(exit_status("--help", "/dev/full"), 1);
  }
}

// Many files are described on helper threads: what is printed, and in
// which order, is what describing them one at a time prints.
TEST(InfoMany, FilesDescribedTogetherPrintAsEachAloneInTheOrderGiven) {
  testing_support::TempDir dir;
  const std::string bad = dir.Write("bad.usd", "[HEADER\r\nHdRevision=2.00\r\n").string();
  const std::string folder = (dir.host() / "folder.usd").string();
  std::filesystem::create_directory(folder);
  const std::string package = (dir.host() / "CARD.fdp").string();
  ASSERT_EQ(RunCli({"pack", package, kSamples + "/POSTCARD.usd"}).status, 0);
  const std::vector<std::string> kinds = {
      kSamples + "/ALBUM.usd", bad, kSamples + "/TRAVEL_1.usm", (dir.host() / "missing.usd").string(),
      kSamples + "/SPRING.usd", folder, package, kSamples + "/POSTCARD.usd"};
  for (bool json : {false, true}) {
    std::vector<std::string> args = {"info"};
    if (json) args.push_back("--json");
    std::string out, err;
    for (int i = 0; i < 200; ++i) {
      // A different order each round, so that slow and quick files overtake.
      const std::string& file = kinds[(i * 5 + i / 8) % kinds.size()];
      args.push_back(file);
      std::vector<std::string> alone = {"info"};
      if (json) alone.push_back("--json");
      alone.push_back(file);
      auto one = RunCli(alone);
      out += one.out;
      err += one.err;
    }
    auto all = RunCli(args);
    EXPECT_EQ(all.status, 1);
    EXPECT_EQ(all.out, out);
    EXPECT_EQ(all.err, err);
  }
}

// What describing `count` layouts, each with a thumbnail and a picture in
// its relation folder, costs in folder listings and stat calls.
platform::IoCounts CostOfInfo(int count) {
  testing_support::TempDir dir;
  std::vector<std::string> args = {"info"};
  for (int i = 0; i < count; ++i) {
    const std::string name = "L" + std::to_string(i);
    dir.Write(name + ".usd", Layout("HdThumbnail=.\\" + name + "\\T.JPG\r\n",
                                    "DrawPicture(\".\\" + name + "\\P.JPG\",0,0,0,300,300,0,2,0)\r\n"));
    dir.Write(name + "/T.JPG", "t");
    dir.Write(name + "/P.JPG", "p");
    args.push_back((dir.host() / (name + ".usd")).string());
  }
  const platform::IoCounts before = platform::ReadIoCounts();
  EXPECT_EQ(RunCli(args).status, 0);
  return platform::ReadIoCounts() - before;
}

// Every layout cost a stat call per component of each path it names, each
// looked up several times over.
TEST(InfoCost, EachLayoutCostsAFewStatCallsAndNoFolderListing) {
  const platform::IoCounts few = CostOfInfo(5);
  const platform::IoCounts many = CostOfInfo(45);
  EXPECT_LE(many.folder_listings - few.folder_listings, 1u);
  // A look at each of its two files: the layout and its relation folder
  // are found in their folder's listing, and the layout is not looked at
  // before it is read.
  EXPECT_LE(many.stat_calls - few.stat_calls, 40u * 2 + 4);
}

// Described on helper threads, a layout costs what it costs on one: each
// helper remembers what its lookups found, and reads a folder once.
TEST(InfoCost, LayoutsOnHelperThreadsCostAFewStatCallsEach) {
  const platform::IoCounts few = CostOfInfo(70);
  const platform::IoCounts many = CostOfInfo(280);
  // Which helpers get work at all is up to the scheduler of the host, so the
  // smaller run may list more folders than the larger one.
  EXPECT_LE(many.folder_listings, few.folder_listings + 3);  // at most one a helper
  EXPECT_LE(many.stat_calls, few.stat_calls + 210u * 2 + 3 * 8);
}

}  // namespace
