// SPDX-License-Identifier: Apache-2.0
#include "platform/lookup_scope.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/file.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "platform/io_counters.h"
#include "tests/support/capability.h"
#include "tests/support/scoped_mount.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::ScopedMount;
using testing_support::TempDir;

std::string Host(const std::string& system) {
  std::string host;
  return platform::ToHostPath(system, &host) ? host : "<unmapped>";
}

// The answer of a thread that has no scope open: what the host says now.
std::string UncachedHost(const std::string& system) {
  std::string host;
  std::thread([&] { host = Host(system); }).join();
  return host;
}

void Create(const std::string& system, platform::File::Mode mode) {
  platform::File file;
  ASSERT_FALSE(file.Open(system, mode)) << system;
}

// Makes changes through the port layer below `host_root` within one scope
// and, after each, compares the scope's answers with those of a thread
// without one.
void ExpectUncachedAnswersAfterEveryChange(const std::filesystem::path& host_root) {
  for (const char* file : {"spring/THUMB.jpg", "spring/pict/A.JPG", "other/b.usd"}) {
    std::filesystem::create_directories((host_root / file).parent_path());
    std::ofstream(host_root / file) << "x";
  }
  std::string root;
  ASSERT_TRUE(platform::ToSystemPath(host_root.string(), &root));
  const std::vector<std::string> probes = {
      // The entry made, replaced and deleted, in the letter case it was made
      // in (on a card, "creating" new.usd opened it).
      "\\spring\\New.usd",
      "\\spring\\thumb.jpg",  "\\SPRING\\PICT\\a.jpg", "\\spring\\pict\\A.JPG",
      "\\spring\\new.usd",    "\\spring\\NEW.usd",     "\\spring\\Sub\\x.usd",
      "\\SPRING\\sub\\X.USD", "\\Moved\\pict\\A.JPG",  "\\moved\\thumb.jpg",
      "\\other\\B.USD",       "\\other\\b.usd",        "\\other\\thumb.jpg",
      // A folder found in other letter case under a folder already known.
      "\\spring\\PICT\\a.jpg",
  };
  using platform::File;
  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"nothing changed", [] {}},
      {"a file created", [&] { Create(root + "\\spring\\New.usd", File::Mode::kCreateNew); }},
      {"a case variant created",
       [&] { Create(root + "\\spring\\new.usd", File::Mode::kCreateAlways); }},
      {"the first variant deleted",
       [&] { EXPECT_TRUE(platform::DeleteFile(root + "\\spring\\New.usd").ok()); }},
      {"a folder and a file in it created",
       [&] {
         EXPECT_TRUE(platform::CreateFolder(root + "\\spring\\Sub").ok());
         Create(root + "\\spring\\Sub\\X.usd", File::Mode::kCreateNew);
       }},
      {"a picture replaced by a case variant",
       [&] {
         EXPECT_TRUE(platform::DeleteFile(root + "\\spring\\pict\\A.JPG").ok());
         Create(root + "\\spring\\pict\\a.jpg", File::Mode::kCreateNew);
       }},
      {"the folder moved",
       [&] { EXPECT_TRUE(platform::MoveFile(root + "\\spring", root + "\\Moved").ok()); }},
      {"a file copied",
       [&] {
         EXPECT_TRUE(
             platform::CopyFile(root + "\\Moved\\THUMB.jpg", root + "\\other\\THUMB.JPG", true)
                 .ok());
       }},
      {"a name changed in case",
       [&] {
         EXPECT_TRUE(platform::MoveFile(root + "\\other\\b.usd", root + "\\other\\B.usd").ok());
       }},
      {"a folder emptied and removed",
       [&] {
         EXPECT_TRUE(platform::DeleteFile(root + "\\Moved\\Sub\\X.usd").ok());
         EXPECT_TRUE(platform::RemoveFolder(root + "\\Moved\\Sub").ok());
       }},
  };
  platform::LookupScope scope;
  for (const auto& [what, change] : steps) {
    SCOPED_TRACE(what);
    change();
    for (const std::string& probe : probes) {
      EXPECT_EQ(Host(root + probe), UncachedHost(root + probe)) << probe;
    }
  }
}

TEST(LookupScopeTest, AnswersStayTheHostsAfterEveryChangeTheProgramMakes) {
  TempDir dir;
  ExpectUncachedAnswersAfterEveryChange(dir.host());
}

// A card's file system ignores case itself: a name opens in any case.
// (The fusefat driver is left out: after a folder moves there, files below it
// cannot be copied or deleted, with or without a scope.)
class LookupScopeCardTest : public ::testing::TestWithParam<ScopedMount::Kind> {};

TEST_P(LookupScopeCardTest, AnswersStayTheHostsOnACardThatIgnoresCase) {
  TempDir dir;
  ScopedMount mount(GetParam(), dir.host() / "card", 16 << 20);
  if (!mount.ok()) LAYOUTDESK_SKIP_WITHOUT_CAPABILITY(mount.why_not());
  ExpectUncachedAnswersAfterEveryChange(dir.host() / "card");
}

INSTANTIATE_TEST_SUITE_P(Kinds, LookupScopeCardTest,
                         ::testing::Values(ScopedMount::Kind::kExfatFuse),
                         [](const auto& info) {
                           std::string name = ScopedMount::KindName(info.param);
                           for (char& c : name) if (c == '-') c = '_';
                           return name;
                         });

TEST(LookupScopeTest, NestedScopeSharesTheOuterOnesMemoryUntilTheOuterEnds) {
  TempDir dir;
  dir.Write("a/B.usd", "x");
  const std::string path = dir.system() + "\\A\\b.usd";
  platform::LookupScope outer;
  { platform::LookupScope inner; Host(path); }
  const platform::IoCounts before = platform::ReadIoCounts();
  EXPECT_EQ(Host(path), (dir.host() / "a" / "B.usd").string());
  const platform::IoCounts cost = platform::ReadIoCounts() - before;
  EXPECT_EQ(cost.folder_listings, 0u);
  EXPECT_EQ(cost.stat_calls, 0u);
}

TEST(LookupScopeTest, PathDeletedFindsItsCaseVariantNotTheLastAnswerKept) {
  TempDir dir;
  dir.Write("A.usd", "x");
  dir.Write("a.usd", "y");
  platform::LookupScope scope;
  // The delete resolves its path last, then removes the file it names.
  ASSERT_TRUE(platform::DeleteFile(dir.system() + "\\A.usd").ok());
  EXPECT_EQ(Host(dir.system() + "\\A.usd"), (dir.host() / "a.usd").string());
}

// Resolving each of `count` names written in other letter case, in one
// folder, within one scope.
platform::IoCounts CostOfCaseVariantLookups(int count) {
  TempDir dir;
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "F%04d.usd", i);
    dir.Write(name, "x");
  }
  platform::LookupScope scope;
  const platform::IoCounts before = platform::ReadIoCounts();
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "\\f%04d.USD", i);
    Host(dir.system() + name);
  }
  return platform::ReadIoCounts() - before;
}

TEST(LookupScopeTest, FolderIsListedOnceForAllItsNames) {
  const platform::IoCounts few = CostOfCaseVariantLookups(20);
  const platform::IoCounts many = CostOfCaseVariantLookups(400);
  EXPECT_EQ(few.folder_listings, many.folder_listings);
  EXPECT_LE(many.folder_listings, 2u);
  // A stat call per name at most, beyond the folders on the way.
  EXPECT_LE(many.stat_calls - few.stat_calls, 380u);
}

}  // namespace
