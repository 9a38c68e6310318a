// SPDX-License-Identifier: Apache-2.0
// Two maintenance commands on one folder at once, as two processes of the
// tool: the second waits for the first, so that what both did is what one
// after the other would have done, and each exit status tells the truth.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/host_path.h"
#include "platform/owner_lock.h"
#include "tests/cli/child_tool.h"
#include "tests/ops/maintenance_fixture.h"
#include "tests/support/scoped_settings.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using cli_testing::Child;
using maintenance_test::Tree;
using maintenance_test::WriteLayout;

// Two local folders and a card, each holding a layout SPRING of its own
// size, and a trash of their own.
class Scene {
 public:
  Scene() {
    WriteLayout(Local(), "SPRING", 10);
    WriteLayout(Other(), "SPRING", 30);
    WriteLayout(Card(), "SPRING", 20);
  }
  fs::path Local() const { return dir_.host() / "local"; }
  fs::path Other() const { return dir_.host() / "other"; }
  fs::path Card() const { return dir_.host() / "card" / "KDUDL"; }

  // `args` with {L}, {O} and {C} put in for the folders and {CARD} for the
  // card's root.
  std::vector<std::string> Args(std::vector<std::string> args) const {
    const std::pair<std::string, std::string> names[] = {
        {"{CARD}", (dir_.host() / "card").string()},
        {"{L}", Local().string()},
        {"{O}", Other().string()},
        {"{C}", Card().string()}};
    for (std::string& arg : args) {
      for (const auto& [name, value] : names) {
        if (arg.rfind(name, 0) == 0) arg = value + arg.substr(name.size());
      }
    }
    return args;
  }

  // Every folder's files (the trash's without their dated records).
  std::map<std::string, std::string> State() const {
    std::map<std::string, std::string> state;
    const std::pair<const char*, fs::path> parts[] = {
        {"local/", Local()},
        {"other/", Other()},
        {"card/", Card()},
        {"trash/", settings_.data_home() / "Trash" / "files"}};
    for (const auto& [prefix, folder] : parts) {
      for (auto& [path, contents] : Tree(folder)) state[prefix + path] = contents;
    }
    return state;
  }

 private:
  testing_support::TempDir dir_;
  testing_support::ScopedSettings settings_;
};

struct Outcome {
  int first = -1;
  int second = -1;
  std::map<std::string, std::string> state;
  bool operator==(const Outcome&) const = default;
};

// A pair of commands on one card or folder, each run one after the other in
// both orders, then at once several times: every run at once must end as
// one of the orders did, exit statuses included (a usage error, 2, when the
// other command took the file away first).
TEST(ConcurrentCommandsTest, TwoCommandsAtOnceEndAsOneAfterTheOther) {
  struct Pair {
    const char* name;
    std::vector<std::string> first, second;
  };
  const Pair pairs[] = {
      {"move back and add of one name",
       {"move", "--yes", "--card", "{CARD}", "--into", "{L}", "SPRING.usd"},
       {"add", "--yes", "--card", "{CARD}", "{L}/SPRING.usd"}},
      {"two adds of one name",
       {"add", "--yes", "--card", "{CARD}", "{L}/SPRING.usd"},
       {"add", "--yes", "--card", "{CARD}", "{O}/SPRING.usd"}},
      {"add and delete on the card",
       {"add", "--yes", "--card", "{CARD}", "{L}/SPRING.usd"},
       {"delete", "--yes", "--card", "{CARD}", "{C}/SPRING.usd"}},
      {"rename and copy",
       {"rename", "--yes", "{L}/SPRING.usd", "SUMMER"},
       {"copy", "--yes", "--card", "{CARD}", "{L}/SPRING.usd"}},
      {"delete and add",
       {"delete", "--yes", "--card", "{CARD}", "{L}/SPRING.usd"},
       {"add", "--yes", "--card", "{CARD}", "{L}/SPRING.usd"}},
  };
  for (const Pair& pair : pairs) {
    SCOPED_TRACE(pair.name);
    std::vector<Outcome> serial;
    for (bool swapped : {false, true}) {
      Scene scene;
      Outcome outcome;
      Child first(scene.Args(swapped ? pair.second : pair.first));
      int a = first.Wait();
      Child second(scene.Args(swapped ? pair.first : pair.second));
      int b = second.Wait();
      outcome.first = swapped ? b : a;
      outcome.second = swapped ? a : b;
      outcome.state = scene.State();
      serial.push_back(outcome);
    }
    ASSERT_NE(serial[0], serial[1]) << "the order must matter for the pair to show anything";
    for (int trial = 0; trial < 4; ++trial) {
      Scene scene;
      Outcome outcome;
      {
        Child first(scene.Args(pair.first));
        Child second(scene.Args(pair.second));
        outcome.first = first.Wait();
        outcome.second = second.Wait();
        EXPECT_EQ(first.out().find("ERR_FOLDER_BUSY"), std::string::npos) << first.out();
        EXPECT_EQ(second.out().find("ERR_FOLDER_BUSY"), std::string::npos) << second.out();
      }
      outcome.state = scene.State();
      EXPECT_TRUE(outcome == serial[0] || outcome == serial[1])
          << "trial " << trial << ": exit " << outcome.first << " and " << outcome.second;
    }
  }
}

std::string SystemPath(const fs::path& host) {
  std::string path;
  EXPECT_TRUE(platform::ToSystemPath(host.string(), &path));
  return path;
}

// While another command holds the card folder, a command there says it
// waits and goes on once that one ends; with no time to wait it refuses,
// names the folder and changes nothing.
TEST(ConcurrentCommandsTest, ACommandWaitsForTheFolderThenRefusesWhenTheWaitIsOver) {
  Scene scene;
  auto before = scene.State();
  auto held = std::make_unique<platform::FolderLock>();
  bool taken = false;
  ASSERT_FALSE(held->TryAcquire(SystemPath(scene.Card()), &taken));
  ASSERT_TRUE(taken);

  Child refused(
      scene.Args({"delete", "--yes", "--wait", "0", "--card", "{CARD}", "{C}/SPRING.usd"}));
  EXPECT_EQ(refused.Wait(), 1);
  EXPECT_EQ(
      refused.out().rfind("error ERR_FOLDER_BUSY: Another command is working in this folder", 0),
      0u)
      << refused.out();
  EXPECT_NE(refused.out().find("(" + scene.Card().string() + ")"), std::string::npos)
      << refused.out();
  EXPECT_EQ(scene.State(), before);

  Child waiting(scene.Args({"delete", "--yes", "--card", "{CARD}", "{C}/SPRING.usd"}));
  ASSERT_TRUE(
      waiting.WaitForError("waiting for another command working in " + scene.Card().string()))
      << waiting.err();
  EXPECT_EQ(scene.State(), before);
  held.reset();
  EXPECT_EQ(waiting.Wait(), 0) << waiting.out();
  EXPECT_EQ(waiting.out(), "deleted " + (scene.Card() / "SPRING.usd").string() + "\n");
  EXPECT_FALSE(fs::exists(scene.Card() / "SPRING.usd"));
}

}  // namespace
