// SPDX-License-Identifier: Apache-2.0
// Packages come from other people: whatever they hold, an unpack writes only
// inside its destination, never through a symbolic link, never over a file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "sdk/library/tsl_error.h"
#include "tests/package/package_bytes.h"
#include "tests/package/package_fixture.h"
#include "tests/support/scoped_platform.h"

namespace {

namespace fs = std::filesystem;
using package_test::LayoutText;
using package_test::PackageBytes;
using package_test::Picture;
using package_test::Tree;
using testing_support::TempDir;

// A package of one layout whose thumbnail value is `value`, holding the
// thumbnail under `stored` (the name part of the value).
std::string ThumbnailPackage(const std::string& value, const std::string& stored) {
  return PackageBytes({{0, "a.usd", LayoutText({"HdThumbnail=" + value})}, {2, stored, "THUMB"}});
}

TEST(UnpackSafety, FolderValuesThatStayInsideTheDestinationAreFollowed) {
  struct Case {
    const char* value;
    const char* stored;
    const char* lands;
  } cases[] = {
      {"t.jpg", "t.jpg", "t.jpg"},
      {".\\t.jpg", "t.jpg", "t.jpg"},
      {"\\t.jpg", "t.jpg", "t.jpg"},  // a lone leading backslash names no folder
      {"sub\\deeper\\t.jpg", "t.jpg", "sub/deeper/t.jpg"},
      {"sub\\..\\t.jpg", "t.jpg", "t.jpg"},
      {"a\\\\b\\.\\t.jpg", "t.jpg", "a/b/t.jpg"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write("p.fdp", ThumbnailPackage(c.value, c.stored));
    fs::create_directory(dir.host() / "out");
    std::int32_t warning = -1;
    ASSERT_EQ(package_test::Unpack(dir, "p.fdp", "out", &warning), 0) << c.value;
    EXPECT_EQ(warning, 0);
    EXPECT_EQ(dir.Read(std::string("out/") + c.lands), "THUMB") << c.value;
    EXPECT_EQ(dir.Read("out/a.usd").substr(0, 8), "[HEADER]");
  }
}

TEST(UnpackSafety, FolderValuesThatLeaveTheDestinationRefuseTheWholeUnpack) {
  const char* values[] = {
      "..\\t.jpg",          "sub\\..\\..\\t.jpg", "C:\\t.jpg", "C:\\tmp\\t.jpg", "D:t.jpg",
      "\\tmp\\t.jpg",       "sub/..\\t.jpg",      "../..\\t.jpg",
  };
  for (const char* value : values) {
    TempDir dir;
    std::string name = std::string(value).substr(std::string(value).rfind('\\') + 1);
    // A harmless layout first: nothing at all may be written.
    std::string bytes = PackageBytes({{0, "good.usd", LayoutText({})},
                                      {0, "a.usd", LayoutText({"HdThumbnail=" + std::string(value)})},
                                      {2, name, "THUMB"}});
    dir.Write("p.fdp", bytes);
    fs::create_directories(dir.host() / "out" / "deep");
    EXPECT_EQ(package_test::Unpack(dir, "p.fdp", "out\\deep", nullptr), tsl::kErrFormat) << value;
    EXPECT_TRUE(Tree(dir.host() / "out" / "deep").empty()) << value;
    EXPECT_FALSE(fs::exists(dir.host() / "out" / "t.jpg")) << value;
    EXPECT_FALSE(fs::exists(dir.host() / "t.jpg")) << value;
  }
}

TEST(UnpackSafety, StoredNamesThatAreNotPlainFileNamesAreRefused) {
  const char* names[] = {"..", ".", "x/a.usd", "..\\a.usd", "C:a.usd"};
  for (const char* name : names) {
    TempDir dir;
    dir.Write("p.fdp", PackageBytes({{0, name, LayoutText({})}}));
    fs::create_directories(dir.host() / "out" / "deep");
    EXPECT_EQ(package_test::Unpack(dir, "p.fdp", "out\\deep", nullptr), tsl::kErrFormat) << name;
    EXPECT_TRUE(Tree(dir.host() / "out").size() == 1) << name;  // only "deep"
  }
}

TEST(UnpackSafety, NoWriteFollowsASymbolicLink) {
  TempDir dir;
  fs::create_directories(dir.host() / "outside");
  dir.Write("outside/t.jpg", "precious");
  fs::create_directories(dir.host() / "out");
  fs::create_directory_symlink(dir.host() / "outside", dir.host() / "out" / "sub");

  // A folder on the way that is a link refuses the unpack before writing.
  dir.Write("p.fdp", ThumbnailPackage("sub\\t.jpg", "t.jpg"));
  EXPECT_EQ(package_test::Unpack(dir, "p.fdp", "out", nullptr), tsl::kErrFile);
  EXPECT_EQ(dir.Read("outside/t.jpg"), "precious");
  EXPECT_FALSE(fs::exists(dir.host() / "out" / "a.usd"));

  // A link where a file goes, live or dangling, is kept and never written through.
  fs::remove(dir.host() / "out" / "sub");
  fs::create_symlink(dir.host() / "outside" / "t.jpg", dir.host() / "out" / "t.jpg");
  fs::create_symlink(dir.host() / "outside" / "new.usd", dir.host() / "out" / "a.usd");
  dir.Write("q.fdp", ThumbnailPackage("t.jpg", "t.jpg"));
  std::int32_t warning = 0;
  EXPECT_EQ(package_test::Unpack(dir, "q.fdp", "out", &warning), 0);
  EXPECT_EQ(warning, tsl::kWarnFilesKept);
  EXPECT_EQ(dir.Read("outside/t.jpg"), "precious");
  EXPECT_FALSE(fs::exists(dir.host() / "outside" / "new.usd"));
}

TEST(UnpackSafety, ExistingFilesAreKeptAndOnlyThoseCountAsKept) {
  TempDir dir;
  // Two layouts share one thumbnail: the second write finds this unpack's own
  // file, which is not a kept file.
  std::string shared = LayoutText({"HdThumbnail=.\\R\\t.jpg"});
  dir.Write("p.fdp", PackageBytes({{0, "a.usd", shared}, {0, "b.usd", shared}, {2, "t.jpg", "THUMB"}}));
  fs::create_directory(dir.host() / "out");
  std::int32_t warning = -1;
  ASSERT_EQ(package_test::Unpack(dir, "p.fdp", "out", &warning), 0);
  EXPECT_EQ(warning, 0);

  // Unpacking again writes nothing and reports the kept files.
  dir.Write("out/R/t.jpg", "mine");
  ASSERT_EQ(package_test::Unpack(dir, "p.fdp", "out", &warning), 0);
  EXPECT_EQ(warning, tsl::kWarnFilesKept);
  EXPECT_EQ(dir.Read("out/R/t.jpg"), "mine");
}

// A folder standing where a file goes is not that file: reporting it as kept
// would leave the layout without it and the user none the wiser.
TEST(UnpackSafety, FolderInAFilesPlaceFailsTheUnpack) {
  TempDir dir;
  dir.Write("p.fdp", ThumbnailPackage(".\\R\\t.jpg", "t.jpg"));
  fs::create_directories(dir.host() / "out" / "R" / "t.jpg");
  std::int32_t warning = -1;
  EXPECT_EQ(package_test::Unpack(dir, "p.fdp", "out", &warning), tsl::kErrFile);
  // Nothing of the unpack remains; the folders that were there stay.
  EXPECT_EQ(Tree(dir.host() / "out"),
            (std::map<std::string, std::string>{{"R", "<dir>"}, {"R/t.jpg", "<dir>"}}));
}

TEST(UnpackSafety, FailedWriteRemovesEverythingThisUnpackCreated) {
  TempDir dir;
  dir.Write("p.fdp", PackageBytes({{0, "a.usd", LayoutText({"HdThumbnail=new\\deeper\\t.jpg"}, {Picture("x\\p.jpg")})},
                                   {2, "t.jpg", "THUMB"},
                                   {3, "p.jpg", "PICTURE"}}));
  fs::create_directory(dir.host() / "out");
  dir.Write("out/old.txt", "old");
  // A file where the picture's folder goes: its write fails last, after the
  // layout and the thumbnail with its two new folders were written.
  dir.Write("out/x", "file");
  EXPECT_EQ(package_test::Unpack(dir, "p.fdp", "out", nullptr), tsl::kErrFile);
  EXPECT_EQ(Tree(dir.host() / "out"), (std::map<std::string, std::string>{{"old.txt", "old"}, {"x", "file"}}));
}

TEST(UnpackSafety, TrailByteThatLooksLikeABackslashDoesNotSplitAFolder) {
  testing_support::ScopedCodePage shift_jis(932);
  TempDir dir;
  // "\x95\x5C" is one Shift-JIS character whose trail byte is a backslash.
  dir.Write("p.fdp", ThumbnailPackage("\x95\x5C\\t.jpg", "t.jpg"));
  fs::create_directory(dir.host() / "out");
  ASSERT_EQ(package_test::Unpack(dir, "p.fdp", "out", nullptr), 0);
  EXPECT_EQ(dir.Read("out/\xE8\xA1\xA8/t.jpg"), "THUMB");  // the same character in UTF-8
}

TEST(UnpackSafety, MissingDestinationFailsBeforeThePackageIsRead) {
  TempDir dir;
  EXPECT_EQ(package_test::Unpack(dir, "none.fdp", "nowhere", nullptr), tsl::kErrNoDestination);
}

}  // namespace
