// SPDX-License-Identifier: Apache-2.0
#include "sdk/library/tsl_file_search.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/io_counters.h"
#include "sdk/library/library_folder.h"
#include "sdk/library/tsl_error.h"
#include "sdk/library/tsl_layout_search.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/temp_dir.h"

namespace tsl {
namespace {

using testing_support::TempDir;

std::vector<std::string> ListFiles(const std::string& folder, std::uint8_t subfolders) {
  TSLFileSearch search;
  std::int32_t count = -1;
  EXPECT_EQ(search.Search(&count, folder.c_str(), subfolders), kOk);
  std::vector<std::string> files;
  for (std::int32_t i = 0; i < count; ++i) {
    TSLPath path;
    EXPECT_EQ(search.GetFile(i, &path), kOk);
    files.emplace_back(path.c_str());
  }
  return files;
}

TEST(FileSearchTest, SubfolderLayoutsComeFirstAndFoldersNamedLikeLayoutsAreSkipped) {
  TempDir dir;
  dir.Write("b.usd", "x");
  dir.Write("c.USD", "x");
  dir.Write("notes.txt", "x");
  dir.Write("Spring/a.usd", "x");
  dir.Write("Spring/Deep/d.usd", "x");
  dir.Write("x.usd/inside.txt", "x");  // a folder named like a layout
  const std::string root = dir.system();
  EXPECT_EQ(ListFiles(root, 1),
            (std::vector<std::string>{root + "\\Spring\\Deep\\d.usd", root + "\\Spring\\a.usd",
                                      root + "\\b.usd", root + "\\c.USD"}));
  EXPECT_EQ(ListFiles(root + "\\", 0),
            (std::vector<std::string>{root + "\\b.usd", root + "\\c.USD"}));
}

// A link back up the tree would be followed until the host gives up on it,
// failing the whole search; a link elsewhere would list a folder twice.
TEST(FileSearchTest, LinkedFoldersAreNotVisited) {
  TempDir dir;
  dir.Write("Spring/a.usd", "x");
  std::filesystem::create_directory_symlink("..", dir.host() / "Spring" / "up");
  std::filesystem::create_directory_symlink("Spring", dir.host() / "Again");
  const std::string root = dir.system();
  EXPECT_EQ(ListFiles(root, 1), (std::vector<std::string>{root + "\\Spring\\a.usd"}));
}

// What listing, and with `read_headers` also reading the header of, the
// layouts of three folders of `per_folder` layouts each costs.
platform::IoCounts CostOfSearch(int per_folder, bool read_headers) {
  TempDir dir;
  for (const char* folder : {"A", "B", "B/C"}) {
    for (int i = 0; i < per_folder; ++i) {
      dir.Write(std::string(folder) + "/L" + std::to_string(i) + ".usd",
                "[HEADER]\r\nHdRevision=2.00\r\nHdPhysicalPaperSize=A4\r\n"
                "HdDirection=Vertical\r\nHdMargines=42,42,42,42\r\n");
    }
  }
  const platform::IoCounts before = platform::ReadIoCounts();
  std::int32_t count = 0;
  if (read_headers) {
    TSLLayoutSearch search;
    EXPECT_EQ(search.Search(&count, 3, 0, dir.system().c_str(), 1), kOk);
  } else {
    TSLFileSearch search;
    EXPECT_EQ(search.Search(&count, dir.system().c_str(), 1), kOk);
  }
  EXPECT_EQ(count, 3 * per_folder);
  return platform::ReadIoCounts() - before;
}

// Listing each folder twice with a stat call per entry, and looking each
// layout up again to read it, made a search cost grow with every file.
TEST(FileSearchTest, EachFolderIsListedOnceAndNoFileCostsAStatCall) {
  for (bool read_headers : {false, true}) {
    SCOPED_TRACE(read_headers ? "layout search" : "file search");
    const platform::IoCounts few = CostOfSearch(3, read_headers);
    const platform::IoCounts many = CostOfSearch(60, read_headers);
    EXPECT_EQ(many.folder_listings, few.folder_listings);
    EXPECT_LE(many.folder_listings, 4u);  // the searched folder and its three below
    EXPECT_EQ(many.stat_calls, few.stat_calls);
  }
}

TEST(FileSearchTest, MissingFolderAndIndexOutOfRange) {
  TempDir dir;
  dir.Write("file.usd", "x");
  TSLFileSearch search;
  std::int32_t count = 7;
  EXPECT_EQ(search.Search(&count, (dir.system() + "\\missing").c_str(), 0), kErrSearchFolder);
  EXPECT_EQ(count, 0);
  // A file is not a folder to search.
  EXPECT_EQ(search.Search(&count, (dir.system() + "\\file.usd").c_str(), 0), kErrSearchFolder);
  ASSERT_EQ(search.Search(&count, dir.system().c_str(), 0), kOk);
  ASSERT_EQ(count, 1);
  TSLPath path;
  EXPECT_EQ(search.GetFile(-1, &path), kErrNotFound);
  EXPECT_EQ(search.GetFile(1, &path), kErrNotFound);
  EXPECT_EQ(search.Search(nullptr, dir.system().c_str(), 0), kErrArgument);
  EXPECT_EQ(search.Search(&count, nullptr, 0), kErrArgument);
}

// The library folder sits on the system directory's drive, drive C: when
// there is none; a C: standing for a scratch folder shows both outcomes.
TEST(LibraryFolderTest, MissingThenPresent) {
  TempDir dir;
  testing_support::ScopedDrive drive('C', dir.host(), platform::DriveKind::kFixed, "");
  TSLPath folder;
  EXPECT_EQ(FindLibraryFolder(&folder), kErrLibraryFolder);
  EXPECT_STREQ(folder.c_str(), "c:\\Program Files\\Common Files\\UDL");
  std::filesystem::create_directories(dir.host() / "Program Files/Common Files");
  dir.Write("Program Files/Common Files/UDL", "a file, not a folder");
  EXPECT_EQ(FindLibraryFolder(&folder), kErrLibraryFolder);
  std::filesystem::remove(dir.host() / "Program Files/Common Files/UDL");
  dir.Write("Program Files/Common Files/UDL/a.usd", "x");
  EXPECT_EQ(FindLibraryFolder(&folder), kOk);
}

}  // namespace
}  // namespace tsl
