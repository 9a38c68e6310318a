// SPDX-License-Identifier: Apache-2.0
// The commands that put layouts in place, run as the tool under faults:
// folders their maker cannot list, failing calls, kills part way and the
// user's retry.
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/cli/tool_process.h"
#include "tests/ops/maintenance_fixture.h"
#include "tests/support/capability.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scoped_mount.h"
#include "tests/support/scoped_settings.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using cli_testing::ExpectNoStaging;
using cli_testing::LayoutPart;
using cli_testing::Tool;
using cli_testing::ToolRun;
using maintenance_test::Tree;
using maintenance_test::WriteLayout;

// Root lists any folder: a check of what its owner cannot list runs as
// "nobody" then, in folders handed over to that user.
struct Unprivileged {
  uid_t uid = getuid();
  gid_t gid = getgid();
  bool usable = true;

  Unprivileged() {
    if (geteuid() != 0) return;
    struct passwd* nobody = getpwnam("nobody");
    usable = nobody != nullptr;
    if (usable) {
      uid = nobody->pw_uid;
      gid = nobody->pw_gid;
    }
  }
  // Gives `root` and everything below it to the user.
  void Own(const fs::path& root) const {
    if (geteuid() != 0) return;
    chown(root.c_str(), uid, gid);
    for (const auto& entry : fs::recursive_directory_iterator(root))
      chown(entry.path().c_str(), uid, gid);
  }
  // In the child: becomes the user, with the umask `mask`.
  bool Become(mode_t mask) const {
    umask(mask);
    if (geteuid() != 0) return true;
    return setgroups(0, nullptr) == 0 && setresgid(gid, gid, gid) == 0 &&
           setresuid(uid, uid, uid) == 0;
  }
};

// With a umask that takes the owner's read right, every folder a command
// makes is one it cannot list: the listing of the built entries found none,
// and the rename put the old layout away with nothing in its place, saying
// "renamed". Now the layout is whole in its old place or its new one, and
// nothing hidden is left.
TEST(CommitFaultsTest, ARenameUnderAUmaskThatHidesItsOwnFoldersLosesNothing) {
  Unprivileged user;
  if (!user.usable) LAYOUTDESK_SKIP_WITHOUT_CAPABILITY("no user \"nobody\" to drop to");
  testing_support::TempDir home;
  fs::path local = home.host() / "L";
  WriteLayout(local, "ALPHA");
  auto whole = Tree(local);
  user.Own(home.host());
  chmod(home.host().c_str(), 0755);
  std::string config = (home.host() / "config").string();
  ToolRun run = Tool(
      {"rename", "--yes", (local / "ALPHA.usd").string(), "DELTA"}, LAYOUTDESK_CLI_PATH,
      [&] { return user.Become(0477); },
      {"XDG_CONFIG_HOME=" + config, "XDG_DATA_HOME=" + config, "HOME=" + home.host().string()});
  ASSERT_NE(run.status, 126) << "could not become the user";
  auto now = Tree(local);
  if (run.status == 0) {
    EXPECT_FALSE(fs::exists(local / "ALPHA.usd"));
    EXPECT_EQ(now["DELTA/PIC.JPG"], whole["ALPHA/PIC.JPG"]);
    EXPECT_EQ(now["DELTA/THUMB.JPG"], whole["ALPHA/THUMB.JPG"]);
  } else {
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_NE(run.out.find("ALPHA.usd"), std::string::npos) << run.out;
    EXPECT_EQ(now, whole);
  }
  ExpectNoStaging(local);
}

// A file whose name the code page cannot write is in no listing: a rename
// left it in a hidden staging folder, an Add to another volume left it
// with the rest of the relation folder behind. Both refuse the layout now,
// naming the file, and every file stays where it was.
TEST(CommitFaultsTest, AFileNamedOutsideTheCodePageIsNeverLeftBehind) {
  testing_support::ScopedSettings settings;
  testing_support::TempDir local, card;
  fs::path card_root = card.host() / "card";
  testing_support::ScopedMount mount(testing_support::ScopedMount::Kind::kTmpfs, card_root,
                                     16 << 20);
  if (!mount.ok()) LAYOUTDESK_SKIP_WITHOUT_CAPABILITY(mount.why_not());
  const std::vector<std::vector<std::string>> commands = {
      {"rename", "--yes", (local.host() / "ALPHA.usd").string(), "DELTA"},
      {"add", "--yes", "--card", card_root.string(), (local.host() / "ALPHA.usd").string()},
  };
  for (const std::vector<std::string>& command : commands) {
    SCOPED_TRACE(command.front());
    WriteLayout(local.host(), "ALPHA");
    std::ofstream(local.host() / "ALPHA" / "\xff\xfe.JPG") << "foreign";
    auto whole = Tree(local.host());
    ToolRun run = Tool(command);
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_NE(run.out.find("ALPHA.usd"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("ALPHA\\??.JPG"), std::string::npos) << run.out;
    EXPECT_EQ(Tree(local.host()), whole);
    EXPECT_FALSE(fs::exists(card_root / "KDUDL/ALPHA.usd"));
    fs::remove_all(local.host() / "ALPHA");
    fs::remove(local.host() / "ALPHA.usd");
  }
}

// strace's kill and fault injection, or a skip.
bool CanTrace() {
  return fs::exists("/usr/bin/strace") &&
         Tool({"-o", "/dev/null", "true"}, "/usr/bin/strace").status == 0;
}

// The same umask left the journal of a commit with only its owner's right
// to write: a rename killed part way through its commit left a staging
// folder that no recovery could read, with the layout in it for good. The
// user's retry now finishes the commit, at every kill point.
TEST(CommitFaultsTest, ARenameKilledUnderAUmaskThatHidesItsOwnFilesIsFinishedByTheRetry) {
  if (!CanTrace()) LAYOUTDESK_SKIP_WITHOUT_CAPABILITY("strace cannot trace a child here");
  Unprivileged user;
  if (!user.usable) LAYOUTDESK_SKIP_WITHOUT_CAPABILITY("no user \"nobody\" to drop to");
  testing_support::ScopedEnv no_leak_check("ASAN_OPTIONS", "detect_leaks=0");
  const std::vector<std::string> layout{"ALPHA", "ALPHA.USD", "DELTA", "DELTA.USD"};
  std::size_t kills = 0;
  for (const char* call : {"rename", "renameat2"}) {
    bool finished = false;
    for (int n = 1; !finished && n < 100; ++n) {
      SCOPED_TRACE(std::string("killed at ") + call + " #" + std::to_string(n));
      testing_support::TempDir home;
      fs::path local = home.host() / "L";
      WriteLayout(local, "ALPHA");
      auto whole = Tree(local);
      user.Own(home.host());
      chmod(home.host().c_str(), 0755);
      std::string config = (home.host() / "config").string();
      std::vector<std::string> env{"XDG_CONFIG_HOME=" + config, "XDG_DATA_HOME=" + config,
                                   "HOME=" + home.host().string()};
      std::vector<std::string> rename{"rename", "--yes", (local / "ALPHA.usd").string(), "DELTA"};
      std::vector<std::string> traced{
          "-f",
          "-o",
          "/dev/null",
          "-e",
          std::string("trace=") + call,
          "-e",
          std::string("inject=") + call + ":signal=KILL:when=" + std::to_string(n),
          LAYOUTDESK_CLI_PATH};
      traced.insert(traced.end(), rename.begin(), rename.end());
      auto become = [&] { return user.Become(0477); };
      ToolRun killed = Tool(traced, "/usr/bin/strace", become, env);
      ASSERT_NE(killed.status, 126) << "could not become the user";
      finished = killed.status != -1;
      kills += finished ? 0 : 1;
      Tool(rename, LAYOUTDESK_CLI_PATH, become, env);  // the user's retry
      auto now = LayoutPart(Tree(local), layout);
      if (now.count("DELTA/PIC.JPG") != 0) {
        EXPECT_EQ(now["DELTA/PIC.JPG"], whole["ALPHA/PIC.JPG"]);
        EXPECT_EQ(now["DELTA/THUMB.JPG"], whole["ALPHA/THUMB.JPG"]);
        EXPECT_FALSE(fs::exists(local / "ALPHA.usd"));
      } else {
        EXPECT_EQ(now, whole);
      }
      ExpectNoStaging(local);
    }
  }
  EXPECT_GT(kills, 2u);
}

// An Add to a card of its own deletes the source once the copy is flushed.
// Killed part way through that deletion, it left a document whose folder
// lacked pictures, and the same Add again put that over the whole copy on
// the card. The document goes first now, and a layout short of a file
// never replaces one.
TEST(CommitFaultsTest, AnAddKilledWhileDeletingItsSourceAndRunAgainLosesNothing) {
  if (!CanTrace()) LAYOUTDESK_SKIP_WITHOUT_CAPABILITY("strace cannot trace a child here");
  testing_support::ScopedEnv no_leak_check("ASAN_OPTIONS", "detect_leaks=0");
  testing_support::ScopedSettings settings;
  testing_support::TempDir card;
  fs::path card_root = card.host() / "card";
  testing_support::ScopedMount mount(testing_support::ScopedMount::Kind::kTmpfs, card_root,
                                     16 << 20);
  if (!mount.ok()) LAYOUTDESK_SKIP_WITHOUT_CAPABILITY(mount.why_not());
  const std::vector<std::string> layout{"SPRING", "SPRING.USD"};
  std::size_t kills = 0;
  for (const char* call : {"unlink", "unlinkat", "rmdir"}) {
    bool finished = false;
    for (int n = 1; !finished && n < 200; ++n) {
      SCOPED_TRACE(std::string("killed at ") + call + " #" + std::to_string(n));
      testing_support::TempDir local;
      fs::remove_all(card_root / "KDUDL");
      WriteLayout(local.host(), "SPRING");
      auto whole = Tree(local.host());
      std::vector<std::string> add{"add", "--yes", "--card", card_root.string(),
                                   (local.host() / "SPRING.usd").string()};
      std::vector<std::string> traced{
          "-f",
          "-o",
          "/dev/null",
          "-e",
          std::string("trace=") + call,
          "-e",
          std::string("inject=") + call + ":signal=KILL:when=" + std::to_string(n),
          LAYOUTDESK_CLI_PATH};
      traced.insert(traced.end(), add.begin(), add.end());
      ToolRun run = Tool(traced, "/usr/bin/strace");
      finished = run.status != -1;
      kills += finished ? 0 : 1;
      // What is left of the source is the whole layout or no layout.
      EXPECT_TRUE(!fs::exists(local.host() / "SPRING.usd") || Tree(local.host()) == whole);
      Tool(add);  // the user's retry
      auto local_part = LayoutPart(Tree(local.host()), layout);
      auto card_part = LayoutPart(Tree(card_root / "KDUDL"), layout);
      EXPECT_TRUE(local_part == whole || card_part == whole)
          << local_part.size() << " entries in the local folder, " << card_part.size()
          << " on the card";
    }
  }
  EXPECT_GT(kills, 3u);
}

// A layout short of a file it refers to is refused where it would replace
// one, by Add and Copy alike, naming the file; the card keeps its whole
// copy.
TEST(CommitFaultsTest, ALayoutShortOfAFileNeverReplacesAWholeOne) {
  testing_support::ScopedSettings settings;
  testing_support::TempDir local, card;
  fs::path card_folder = card.host() / "KDUDL";
  for (const char* command : {"add", "copy"}) {
    SCOPED_TRACE(command);
    WriteLayout(local.host(), "SPRING");
    fs::remove(local.host() / "SPRING/PIC.JPG");
    WriteLayout(card_folder, "SPRING", 20);
    auto card_whole = Tree(card_folder);
    ToolRun run = Tool(
        {command, "--yes", "--card", card.host().string(), (local.host() / "SPRING.usd").string()});
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_EQ(run.out.rfind("error ERR_RELATED_FILE_MISSING", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("SPRING\\PIC.JPG"), std::string::npos) << run.out;
    EXPECT_EQ(Tree(card_folder), card_whole);
    EXPECT_TRUE(fs::exists(local.host() / "SPRING.usd"));
  }
}

// The sweep below: one command of the table in folders of its own.
struct SweepCommand {
  const char* what;
  std::optional<testing_support::ScopedMount::Kind>
      card_volume;  // none: the card beside the local folder
  // Makes the layouts in the local folder and the card's KDUDL folder.
  std::function<void(const fs::path& local, const fs::path& card)> make;
  // The command's arguments, given the local folder and the card's root.
  std::function<std::vector<std::string>(const fs::path& local, const fs::path& card_root)> args;
  std::vector<std::string>
      entries;  // the entries (upper case) of the layouts it changes, in either folder
};

// The folders of one run: a local folder, a card root with its KDUDL
// folder, a temporary folder for work folders.
struct SweepFolders {
  fs::path local, card_root, card, temp;
};

// The state of the layouts in both folders.
using LayoutState =
    std::pair<std::map<std::string, std::string>, std::map<std::string, std::string>>;

LayoutState StateOf(const SweepFolders& folders, const std::vector<std::string>& entries) {
  return {LayoutPart(Tree(folders.local), entries), LayoutPart(Tree(folders.card), entries)};
}

// The paths of `state`, for a failure message.
std::string Paths(const LayoutState& state) {
  std::string text = "local:";
  for (const auto& entry : state.first) text += " " + entry.first;
  text += "; card:";
  for (const auto& entry : state.second) text += " " + entry.first;
  return text;
}

// True when every file and folder of `whole` is in `now`, byte for byte:
// nothing of it was lost, whatever else is there.
bool Holds(const LayoutState& now, const LayoutState& whole) {
  auto holds = [](const std::map<std::string, std::string>& in,
                  const std::map<std::string, std::string>& part) {
    return std::all_of(part.begin(), part.end(), [&](const auto& entry) {
      auto found = in.find(entry.first);
      return found != in.end() && found->second == entry.second;
    });
  };
  return holds(now.first, whole.first) && holds(now.second, whole.second);
}

// Names in `folder` (and below, for a staging folder's note) that a command
// leaves only for the next one to clear.
std::vector<std::string> Leftovers(const fs::path& folder, const char* prefix) {
  std::vector<std::string> found;
  if (!fs::exists(folder)) return found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().rfind(prefix, 0) == 0)
      found.push_back(entry.path().string());
  }
  return found;
}

// The arguments of `command` on the local folder's `item` with the card.
std::function<std::vector<std::string>(const fs::path&, const fs::path&)> CardArgs(
    const char* command, const char* item) {
  return [command, item](const fs::path& local, const fs::path& card_root) {
    return std::vector<std::string>{command, "--yes", "--card", card_root.string(),
                                    (local / item).string()};
  };
}

// The card's ALPHA.usd moved or copied back into the local folder, packed.
std::function<std::vector<std::string>(const fs::path&, const fs::path&)> BackArgs(
    std::vector<std::string> command) {
  return [command](const fs::path& local, const fs::path& card_root) {
    std::vector<std::string> args = command;
    args.insert(args.end(),
                {"--yes", "--card", card_root.string(), "--into", local.string(), "ALPHA.usd"});
    return args;
  };
}

// Makes ALPHA.fdp in the local folder, moved back from the card.
void MakePackage(const fs::path& local, const fs::path& card) {
  WriteLayout(card, "ALPHA");
  Tool({"move", "--card", card.parent_path().string(), "--into", local.string(), "ALPHA.usd"});
}

// Each command of the table run once for every call of the kinds below that
// it makes: the n-th such call fails (EIO), or the command is killed as it
// begins (SIGKILL); then the user's obvious retry (the same command), then
// one command on each folder (which recovers it first). A run that says it
// succeeded has done its whole job; after the retry and after the
// recovering commands each layout is whole in its old place or its new one,
// byte for byte (a source that a failed deletion left in part may stay
// beside it), and at the end no staging or work folder is left.
void SweepEveryFaultAndKill(const std::vector<SweepCommand>& commands) {
  const std::vector<std::string> failing_calls = {"getdents64", "mkdir",     "mkdirat",
                                                  "rename",     "renameat2", "unlinkat",
                                                  "unlink",     "fsync",     "syncfs"};
  const std::vector<std::string> killed_calls = {"mkdir",     "mkdirat",  "rename",
                                                 "renameat2", "unlinkat", "unlink"};
  for (const SweepCommand& command : commands) {
    SCOPED_TRACE(command.what);
    testing_support::TempDir root;
    std::optional<testing_support::ScopedMount> mount;
    fs::path cards = root.host() / "cards";
    if (command.card_volume) {
      mount.emplace(*command.card_volume, cards, 64 << 20);
      if (!mount->ok()) {
        // The other commands still run; a run that requires every
        // capability fails.
        if (testing_support::CapabilitiesRequired()) ADD_FAILURE() << mount->why_not();
        continue;
      }
    }
    std::atomic<int> next_folder{0};
    auto make_folders = [&] {
      int i = next_folder++;
      SweepFolders folders{root.host() / ("local" + std::to_string(i)),
                           cards / ("card" + std::to_string(i)),
                           {},
                           root.host() / ("temp" + std::to_string(i))};
      folders.card = folders.card_root / "KDUDL";
      fs::create_directories(folders.local);
      fs::create_directories(folders.card);
      fs::create_directories(folders.temp);
      command.make(folders.local, folders.card);
      return folders;
    };
    auto run = [&](const SweepFolders& folders, std::vector<std::string> args,
                   const std::string& program) {
      return Tool(std::move(args), program, {}, {"TMPDIR=" + folders.temp.string()});
    };
    // What the command does when nothing goes wrong.
    SweepFolders reference = make_folders();
    LayoutState before = StateOf(reference, command.entries);
    ToolRun clean =
        run(reference, command.args(reference.local, reference.card_root), LAYOUTDESK_CLI_PATH);
    ASSERT_EQ(clean.status, 0) << clean.out << clean.err;
    LayoutState after = StateOf(reference, command.entries);
    ASSERT_NE(before, after);

    struct Case {
      std::string call;
      bool kill;
      int n;
    };
    // Each worker takes the next call number of one kind until a run makes
    // fewer calls than that; kinds are shared out among the workers.
    std::vector<std::pair<std::string, bool>> kinds;
    for (const std::string& call : failing_calls) kinds.emplace_back(call, false);
    for (const std::string& call : killed_calls) kinds.emplace_back(call, true);
    std::atomic<std::size_t> next_kind{0};
    std::atomic<int> runs{0};
    auto worker = [&] {
      for (std::size_t k; (k = next_kind++) < kinds.size();) {
        const auto& [call, kill] = kinds[k];
        bool reached = true;
        for (int n = 1; reached && n < 400; ++n) {
          SCOPED_TRACE(std::string(command.what) + (kill ? ", killed at " : ", failed at ") + call +
                       " #" + std::to_string(n));
          SweepFolders folders = make_folders();
          fs::path log = folders.temp.parent_path() / (folders.temp.filename().string() + ".calls");
          std::string inject = "inject=" + call + (kill ? ":signal=KILL" : ":error=EIO") +
                               ":when=" + std::to_string(n);
          std::vector<std::string> args{"-f", "-o",   log.string(),       "-e", "trace=" + call,
                                        "-e", inject, LAYOUTDESK_CLI_PATH};
          std::vector<std::string> own = command.args(folders.local, folders.card_root);
          args.insert(args.end(), own.begin(), own.end());
          ToolRun faulted = run(folders, args, "/usr/bin/strace");
          ++runs;
          std::ifstream calls(log);
          std::string text((std::istreambuf_iterator<char>(calls)), {});
          reached = text.find("INJECTED") != std::string::npos || faulted.status == -1;
          if (faulted.status == 0) {
            // Done means done: no layout only half in place.
            EXPECT_EQ(StateOf(folders, command.entries), after) << faulted.out << faulted.err;
          }
          ToolRun retry = run(folders, own, LAYOUTDESK_CLI_PATH);
          LayoutState now = StateOf(folders, command.entries);
          EXPECT_TRUE(Holds(now, before) || Holds(now, after))
              << "after the retry: " << Paths(now) << "\n"
              << retry.out << retry.err;
          // Renaming a layout of a folder recovers that folder (a FAT card
          // takes no deletion: its driver moves no folder whole).
          for (const fs::path& folder : {folders.local, folders.card}) {
            WriteLayout(folder, "JUNK");
            ToolRun recover =
                run(folders, {"rename", "--yes", (folder / "JUNK.usd").string(), "JUNKED"},
                    LAYOUTDESK_CLI_PATH);
            EXPECT_EQ(recover.status, 0) << recover.out << recover.err;
          }
          now = StateOf(folders, command.entries);
          EXPECT_TRUE(Holds(now, before) || Holds(now, after))
              << "after the recovery: " << Paths(now);
          EXPECT_EQ(Leftovers(folders.local, ".ldstage-"), std::vector<std::string>{});
          EXPECT_EQ(Leftovers(folders.card, ".ldstage-"), std::vector<std::string>{});
          EXPECT_EQ(Leftovers(folders.temp, "TSLToolTemp-"), std::vector<std::string>{});
          // A FUSE driver may still be letting go of a removed file.
          std::error_code ignored;
          fs::remove_all(folders.local, ignored);
          fs::remove_all(folders.card_root, ignored);
          fs::remove_all(folders.temp, ignored);
          fs::remove(log, ignored);
        }
      }
    };
    std::vector<std::thread> workers;
    for (int i = 0; i < 6; ++i) workers.emplace_back(worker);
    for (std::thread& thread : workers) thread.join();
    EXPECT_GT(runs.load(), 20);
  }
}

using Kind = testing_support::ScopedMount::Kind;

TEST(CommitFaultsTest, EveryFaultAndKillAtEveryStepLosesNothingAndLeavesNothing) {
  if (!CanTrace()) LAYOUTDESK_SKIP_WITHOUT_CAPABILITY("strace cannot trace a child here");
  testing_support::ScopedEnv no_leak_check("ASAN_OPTIONS", "detect_leaks=0");
  testing_support::ScopedSettings settings;
  SweepEveryFaultAndKill({
      {"rename",
       std::nullopt,
       [](const fs::path& local, const fs::path&) { WriteLayout(local, "ALPHA"); },
       [](const fs::path& local, const fs::path&) {
         return std::vector<std::string>{"rename", "--yes", (local / "ALPHA.usd").string(),
                                         "DELTA"};
       },
       {"ALPHA", "ALPHA.USD", "DELTA", "DELTA.USD"}},
      {"add by renaming, replacing one",
       std::nullopt,
       [](const fs::path& local, const fs::path& card) {
         WriteLayout(local, "ALPHA");
         WriteLayout(card, "ALPHA", 20);
       },
       CardArgs("add", "ALPHA.usd"),
       {"ALPHA", "ALPHA.USD"}},
      {"add to a card of its own, replacing one",
       Kind::kTmpfs,
       [](const fs::path& local, const fs::path& card) {
         WriteLayout(local, "ALPHA");
         WriteLayout(card, "ALPHA", 20);
       },
       CardArgs("add", "ALPHA.usd"),
       {"ALPHA", "ALPHA.USD"}},
      {"move back, replacing a package",
       std::nullopt,
       [](const fs::path& local, const fs::path& card) {
         WriteLayout(card, "ALPHA");
         std::ofstream(local / "ALPHA.fdp") << "old package";
       },
       BackArgs({"move"}),
       {"ALPHA", "ALPHA.USD", "ALPHA.FDP"}},
      {"add of a package",
       std::nullopt,
       MakePackage,
       CardArgs("add", "ALPHA.fdp"),
       {"ALPHA", "ALPHA.USD", "ALPHA.FDP"}},
  });
}

// The same sweep for the renames of a layout set and of a package and for
// copy back, in a test of its own so that the two run side by side.
TEST(CommitFaultsTest, EveryFaultAndKillAtEveryStepOfASetOrPackageCommitLosesNothing) {
  if (!CanTrace()) LAYOUTDESK_SKIP_WITHOUT_CAPABILITY("strace cannot trace a child here");
  testing_support::ScopedEnv no_leak_check("ASAN_OPTIONS", "detect_leaks=0");
  testing_support::ScopedSettings settings;
  SweepEveryFaultAndKill({
      {"rename of a layout set",
       std::nullopt,
       [](const fs::path& local, const fs::path&) {
         maintenance_test::WriteCameraSet(local, "ABCDEF_1", {"ABCDEF01"});
       },
       [](const fs::path& local, const fs::path&) {
         return std::vector<std::string>{"rename", "--yes", (local / "ABCDEF_1.usm").string(),
                                         "GHIJKL"};
       },
       {"ABCDEF_1", "ABCDEF_1.USM", "ABCDEF01.USD", "GHIJKL_1", "GHIJKL_1.USM", "GHIJKL01.USD"}},
      {"rename of a package",
       std::nullopt,
       MakePackage,
       [](const fs::path& local, const fs::path&) {
         return std::vector<std::string>{"rename", "--yes", (local / "ALPHA.fdp").string(),
                                         "DELTA"};
       },
       {"ALPHA.FDP", "DELTA.FDP"}},
      {"copy back, replacing a package",
       std::nullopt,
       [](const fs::path& local, const fs::path& card) {
         WriteLayout(card, "ALPHA");
         std::ofstream(local / "ALPHA.fdp") << "old package";
       },
       BackArgs({"copy", "--from-target"}),
       {"ALPHA", "ALPHA.USD", "ALPHA.FDP"}},
  });
}
}  // namespace
