// SPDX-License-Identifier: Apache-2.0
#include "ops/source_remover.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <set>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// A moved layout's source may go only after the flush of the volume its copy
// went to succeeded: a crash before that could lose both places at once.
TEST(SourceRemoverTest, SourcesGoOnlyAfterTheDestinationsVolumeIsFlushed) {
  for (bool flush_succeeds : {true, false}) {
    SCOPED_TRACE(flush_succeeds ? "flush succeeds" : "flush fails");
    testing_support::TempDir dir;
    dir.Write("A.usd", "a");
    dir.Write("A/PIC.JPG", "p");
    dir.Write("B.usd", "b");
    std::string destination = dir.system() + "\\DEST";
    std::atomic<int> flushes = 0;
    std::atomic<bool> first_there_at_first_flush = false;
    {
      // The first source handed over is in the first batch, whatever the
      // thread's timing: it must still be there when that batch flushes.
      ops::SourceRemover remover(destination, [&](const std::string& folder) {
        EXPECT_EQ(folder, destination);
        if (flushes++ == 0) first_there_at_first_flush = fs::exists(dir.host() / "A.usd");
        return flush_succeeds;
      });
      remover.Remove(0, dir.system() + "\\A.usd");
      remover.Remove(1, dir.system() + "\\B.usd");
      const std::set<std::size_t> all = {0, 1};
      EXPECT_EQ(remover.Finish(), flush_succeeds ? all : std::set<std::size_t>());
    }
    EXPECT_GE(flushes, 1);
    EXPECT_TRUE(first_there_at_first_flush);
    EXPECT_EQ(fs::exists(dir.host() / "A.usd"), !flush_succeeds);
    EXPECT_EQ(fs::exists(dir.host() / "A"), !flush_succeeds);
    EXPECT_EQ(fs::exists(dir.host() / "B.usd"), !flush_succeeds);
  }
}

}  // namespace
