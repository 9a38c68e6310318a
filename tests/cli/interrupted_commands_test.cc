// SPDX-License-Identifier: Apache-2.0
// Commands of the tool, in a child process, that fail or are killed half
// way: a Delete is all or nothing and its failure names the layout at fault;
// after a kill the user's retry (or, for Delete, any other command on the
// folder) finds every layout whole in its old place or its new one, with no
// stray record left in the trash.
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/cli/child_tool.h"
#include "tests/ops/maintenance_fixture.h"
#include "tests/support/capability.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scoped_settings.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using cli_testing::Child;
using maintenance_test::Tree;
using maintenance_test::WriteLayout;

// The trash's entries and records agree one to one, and no deletion's
// record of its own is left.
void ExpectTrashConsistent(const fs::path& trash) {
  if (!fs::exists(trash / "info")) return;
  std::vector<std::string> files, infos;
  for (const auto& entry : fs::directory_iterator(trash / "files"))
    files.push_back(entry.path().filename().string());
  for (const auto& entry : fs::directory_iterator(trash / "info")) {
    std::string name = entry.path().filename().string();
    EXPECT_TRUE(name.size() > 10 && name.compare(name.size() - 10, 10, ".trashinfo") == 0) << name;
    infos.push_back(name.substr(0, name.size() - 10));
  }
  std::sort(files.begin(), files.end());
  std::sort(infos.begin(), infos.end());
  EXPECT_EQ(files, infos);
}

// The first layout's document went to the trash, its folder of pictures
// cannot follow (the second rename fails): the document comes back, nothing
// is deleted, and the error names that layout, not the last one looked at.
TEST(InterruptedCommandsTest, AFailedDeleteKeepsEveryLayoutAndNamesTheOneAtFault) {
  // The leak check of a sanitizer build cannot run under a tracer, the probe's
  // traced child included.
  testing_support::ScopedEnv no_leak_check("ASAN_OPTIONS", "detect_leaks=0");
  const std::string strace = "/usr/bin/strace";
  if (!fs::exists(strace) || Child({"--version"}, {strace, "-o", "/dev/null"}).Wait() != 0) {
    LAYOUTDESK_SKIP_WITHOUT_CAPABILITY("strace cannot trace a child here");
  }
  testing_support::ScopedSettings settings;
  testing_support::TempDir local;
  WriteLayout(local.host(), "A1");
  WriteLayout(local.host(), "A2");
  auto before = Tree(local.host());
  Child run(
      {"delete", "--yes", (local.host() / "A1.usd").string(), (local.host() / "A2.usd").string()},
      {strace, "-f", "-o", "/dev/null", "-e", "trace=renameat2", "-e",
       "inject=renameat2:error=EIO:when=2"});
  EXPECT_EQ(run.Wait(), 1);
  EXPECT_EQ(run.out().rfind("error ERR_COPY_FAILED: ", 0), 0u) << run.out();
  EXPECT_NE(run.out().find("(" + (local.host() / "A1.usd").string() + ")"), std::string::npos)
      << run.out();
  EXPECT_EQ(Tree(local.host()), before);
  ExpectTrashConsistent(settings.data_home() / "Trash");
  EXPECT_TRUE(Tree(settings.data_home() / "Trash" / "files").empty());
}

// A move deletes its source once the copy is in place. Stopped by strace
// right after the first file of the source's relation folder went, the
// folder swapped for a link to another user's folder (the shared library
// folder lets anyone do that), then let go on: the deletion used to follow
// the link and delete that folder's files, and report the move done. It
// deletes nothing outside now and names what stayed.
TEST(InterruptedCommandsTest, AMoveNeverDeletesThroughARelationFolderSwappedForALink) {
  testing_support::ScopedEnv no_leak_check("ASAN_OPTIONS", "detect_leaks=0");
  const std::string strace = "/usr/bin/strace";
  if (!fs::exists(strace) || Child({"--version"}, {strace, "-o", "/dev/null"}).Wait() != 0) {
    LAYOUTDESK_SKIP_WITHOUT_CAPABILITY("strace cannot trace a child here");
  }
  testing_support::ScopedSettings settings;
  testing_support::TempDir local, card, outside;
  fs::path source = card.host() / "KDUDL";
  WriteLayout(source, "ABC");
  for (const char* name : {"PIC.JPG", "THUMB.JPG"}) outside.Write(name, "private");
  fs::path relation = source / "ABC";
  // Only calls on the relation folder and its files are stopped: the
  // first file removed, whichever way it is named.
  Child run({"move", "--card", card.host().string(), "--into", local.host().string(), "ABC.usd"},
            {strace, "-f", "-P", relation.string(), "-P", (relation / "PIC.JPG").string(), "-P",
             (relation / "THUMB.JPG").string(), "-e", "trace=unlink,unlinkat", "-e",
             "inject=unlink,unlinkat:signal=STOP:when=1"});
  ASSERT_TRUE(run.WaitForError("--- stopped by SIGSTOP ---")) << run.err();
  std::size_t stopped = run.err().find("--- stopped by SIGSTOP ---");
  std::size_t line = run.err().rfind("[pid", stopped);
  ASSERT_NE(line, std::string::npos) << run.err();
  pid_t thread = static_cast<pid_t>(std::stol(run.err().substr(line + 4)));
  fs::rename(relation, source / "ABC.real");
  fs::create_directory_symlink(outside.host(), relation);
  ASSERT_EQ(kill(thread, SIGCONT), 0);
  EXPECT_EQ(run.Wait(), 1);
  EXPECT_NE(run.out().find("error ERR_MOVE_FILES_LEFT: "), std::string::npos) << run.out();
  for (const char* name : {"PIC.JPG", "THUMB.JPG"})
    EXPECT_EQ(outside.Read(name), "private") << name;
  EXPECT_TRUE(fs::exists(local.host() / "ABC.fdp"));
}

// Killed before each step that writes, renames or removes, then either the
// same delete again (it must find its layouts and finish) or another command
// on the folder: each layout is whole in its folder or in the trash.
TEST(InterruptedCommandsTest, ADeleteKilledAtAnyStepIsFinishedByTheRetry) {
  // The leak check of a sanitizer build cannot run under a tracer, the probe's
  // traced child included.
  testing_support::ScopedEnv no_leak_check("ASAN_OPTIONS", "detect_leaks=0");
  const std::string strace = "/usr/bin/strace";
  if (!fs::exists(strace) || Child({"--version"}, {strace, "-o", "/dev/null"}).Wait() != 0) {
    LAYOUTDESK_SKIP_WITHOUT_CAPABILITY("strace cannot trace a child here");
  }
  std::size_t kills = 0;
  for (const char* call : {"write", "renameat2", "unlink", "unlinkat"}) {
    bool finished = false;
    for (int n = 1; !finished && n < 200; ++n) {
      for (bool retry : {true, false}) {
        SCOPED_TRACE(std::string("killed at ") + call + " #" + std::to_string(n) +
                     (retry ? ", then the same delete" : ", then another command"));
        testing_support::ScopedSettings settings;
        testing_support::TempDir local;
        WriteLayout(local.host(), "A1");
        WriteLayout(local.host(), "A2");
        auto whole = Tree(local.host());
        std::vector<std::string> args{"delete", "--yes", (local.host() / "A1.usd").string(),
                                      (local.host() / "A2.usd").string()};
        Child killed(args,
                     {strace, "-f", "-o", "/dev/null", "-e", std::string("trace=") + call, "-e",
                      std::string("inject=") + call + ":signal=KILL:when=" + std::to_string(n)});
        finished = killed.Wait() != -1;
        kills += finished ? 0 : 1;
        if (retry) {
          Child again(args);
          // 2 when the killed run had done its work (killed while it
          // printed): nothing is left to delete, which the state shows.
          int status = again.Wait();
          EXPECT_TRUE(status == 0 || status == 2) << again.out() << again.err();
          EXPECT_TRUE(Tree(local.host()).empty());
          EXPECT_EQ(Tree(settings.data_home() / "Trash" / "files"), whole);
        } else {
          WriteLayout(local.host(), "JUNK");
          Child other({"delete", "--yes", (local.host() / "JUNK.usd").string()});
          EXPECT_EQ(other.Wait(), 0) << other.out() << other.err();
          auto left = Tree(local.host());
          auto trashed = Tree(settings.data_home() / "Trash" / "files");
          trashed.erase("JUNK.usd");
          for (const char* name : {"JUNK/", "JUNK/PIC.JPG", "JUNK/THUMB.JPG"}) trashed.erase(name);
          for (const char* layout : {"A1", "A2"}) {
            auto part = [&](const std::map<std::string, std::string>& tree) {
              std::map<std::string, std::string> found;
              for (const auto& [path, contents] : tree) {
                if (path.rfind(layout, 0) == 0) found.emplace(path, contents);
              }
              return found;
            };
            auto own = part(whole);
            bool in_folder = part(left) == own && part(trashed).empty();
            bool in_trash = part(trashed) == own && part(left).empty();
            EXPECT_TRUE(in_folder || in_trash) << layout;
          }
        }
        ExpectTrashConsistent(settings.data_home() / "Trash");
      }
    }
  }
  EXPECT_GT(kills, 8u);
}

// The same for an Add on the local folder's volume, whose layout waits in
// the card's staging folder, with a note in the local folder, while it
// moves: the retry finds it (put back or put in place) instead of saying the
// file does not exist, and finishes the Add.
TEST(InterruptedCommandsTest, AnAddKilledAtAnyStepIsFinishedByTheRetry) {
  // The leak check of a sanitizer build cannot run under a tracer, the probe's
  // traced child included.
  testing_support::ScopedEnv no_leak_check("ASAN_OPTIONS", "detect_leaks=0");
  const std::string strace = "/usr/bin/strace";
  if (!fs::exists(strace) || Child({"--version"}, {strace, "-o", "/dev/null"}).Wait() != 0) {
    LAYOUTDESK_SKIP_WITHOUT_CAPABILITY("strace cannot trace a child here");
  }
  testing_support::ScopedSettings settings;
  std::size_t kills = 0;
  for (const char* call : {"mkdir", "renameat2", "rename", "unlink", "rmdir"}) {
    bool finished = false;
    for (int n = 1; !finished && n < 200; ++n) {
      SCOPED_TRACE(std::string("killed at ") + call + " #" + std::to_string(n));
      testing_support::TempDir local, card;
      WriteLayout(local.host(), "SPRING");
      auto whole = Tree(local.host());
      std::vector<std::string> args{"add", "--yes", "--card", card.host().string(),
                                    (local.host() / "SPRING.usd").string()};
      Child killed(args,
                   {strace, "-f", "-o", "/dev/null", "-e", std::string("trace=") + call, "-e",
                    std::string("inject=") + call + ":signal=KILL:when=" + std::to_string(n)});
      finished = killed.Wait() != -1;
      kills += finished ? 0 : 1;
      Child again(args);
      int status = again.Wait();
      EXPECT_TRUE(status == 0 || status == 2) << again.out() << again.err();
      EXPECT_TRUE(Tree(local.host()).empty());
      EXPECT_EQ(Tree(card.host() / "KDUDL"), whole);
    }
  }
  EXPECT_GT(kills, 5u);
}

}  // namespace
