// SPDX-License-Identifier: Apache-2.0
// The maintenance commands run as the tool itself, in a child process: with
// the shipped text table, the user's settings and drive table, and killed
// in the middle of a transfer.
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/layout_desk_app.h"
#include "platform/drive_settings.h"
#include "tests/cli/cli_test_support.h"
#include "tests/cli/tool_process.h"
#include "tests/ops/maintenance_fixture.h"
#include "tests/support/capability.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scoped_mount.h"
#include "tests/support/scoped_settings.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using maintenance_test::Tree;
using maintenance_test::WriteCameraSet;
using maintenance_test::WriteLayout;

using cli_testing::Argv;
using cli_testing::ExpectNoStaging;
using cli_testing::LayoutPart;
using cli_testing::Tool;
using cli_testing::ToolRun;

class MaintenanceCommandsTest : public ::testing::Test {
 protected:
  fs::path Local() const { return local_.host(); }
  fs::path Card() const { return card_.host() / "KDUDL"; }
  std::string CardRoot() const { return card_.host().string(); }

  testing_support::ScopedSettings settings_;
  testing_support::TempDir local_;
  testing_support::TempDir card_;
};

TEST_F(MaintenanceCommandsTest, AddMoveDeleteAndMkdirRoundTrip) {
  WriteLayout(Local(), "SPRING");
  std::string spring = (Local() / "SPRING.usd").string();
  ToolRun add = Tool({"add", "--json", "--card", CardRoot(), spring});
  EXPECT_EQ(add.status, 0) << add.out;
  EXPECT_EQ(add.out, "{\"path\":\"" + spring + "\",\"result\":\"added\",\"to\":\"" +
                         (Card() / "SPRING.usd").string() + "\"}\n");
  // The card target and drive were stored by no one: say them again.
  ToolRun back = Tool({"move", "--card", CardRoot(), "--into", Local().string(), "SPRING.usd"});
  EXPECT_EQ(back.status, 0) << back.out;
  EXPECT_EQ(back.out, "moved " + (Card() / "SPRING.usd").string() + " -> " + (Local() / "SPRING.fdp").string() + "\n");
  EXPECT_EQ(Tree(Card()).size(), 0u);
  // The layout went with the move: the second add names the missing file.
  ToolRun gone = Tool({"add", "--card", CardRoot(), spring});
  EXPECT_EQ(gone.status, 2);
  EXPECT_NE(gone.err.find(spring + ": the file does not exist"), std::string::npos) << gone.err;

  std::string package = (Local() / "SPRING.fdp").string();
  ToolRun unconfirmed = Tool({"delete", "--card", CardRoot(), package});
  EXPECT_EQ(unconfirmed.status, 0);
  EXPECT_EQ(unconfirmed.out, "skipped " + package + "\n");
  EXPECT_TRUE(fs::exists(package));
  ToolRun confirmed = Tool({"delete", "--yes", "--card", CardRoot(), package});
  EXPECT_EQ(confirmed.out, "deleted " + package + "\n");
  EXPECT_FALSE(fs::exists(package));
  EXPECT_TRUE(fs::exists(settings_.data_home() / "Trash/files/SPRING.fdp"));

  WriteLayout(Local(), "SPRING");
  ToolRun unconfirmed_rename = Tool({"rename", spring, "SUMMER"});
  EXPECT_EQ(unconfirmed_rename.out, "skipped " + spring + "\n");
  ToolRun renamed = Tool({"rename", "--yes", spring, "SUMMER.usd"});
  EXPECT_EQ(renamed.out, "renamed " + spring + " -> " + (Local() / "SUMMER.usd").string() + "\n");
  EXPECT_TRUE(fs::exists(Local() / "SUMMER/THUMB.JPG"));

  ToolRun made = Tool({"mkdir", Local().string(), "  Album..."});
  EXPECT_EQ(made.status, 0);
  EXPECT_TRUE(fs::is_directory(Local() / "Album"));
}

// Without --yes a layout in the way is kept and the item skipped; the
// reason goes to standard error, the results stay one line per item.
TEST_F(MaintenanceCommandsTest, AnUnconfirmedReplacementSaysWhatItKept) {
  WriteLayout(Local(), "SPRING");
  std::string spring = (Local() / "SPRING.usd").string();
  ASSERT_EQ(Tool({"copy", "--card", CardRoot(), spring}).status, 0);
  ToolRun again = Tool({"add", "--card", CardRoot(), spring});
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.out, "skipped " + spring + "\n");
  EXPECT_EQ(again.err, "layoutdesk-cli add: not replacing " + (Card() / "SPRING.usd").string() + " without --yes\n");
  EXPECT_TRUE(fs::exists(Local() / "SPRING.usd"));
}

TEST_F(MaintenanceCommandsTest, RefusalsNameTheirKeyAndExitOne) {
  WriteLayout(Local(), "ABCDEF_1");
  WriteLayout(Local(), "SPRING");
  WriteCameraSet(Local(), "ABCDEF_2", {"ABCDEF02"});
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out_start;
  };
  const Case cases[] = {
      {{"add", "--json", "--card", CardRoot(), (Local() / "ABCDEF_1.usd").string()}, 1,
       "{\"path\":\"" + (Local() / "ABCDEF_1.usd").string() + "\",\"error\":\"ERR_INVALID_TSL_FILE\",\"message\":\"This layout"},
      {{"add", "--card", CardRoot(), (Local() / "ABCDEF_2.usm").string()}, 1,
       "error ERR_CANNOT_MOVE_DSC_TSL_FILE: Camera layout sets cannot be moved."},
      {{"add", "--target", "card", (Local() / "ABCDEF_1.usd").string()}, 1, "error ERR_SELETED_DRIVE"},
      {{"add", "--target", "usb", (Local() / "ABCDEF_1.usd").string()}, 2, ""},
      {{"add", "--card", CardRoot(), (Local() / "ABCDEF02.usd").string()}, 2, ""},  // a set member is no row
      {{"mkdir", "--json", Local().string(), "a?b"}, 1,
       "{\"path\":\"" + (Local() / "a?b").string() + "\",\"error\":\"ERR_NOT_FOLDER_NAME\""},
      // The message's line break would split the line.
      {{"mkdir", Local().string(), "a?b"}, 1,
       "error ERR_NOT_FOLDER_NAME: A folder name cannot contain these characters: \\/"},
      {{"mkdir", Local().string(), "CON"}, 1, "error ERR_RESERVED_FOLDER_NAME"},
      {{"mkdir", Local().string(), std::string(300, 'x')}, 2, ""},  // longer than the name field holds
      {{"rename", "--yes", (Local() / "SPRING.usd").string(), "LONGERNAME"}, 2, ""},
      {{"rename", "--yes", (Local() / "ABCDEF_2.usm").string(), "XYZXYZ_3"}, 2, ""},  // the suffix stays _2
      {{"rename", "--yes", (Local() / "ABCDEF_2.usm").string(), "ABCDEF_2"}, 0,
       "skipped " + (Local() / "ABCDEF_2.usm").string() + "\n"},
  };
  for (const Case& c : cases) {
    ToolRun run = Tool(c.args);
    EXPECT_EQ(run.status, c.status) << c.args[0] << " " << run.out;
    EXPECT_EQ(run.out.substr(0, c.out_start.size()), c.out_start);
  }
  EXPECT_TRUE(fs::exists(Local() / "ABCDEF_1.usd"));
  EXPECT_TRUE(fs::exists(Local() / "ABCDEF_2.usm"));
  EXPECT_TRUE(fs::exists(Local() / "SPRING.usd"));
}

// The tool beside a text table whose printer-card feature flag is off: a
// link to the tool in a folder of its own, the shipped table with the flag
// at 0 beside it.
class ToolWithoutPrinterCard {
 public:
  ToolWithoutPrinterCard() {
    std::error_code error;
    fs::create_hard_link(LAYOUTDESK_CLI_PATH, path(), error);
    if (error) fs::copy_file(LAYOUTDESK_CLI_PATH, path());
    std::ifstream shipped(LAYOUTDESK_SOURCE_DIR "/resources/layoutdesk.INI", std::ios::binary);
    std::ofstream table(dir_.host() / "layoutdesk-cli.INI", std::ios::binary);
    for (std::string line; std::getline(shipped, line);) {
      table << (line.rfind("USE_ADD_MEM_FUNC_FLAG=", 0) == 0 ? "USE_ADD_MEM_FUNC_FLAG=0\r" : line) << '\n';
    }
  }
  std::string path() const { return (dir_.host() / "layoutdesk-cli").string(); }

 private:
  testing_support::TempDir dir_;
};

// Without --target the stored target is checked as start-up checks it; what
// start-up would set back to the layout library (or hand to the wizard) is
// refused, never written to another target than the one stored.
TEST_F(MaintenanceCommandsTest, TheStoredTargetIsCheckedAsAtStartUp) {
  testing_support::TempDir printer, camera, unmounted;
  fs::create_directories(camera.host() / "DCIM");
  fs::create_directories(unmounted.host() / "DCIM");
  auto store = [](char letter, const fs::path& root, platform::DriveKind kind) {
    platform::Drive drive;
    drive.letter = letter;
    drive.host_root = root.string();
    drive.kind = kind;
    return platform::StoreDriveEntry(drive);
  };
  ASSERT_FALSE(store('P', printer.host(), platform::DriveKind::kFixed));
  ASSERT_FALSE(store('Q', camera.host(), platform::DriveKind::kFixed));
  // The folder of a card that is not mounted: a missing card, whichever way
  // it is named.
  ASSERT_FALSE(store('U', unmounted.host(), platform::DriveKind::kRemovable));
  WriteLayout(Local(), "SPRING");
  WriteCameraSet(Local(), "ABCDEF_1", {"ABCDEF01"});
  const ToolWithoutPrinterCard without_flag;
  const std::string unmounted_card = "error ERR_SELETED_DRIVE: the card drive U:";
  struct Case {
    bool flag;
    std::int32_t stored_kind;
    const char* stored_drive;
    std::vector<std::string> options;
    const char* file;
    int status;
    std::string out_start;
    fs::path copy;  // where the copy lands; empty when it must land nowhere
  } cases[] = {
      {true, app::kTargetMemoryCard, "P:\\", {}, "SPRING.usd", 0, "copied", printer.host() / "KDUDL/SPRING.usd"},
      // Start-up would quietly take the layout library.
      {false, app::kTargetMemoryCard, "P:\\", {}, "SPRING.usd", 1, "error USE_ADD_MEM_FUNC_FLAG: ", {}},
      // The windows offer no printer-card target then either.
      {false, app::kTargetPv, "", {"--target", "card", "--card", "P:"}, "SPRING.usd", 1,
       "error USE_ADD_MEM_FUNC_FLAG: ", {}},
      {true, app::kTargetMemoryCard, "W:\\", {}, "SPRING.usd", 1, "error ERR_SELETED_DRIVE: the card drive W:", {}},
      {true, app::kTargetMemoryCard, "", {}, "SPRING.usd", 1, "error ERR_SELETED_DRIVE: no card drive", {}},
      // Start-up would show the wizard.
      {true, app::kTargetDsc, "P:\\", {}, "ABCDEF_1.usm", 1, "error ERR_SELETED_DRIVE", {}},
      {true, app::kTargetMemoryCard, "U:\\", {}, "SPRING.usd", 1, unmounted_card, {}},
      {true, app::kTargetDsc, "U:\\", {}, "ABCDEF_1.usm", 1, unmounted_card, {}},
      {true, app::kTargetPv, "", {"--card", "u:"}, "SPRING.usd", 1, unmounted_card, {}},
      {true, app::kTargetPv, "", {"--card", unmounted.host().string()}, "SPRING.usd", 1,
       unmounted_card, {}},
      // The flag is the printer card's only.
      {false, app::kTargetDsc, "Q:\\", {}, "ABCDEF_1.usm", 0, "copied", camera.host() / "KDUDL/ABCDEF_1.usm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flag " << c.flag << ", stored " << c.stored_kind << " " << c.stored_drive);
    {
      app::CLayoutDeskApp stored;
      stored.SetTargetKind(c.stored_kind);
      stored.SetCardDrive(c.stored_drive);
      stored.SaveAllSettings();
    }
    std::vector<std::string> args = {"copy"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back((Local() / c.file).string());
    ToolRun run = Tool(args, c.flag ? std::string(LAYOUTDESK_CLI_PATH) : without_flag.path());
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    EXPECT_EQ(run.out.substr(0, c.out_start.size()), c.out_start) << run.out;
    if (c.copy.empty()) {
      EXPECT_FALSE(fs::exists(printer.host() / "KDUDL"));
      EXPECT_FALSE(fs::exists(camera.host() / "KDUDL"));
      EXPECT_FALSE(fs::exists(unmounted.host() / "KDUDL"));
    } else {
      EXPECT_TRUE(fs::exists(c.copy));
    }
    EXPECT_FALSE(fs::exists(settings_.data_home() / "layoutdesk/UDL" / c.file));  // the layout library
    fs::remove_all(printer.host() / "KDUDL");
    fs::remove_all(camera.host() / "KDUDL");
  }
}

TEST_F(MaintenanceCommandsTest, RefusedDeleteSaysNothingWasDeleted) {
  WriteLayout(Local(), "A1");
  WriteLayout(Local(), "A2");
  std::ofstream(Local() / "A2/stray.txt") << "x";
  cli_testing::CliResult run = cli_testing::RunCli(
      {"delete", "--yes", (Local() / "A1.usd").string(), (Local() / "A2.usd").string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out.rfind("error ERR_UNKNOWN_FILE_IN_RELATION_FOLDER", 0), 0u) << run.out;
  EXPECT_NE(run.err.find("nothing deleted"), std::string::npos) << run.err;
  EXPECT_TRUE(fs::exists(Local() / "A1.usd"));
}

// A kill at any moment of a large transfer leaves the layout whole in its
// old place or its new one; the next command finishes or drops the rest.
// A layout `base` in `folder` whose six pictures are large enough that its
// transfer takes a while.
void WriteBigLayout(const fs::path& folder, const std::string& base) {
  WriteLayout(folder, base, 10);
  std::ofstream doc(folder / (base + ".usd"), std::ios::app);
  for (int i = 0; i < 6; ++i) {
    doc << "DrawPicture(\".\\" << base << "\\P" << i << ".JPG\",0,0,0,100,100,0,0,0)\r\n";
    std::ofstream(folder / base / ("P" + std::to_string(i) + ".JPG"), std::ios::binary)
        << std::string(24 << 20, static_cast<char>('a' + i));
  }
}

// Runs the tool with `args` on a terminal and kills it (SIGKILL) as soon as
// its progress line tells that the first item is under way; false when the
// line never came.
bool KillAtFirstProgress(std::vector<std::string> args) {
  args.insert(args.begin(), LAYOUTDESK_CLI_PATH);
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid < 0) return false;
  if (pid == 0) {
    execv(args[0].c_str(), Argv(args).data());
    _exit(127);
  }
  std::string seen;
  char buffer[256];
  while (seen.find("[1/1]") == std::string::npos) {
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    seen.append(buffer, n);
  }
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  close(master);
  return seen.find("[1/1]") != std::string::npos;
}

// On the local folder's volume Add renames the layout's entries; on a card
// of its own it copies them, flushes, then deletes the source.
class KillDuringAddTest : public MaintenanceCommandsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(KillDuringAddTest, KillDuringATransferLosesNothing) {
  fs::path root = card_.host();
  std::optional<testing_support::ScopedMount> mount;
  if (GetParam()) {
    root /= "card";
    mount.emplace(testing_support::ScopedMount::Kind::kTmpfs, root, 256 << 20);
    if (!mount->ok()) LAYOUTDESK_SKIP_WITHOUT_CAPABILITY(mount->why_not());
  }
  fs::path card_folder = root / "KDUDL";
  WriteBigLayout(Local(), "BIG");
  fs::create_directories(card_folder);
  auto whole = Tree(Local());
  ASSERT_TRUE(KillAtFirstProgress({"add", "--card", root.string(), (Local() / "BIG.usd").string()}));

  // The next command on the card folder puts things right first.
  WriteLayout(Local() / "other", "SMALL");
  ToolRun next = Tool({"add", "--card", root.string(), (Local() / "other/SMALL.usd").string()});
  EXPECT_EQ(next.status, 0) << next.out;
  auto card = Tree(card_folder);
  card.erase("SMALL.usd");
  card.erase("SMALL/");
  card.erase("SMALL/THUMB.JPG");
  card.erase("SMALL/PIC.JPG");
  auto local = Tree(Local());
  for (auto it = local.begin(); it != local.end();) {
    it = it->first.rfind("other", 0) == 0 ? local.erase(it) : std::next(it);
  }
  bool in_old_place = local == whole && card.empty();
  bool in_new_place = card == whole && local.empty();
  bool in_both = card == whole && local == whole;  // killed after the copy, before the source went
  EXPECT_TRUE(in_old_place || in_new_place || in_both)
      << "card holds " << card.size() << " entries, the local folder " << local.size();
  ExpectNoStaging(card_folder);
}

INSTANTIATE_TEST_SUITE_P(Cards, KillDuringAddTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "OwnVolume" : "SameVolume"; });

// A transfer on the local folder's volume killed before each change it makes
// to a folder (a child under strace, which sends SIGKILL as the n-th call of
// each kind that creates, renames or removes an entry begins): an Add that
// renames two layouts in, the first replacing one spelled in another case,
// and a Copy of a camera set replacing one whose member is spelled in
// another case. The next command on either folder alone, and the one on the
// other after it (for a copy, the next on the card), find each layout whole
// in its old place or its new one (a replaced one in place until the new one
// is), and no staging folder is left once both have run.
TEST_F(MaintenanceCommandsTest, ATransferKilledAtAnyStepLosesNothing) {
  const std::string strace = "/usr/bin/strace";
  if (!fs::exists(strace) || Tool({"-o", "/dev/null", "true"}, strace).status != 0) {
    LAYOUTDESK_SKIP_WITHOUT_CAPABILITY("strace cannot trace a child here");
  }
  // The leak check of a sanitizer build cannot run under a tracer.
  testing_support::ScopedEnv no_leak_check("ASAN_OPTIONS", "detect_leaks=0");
  struct Case {
    const char* command;
    std::vector<std::string> items;                 // in the local folder
    std::vector<std::vector<std::string>> layouts;  // the entries of each, upper case
    std::function<void(const fs::path& local, const fs::path& card)> make;
  };
  const Case cases[] = {
      {"add",
       {"SPRING.usd", "SUMMER.usd"},
       {{"SPRING", "SPRING.USD"}, {"SUMMER", "SUMMER.USD"}},
       [](const fs::path& local, const fs::path& card) {
         WriteLayout(local, "SPRING");
         WriteLayout(local, "SUMMER");
         WriteLayout(card, "spring", 20);
       }},
      {"copy",
       {"ABCDEF_1.usm"},
       {{"ABCDEF_1", "ABCDEF_1.USM", "ABCDEF01.USD"}},
       [](const fs::path& local, const fs::path& card) {
         WriteCameraSet(local, "ABCDEF_1", {"ABCDEF01"});
         WriteCameraSet(card, "ABCDEF_1", {"abcdef01"});
       }},
  };
  for (const Case& c : cases) {
    std::size_t kills = 0;
    for (const char* call :
         {"mkdir", "mkdirat", "rename", "renameat", "renameat2", "unlink", "unlinkat", "rmdir"}) {
      bool finished = false;  // the n-th such call never came
      for (int n = 1; !finished && n < 1000; ++n) {
        // A copy's staging folder is the card's alone: only a renaming one
        // leaves a note for a command on the local folder to find.
        for (bool local_first : c.command == std::string("add") ? std::vector<bool>{true, false}
                                                                 : std::vector<bool>{false}) {
          SCOPED_TRACE(std::string(c.command) + ", killed at " + call + " #" + std::to_string(n) +
                       (local_first ? ", the local folder recovered first" : ", the card recovered first"));
          testing_support::TempDir local, card;
          fs::path card_folder = card.host() / "KDUDL";
          c.make(local.host(), card_folder);
          auto local_whole = Tree(local.host());
          auto card_whole = Tree(card_folder);
          std::vector<std::string> args{"-f", "-o", "/dev/null", "-e", std::string("trace=") + call, "-e",
                                        std::string("inject=") + call + ":signal=KILL:when=" + std::to_string(n),
                                        LAYOUTDESK_CLI_PATH, c.command, "--yes", "--card", card.host().string()};
          for (const std::string& item : c.items) args.push_back((local.host() / item).string());
          ToolRun run = Tool(args, strace);
          finished = run.status != -1;  // not killed
          EXPECT_TRUE(!finished || run.status == 0) << run.out << run.err;
          kills += finished ? 0 : 1;
          WriteLayout(local.host(), "JUNK");
          WriteLayout(card_folder, "JUNK");
          fs::path first = local_first ? local.host() : card_folder;
          for (const fs::path& folder : {first, first == card_folder ? local.host() : card_folder}) {
            // Deleting a layout of the folder recovers that folder only.
            ToolRun recover = Tool({"delete", "--yes", "--card", card.host().string(), (folder / "JUNK.usd").string()});
            EXPECT_EQ(recover.status, 0) << recover.out << recover.err;
            auto local_now = Tree(local.host());
            auto card_now = Tree(card_folder);
            for (const std::vector<std::string>& layout : c.layouts) {
              SCOPED_TRACE(layout.front() + (folder == first ? ", one folder recovered" : ", both recovered"));
              auto local_part = LayoutPart(local_now, layout);
              auto card_part = LayoutPart(card_now, layout);
              bool source_kept = local_part == LayoutPart(local_whole, layout);
              bool old_place = source_kept && card_part == LayoutPart(card_whole, layout);
              bool new_place = (c.command == std::string("copy") ? source_kept : local_part.empty()) &&
                               card_part == LayoutPart(local_whole, layout);
              EXPECT_TRUE(old_place || new_place)
                  << local_part.size() << " entries in the local folder, " << card_part.size() << " on the card";
            }
          }
          ExpectNoStaging(local.host());
          ExpectNoStaging(card_folder);
        }
      }
    }
    EXPECT_GT(kills, 20u) << c.command;
  }
}

// A replaced layout is the only one on the disk until the new one is
// written out: it goes only after a flush of the card. When that flush
// fails the copy fails, the replaced layout waiting in the staging folder,
// and a recovery removes it only after a flush of its own succeeds.
TEST_F(MaintenanceCommandsTest, AReplacedLayoutGoesOnlyAfterTheNewOneIsFlushed) {
  const std::string strace = "/usr/bin/strace";
  if (!fs::exists(strace) || Tool({"-o", "/dev/null", "true"}, strace).status != 0) {
    LAYOUTDESK_SKIP_WITHOUT_CAPABILITY("strace cannot trace a child here");
  }
  testing_support::ScopedEnv no_leak_check("ASAN_OPTIONS", "detect_leaks=0");
  auto kept = [](const fs::path& card_folder) {
    for (const auto& entry : fs::recursive_directory_iterator(card_folder)) {
      if (entry.path().string().find("/old/SPRING/") != std::string::npos) return true;
    }
    return false;
  };
  for (bool flush_fails : {false, true}) {
    SCOPED_TRACE(flush_fails ? "the flush fails" : "the flush works");
    testing_support::TempDir local, card, trace;
    fs::path card_folder = card.host() / "KDUDL";
    WriteLayout(local.host(), "SPRING", 30);
    WriteLayout(card_folder, "SPRING", 20);
    const std::string log = (trace.host() / "calls").string();
    std::vector<std::string> args{"-f", "-y", "-o", log, "-e", "trace=syncfs,unlink,unlinkat,rmdir"};
    if (flush_fails) args.insert(args.end(), {"-e", "inject=syncfs:error=EIO"});
    args.insert(args.end(), {LAYOUTDESK_CLI_PATH, "copy", "--yes", "--card", card.host().string(),
                             (local.host() / "SPRING.usd").string()});
    ToolRun run = Tool(args, strace);
    EXPECT_EQ(run.status, flush_fails ? 1 : 0) << run.out << run.err;
    auto visible = Tree(card_folder);
    std::erase_if(visible, [](const auto& entry) { return entry.first.rfind(".ldstage-", 0) == 0; });
    EXPECT_EQ(visible, Tree(local.host()));  // the new one is in place
    std::ifstream calls(log);
    bool flushed = false;
    for (std::string line; std::getline(calls, line);) {
      if (line.find("syncfs(") != std::string::npos) flushed = true;
      bool removes_replaced = line.find("syncfs(") == std::string::npos && line.find("/old") != std::string::npos;
      EXPECT_FALSE(removes_replaced && (!flushed || flush_fails)) << line;
    }
    EXPECT_TRUE(flushed);
    if (flush_fails) {
      EXPECT_TRUE(kept(card_folder)) << "the replaced layout waits in the staging folder";
      WriteLayout(card_folder, "JUNK");
      std::vector<std::string> recover{"delete", "--yes", "--card", card.host().string(),
                                       (card_folder / "JUNK.usd").string()};
      std::vector<std::string> failing{
          "-f", "-o", "/dev/null", "-e", "inject=syncfs:error=EIO", LAYOUTDESK_CLI_PATH};
      failing.insert(failing.end(), recover.begin(), recover.end());
      Tool(failing, strace);
      EXPECT_TRUE(kept(card_folder)) << "a recovery whose flush fails keeps it";
      WriteLayout(card_folder, "JUNK");
      ToolRun recovered = Tool(recover);
      EXPECT_EQ(recovered.status, 0) << recovered.out << recovered.err;
      EXPECT_EQ(Tree(card_folder), Tree(local.host()));
    }
    ExpectNoStaging(card_folder);
  }
}

// A journal (or note) names moves that come after it: its text is flushed
// before it takes its name, and its folder after, before any move, so that
// a power cut cannot leave the moves done and the journal empty or gone.
TEST_F(MaintenanceCommandsTest, EveryJournalIsFlushedBeforeItTakesItsName) {
  const std::string strace = "/usr/bin/strace";
  if (!fs::exists(strace) || Tool({"-o", "/dev/null", "true"}, strace).status != 0) {
    LAYOUTDESK_SKIP_WITHOUT_CAPABILITY("strace cannot trace a child here");
  }
  testing_support::ScopedEnv no_leak_check("ASAN_OPTIONS", "detect_leaks=0");
  testing_support::TempDir trace;
  WriteLayout(Local(), "SPRING");
  WriteLayout(Card(), "SPRING", 20);
  const std::string log = (trace.host() / "calls").string();
  ToolRun run = Tool({"-f", "-y", "-o", log, "-e", "trace=fsync,fdatasync,rename,renameat,renameat2", LAYOUTDESK_CLI_PATH,
                      "add", "--yes", "--card", CardRoot(), (Local() / "SPRING.usd").string()},
                     strace);
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  std::ifstream calls(log);
  std::vector<std::string> flushed;
  std::string unflushed_folder;  // holding a journal renamed into place
  int journals = 0;
  for (std::string line; std::getline(calls, line);) {
    bool sync = line.find("sync(") != std::string::npos;
    if (sync && !unflushed_folder.empty() &&
        line.find("<" + unflushed_folder + ">") != std::string::npos) {
      unflushed_folder.clear();
    }
    std::size_t at = line.find(".ldstage-");
    std::size_t end = at == std::string::npos ? at : line.find("journal-new", at);
    if (end == std::string::npos) {
      EXPECT_TRUE(sync || unflushed_folder.empty())
          << "a move before the journal's folder is flushed: " << line;
      continue;
    }
    std::size_t start = line.find_last_of("\"<", at) + 1;  // the whole path
    std::string pending = line.substr(start, end - start);
    if (sync) {
      flushed.push_back(pending);
    } else if (line.find("rename") != std::string::npos) {
      ++journals;
      EXPECT_TRUE(std::find(flushed.begin(), flushed.end(), pending) != flushed.end()) << line;
      std::erase(flushed, pending);
      unflushed_folder = pending.substr(0, pending.size() - 1);
    }
  }
  EXPECT_EQ(unflushed_folder, "");
  EXPECT_GE(journals, 3);  // the note, the moved-in journal, the commit
}

TEST_F(MaintenanceCommandsTest, KillDuringAMoveBackLosesNothing) {
  WriteBigLayout(Card(), "BIG");
  auto whole = Tree(Card());
  ASSERT_TRUE(KillAtFirstProgress({"move", "--card", CardRoot(), "--into", Local().string(), "BIG.usd"}));

  // The next command into the local folder puts things right first.
  WriteLayout(Card(), "SMALL");
  ToolRun next = Tool({"move", "--card", CardRoot(), "--into", Local().string(), "SMALL.usd"});
  EXPECT_EQ(next.status, 0) << next.out;
  ExpectNoStaging(Local());
  std::filesystem::remove(Local() / "SMALL.fdp");
  auto local = Tree(Local());
  if (local.empty()) {
    EXPECT_EQ(Tree(Card()), whole);  // still in its old place
    return;
  }
  // Else the package is whole in its new place; the source may have gone
  // only in part (killed while it was being deleted).
  ASSERT_EQ(local.size(), 1u);
  ASSERT_EQ(local.count("BIG.fdp"), 1u);
  testing_support::TempDir unpacked;
  ToolRun unpack = Tool({"unpack", (Local() / "BIG.fdp").string(), unpacked.host().string()});
  EXPECT_EQ(unpack.status, 0) << unpack.out << unpack.err;
  EXPECT_EQ(Tree(unpacked.host()), whole);
}

}  // namespace
