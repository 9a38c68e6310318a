// SPDX-License-Identifier: Apache-2.0
#include "sdk/library/tsl_file_util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "sdk/library/tsl_error.h"
#include "tests/support/temp_dir.h"

namespace tsl {
namespace {

// Exercises TSL_FileUtil on real files in a temporary folder. The constructor's second argument
// keeps the handle open between calls and its third opens for writing; the tests show how these
// two flags decide where a read starts and whether old contents survive. The twenty characters all
// differ, so a ten-byte slice reveals the offset it was read from.
const std::string kTwenty = "0123456789abcdefghij";

TEST(FileUtil, MissingFileHasSizeZeroAndCannotBeRead) {
  testing_support::TempDir dir;
  std::string path = dir.system() + "\\missing.bin";
  TSL_FileUtil file(path.c_str(), false, false);
  // Starts non-zero, so the later check proves that GetSize stores 0 for a missing file.
  std::uint32_t size = 7;
  EXPECT_EQ(file.GetSize(&size), kOk);
  EXPECT_EQ(size, 0u);
  char buffer[4];
  EXPECT_EQ(file.Read(4, buffer), kErrFile);
  EXPECT_FALSE(file.Exists());
  // The same missing file gave kErrFile above, so the null buffer is rejected before the file
  // matters.
  EXPECT_EQ(file.Read(4, nullptr), kErrArgument);
}

TEST(FileUtil, KeepOpenReadsContinueWhileTransientReadsRestart) {
  testing_support::TempDir dir;
  dir.Write("twenty.bin", kTwenty);
  std::string path = dir.system() + "\\twenty.bin";
  char first[10];
  char second[10];

  TSL_FileUtil kept(path.c_str(), true, false);
  ASSERT_EQ(kept.Read(10, first), kOk);
  ASSERT_EQ(kept.Read(10, second), kOk);
  EXPECT_EQ(std::string(first, 10), kTwenty.substr(0, 10));
  EXPECT_EQ(std::string(second, 10), kTwenty.substr(10, 10));

  TSL_FileUtil transient(path.c_str(), false, false);
  ASSERT_EQ(transient.Read(10, first), kOk);
  ASSERT_EQ(transient.Read(10, second), kOk);
  // With no handle kept, the second read gets bytes 0 to 9 again, not 10 to 19.
  EXPECT_EQ(std::string(second, 10), kTwenty.substr(0, 10));
  std::uint32_t size = 0;
  EXPECT_EQ(transient.GetSize(&size), kOk);
  EXPECT_EQ(size, 20u);
}

TEST(FileUtil, ShortReadFailsAndReportsTheCountRead) {
  testing_support::TempDir dir;
  dir.Write("sixty.bin", std::string(60, 'x'));
  TSL_FileUtil file((dir.system() + "\\sixty.bin").c_str(), true, false);
  char buffer[100];
  std::uint32_t done = 0;
  EXPECT_EQ(file.Read(100, buffer, &done), kErrFile);
  EXPECT_EQ(done, 60u);
}

TEST(FileUtil, WritableObjectEmptiesTheFileAndWritesAtItsPosition) {
  testing_support::TempDir dir;
  dir.Write("out.bin", "old contents");
  std::string path = dir.system() + "\\out.bin";
  {
    TSL_FileUtil file(path.c_str(), true, true);
    std::uint32_t size = 99;
    EXPECT_EQ(file.GetSize(&size), kOk);
    // Opening for writing has already dropped the twelve old bytes, before the first Write.
    EXPECT_EQ(size, 0u);
    std::uint32_t done = 0;
    ASSERT_EQ(file.Write(6, "abcdef", &done), kOk);
    EXPECT_EQ(done, 6u);
    // Position 2 puts "XY" over "cd" and leaves "ef" in place.
    ASSERT_EQ(file.Seek(2), kOk);
    ASSERT_EQ(file.Write(2, "XY"), kOk);
  }
  EXPECT_EQ(dir.Read("out.bin"), "abXYef");

  TSL_FileUtil reader(path.c_str(), false, false);
  EXPECT_EQ(reader.Write(1, "z"), kErrFile);  // no writable handle
  EXPECT_EQ(reader.Seek(0), kErrFile);
}

TEST(FileUtil, OverlongPathIsNeverCutToAnotherFile) {
  testing_support::TempDir dir;
  std::string path = dir.system() + "\\" + std::string(300, 'a');
  TSL_FileUtil file(path.c_str(), true, true);
  EXPECT_TRUE(file.path().empty());
  EXPECT_EQ(file.Write(1, "z"), kErrFile);
}

}  // namespace
}  // namespace tsl
