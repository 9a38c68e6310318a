// SPDX-License-Identifier: Apache-2.0
// Hostile names, links, edits and sizes met by pack and unpack.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/io_counters.h"
#include "sdk/document/tsl_parser.h"
#include "sdk/library/tsl_error.h"
#include "sdk/package/ptsl_pack_analize.h"
#include "sdk/package/ptsl_package.h"
#include "tests/cli/cli_test_support.h"
#include "tests/package/package_bytes.h"
#include "tests/package/package_fixture.h"

namespace {

namespace fs = std::filesystem;
using cli_testing::RunCli;
using package_test::LayoutText;
using package_test::PackageBytes;
using package_test::Picture;
using package_test::Tree;
using testing_support::TempDir;

// "é" and "É", "ａ" and "Ａ" (full width): one name to a path lookup.
const char* const kCasePairs[][2] = {{"\xC3\xA9.jpg", "\xC3\x89.jpg"}, {"\xEF\xBD\x81.jpg", "\xEF\xBC\xA1.jpg"}};

TEST(PackageHostile, NamesEqualOnlyInNonAsciiCaseAreOneName) {
  for (const auto& pair : kCasePairs) {
    TempDir dir;
    dir.Write("a.usd", LayoutText({}, {Picture(pair[0]), Picture(std::string("R\\") + pair[1])}));
    dir.Write(pair[0], "SMALL");
    dir.Write(std::string("R/") + pair[1], "CAPITAL");
    EXPECT_EQ(package_test::Pack(dir, "p.fdp", {"a.usd"}), tsl::kErrNameClash) << pair[0];
    EXPECT_FALSE(fs::exists(dir.host() / "p.fdp"));

    // A package made elsewhere with both: refused before anything is written,
    // instead of one passing for a file that already existed.
    dir.Write("both.fdp", PackageBytes({{0, "a.usd", LayoutText({}, {Picture(pair[0]), Picture(pair[1])})},
                                        {3, pair[0], "SMALL"},
                                        {3, pair[1], "CAPITAL"}}));
    fs::create_directory(dir.host() / "out");
    std::int32_t warning = 0;
    EXPECT_EQ(package_test::Unpack(dir, "both.fdp", "out", &warning), tsl::kErrNameClash);
    EXPECT_TRUE(fs::is_empty(dir.host() / "out"));

    // A file there under the other case is the file, kept as it is.
    dir.Write("one.fdp", PackageBytes({{0, "a.usd", LayoutText({}, {Picture(pair[0])})}, {3, pair[0], "SMALL"}}));
    dir.Write(std::string("out/") + pair[1], "MINE");
    EXPECT_EQ(package_test::Unpack(dir, "one.fdp", "out", &warning), 0);
    EXPECT_EQ(warning, tsl::kWarnFilesKept);
    EXPECT_EQ(Tree(dir.host() / "out").size(), 2u);  // a.usd and the kept file
  }
}

// A related file that is a link out of the layout's folder, or no regular
// file, is not packed; a link that stays inside is.
TEST(PackageHostile, RelatedFileLinkedOutOfTheFolderOrNotRegularIsRefusedByName) {
  TempDir dir;
  dir.Write("secret/shadow.jpg", "SECRET");
  dir.Write("in/R/real.jpg", "REAL");
  fs::create_symlink(dir.host() / "secret" / "shadow.jpg", dir.host() / "in" / "R" / "s.jpg");
  fs::create_directory_symlink(dir.host() / "secret", dir.host() / "in" / "L");
  fs::create_symlink(dir.host() / "in" / "R" / "real.jpg", dir.host() / "in" / "R" / "ok.jpg");
  ASSERT_EQ(mkfifo((dir.host() / "in" / "R" / "f.jpg").c_str(), 0666), 0);
  struct Case {
    std::string picture;
    const char* words;
  } cases[] = {
      {"R\\s.jpg", "is reached through a symbolic link that leads out of the layout's folder"},
      {"L\\shadow.jpg", "is reached through a symbolic link that leads out of the layout's folder"},
      {"R\\f.jpg", "is not a regular file"},
  };
  for (const Case& c : cases) {
    dir.Write("in/a.usd", LayoutText({}, {Picture(c.picture)}));
    const std::string package = (dir.host() / "p.fdp").string();
    auto result = RunCli({"pack", package, (dir.host() / "in" / "a.usd").string()});
    EXPECT_EQ(result.status, 1) << c.picture;
    EXPECT_NE(result.err.find("error 7009"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(c.words), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(c.picture), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(package));
  }
  dir.Write("in/a.usd", LayoutText({}, {Picture("R\\ok.jpg")}));
  EXPECT_EQ(package_test::Pack(dir, "p.fdp", {"in/a.usd"}), 0);
}

TEST(PackageHostile, PackageIsNoMoreReadableThanItsMostPrivateSource) {
  TempDir dir;
  dir.Write("a.usd", LayoutText({"HdThumbnail=t.jpg"}));
  dir.Write("t.jpg", "PRIVATE");
  chmod((dir.host() / "t.jpg").c_str(), 0600);
  ASSERT_EQ(package_test::Pack(dir, "p.fdp", {"a.usd"}), 0);
  struct stat st;
  ASSERT_EQ(stat((dir.host() / "p.fdp").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 077, 0u);
}

// A layout edited between its analysis and its copy would give a package
// whose tables describe other bytes; the copy is refused instead.
TEST(PackageHostile, LayoutEditedAfterAnalysisFailsThePack) {
  for (const std::string edit : {"HdTitle=Tess", "HdTitle=Longer"}) {
    TempDir dir;
    dir.Write("a.usd", LayoutText({"HdTitle=Test"}));
    tsl::PTSLPackAnalize analyser;
    analyser.AnalyzeLayouts({package_test::Sys(dir, "a.usd")}, package_test::Sys(dir, "p.fdp"));
    dir.Write("a.usd", LayoutText({edit}));
    tsl::PTSLPackage writer;
    EXPECT_EQ(tsl::ReturnCode([&] {
                writer.Build(analyser.groups(), &analyser.analysed());
                writer.Write(package_test::Sys(dir, "p.fdp"));
              }),
              tsl::kErrFile)
        << edit;
    EXPECT_FALSE(fs::exists(dir.host() / "p.fdp"));
    EXPECT_EQ(Tree(dir.host()).size(), 1u);  // no temporary either
  }
}

// A related file swapped for a link to a private file after the analysis
// checked it is not what gets copied.
TEST(PackageHostile, RelatedFileSwappedForALinkAfterAnalysisIsNotCopied) {
  TempDir dir;
  dir.Write("secret.jpg", "SECRET");
  dir.Write("in/a.usd", LayoutText({"HdThumbnail=t.jpg"}));
  dir.Write("in/t.jpg", "THUMB!");
  tsl::PTSLPackAnalize analyser;
  analyser.AnalyzeLayouts({package_test::Sys(dir, "in/a.usd")}, package_test::Sys(dir, "p.fdp"));
  fs::remove(dir.host() / "in" / "t.jpg");
  fs::create_symlink(dir.host() / "secret.jpg", dir.host() / "in" / "t.jpg");
  tsl::PTSLPackage writer;
  EXPECT_EQ(tsl::ReturnCode([&] {
              writer.Build(analyser.groups(), &analyser.analysed());
              writer.Write(package_test::Sys(dir, "p.fdp"));
            }),
            tsl::kErrFile);
  EXPECT_FALSE(fs::exists(dir.host() / "p.fdp"));
}

// A packed layout larger than any reader takes is refused at unpack: it could
// be written but never opened again.
// Many small files are read on helper threads, each into its place in a
// block: a file changed after the analysis still fails the pack there, and
// nothing is left.
TEST(PackageHostile, FileChangedAfterAnalysisFailsAPackOfManyFiles) {
  constexpr int kLayouts = 520;  // 1,040 small files in a row
  const std::function<void(const TempDir&)> changes[] = {
      [](const TempDir& dir) { dir.Write("in/L519.usd", LayoutText({"HdThumbnail=T519.jpg", "HdTitle=Tess"})); },
      [](const TempDir& dir) { dir.Write("in/T260.jpg", "THUMB!!"); },
      [](const TempDir& dir) {
        fs::remove(dir.host() / "in" / "T0.jpg");
        fs::create_symlink(dir.host() / "secret.jpg", dir.host() / "in" / "T0.jpg");
      },
  };
  for (std::size_t c = 0; c < std::size(changes); ++c) {
    TempDir dir;
    dir.Write("secret.jpg", "SECRET");
    std::vector<std::string> layouts;
    for (int i = 0; i < kLayouts; ++i) {
      const std::string n = std::to_string(i);
      dir.Write("in/L" + n + ".usd", LayoutText({"HdThumbnail=T" + n + ".jpg", "HdTitle=Test"}));
      dir.Write("in/T" + n + ".jpg", "THUMB!");
      layouts.push_back(package_test::Sys(dir, "in/L" + n + ".usd"));
    }
    tsl::PTSLPackAnalize analyser;
    analyser.AnalyzeLayouts(layouts, package_test::Sys(dir, "p.fdp"));
    changes[c](dir);
    const auto before = Tree(dir.host());
    tsl::PTSLPackage writer;
    EXPECT_EQ(tsl::ReturnCode([&] {
                writer.Build(analyser.groups(), &analyser.analysed());
                writer.Write(package_test::Sys(dir, "p.fdp"));
              }),
              tsl::kErrFile)
        << c;
    EXPECT_EQ(Tree(dir.host()), before) << c;  // no package, no temporary either
  }
}

TEST(PackageHostile, PackedLayoutOverTheLayoutLimitIsRefusedAtUnpack) {
  TempDir dir;
  std::string text = LayoutText({});
  text.resize(tsl::kMaxDocumentSize + 1, ';');
  dir.Write("p.fdp", PackageBytes({{0, "a.usd", text}}));
  fs::create_directory(dir.host() / "out");
  EXPECT_EQ(package_test::Unpack(dir, "p.fdp", "out", nullptr), tsl::kErrFormat);
  EXPECT_TRUE(fs::is_empty(dir.host() / "out"));
}

// Packing that fails on a limit of the format says which limit.
TEST(PackageHostile, PackOverALimitSaysWhatTheLimitIs) {
  TempDir dir;
  std::string big = LayoutText({});
  big.resize(tsl::kMaxDocumentSize + 1, ';');
  dir.Write("big.usd", big);
  dir.Write("a.usd", LayoutText({}, {Picture("h1.jpg"), Picture("h2.jpg")}));
  for (const char* name : {"h1.jpg", "h2.jpg"}) {  // sparse: 2.5 GiB each, no disk
    dir.Write(name, "");
    fs::resize_file(dir.host() / name, 5ull << 29);
  }
  struct Case {
    const char* layout;
    const char* words;
  } cases[] = {{"big.usd", "larger than 16 MiB, the most a layout document may be"},
               {"a.usd", "more than a package can hold (4 GiB less one byte)"}};
  for (const Case& c : cases) {
    auto result = RunCli({"pack", (dir.host() / "p.fdp").string(), (dir.host() / c.layout).string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find(c.words), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(dir.host() / "p.fdp"));
  }
}

// The longest system path a file may have is 260 bytes; one byte more fails
// the unpack before anything is written.
TEST(PackageHostile, UnpackPathOfExactly260BytesIsWrittenAndOneMoreIsRefused) {
  TempDir dir;
  const std::string destination = package_test::Sys(dir, "out");
  fs::create_directory(dir.host() / "out");
  for (std::size_t total : {std::size_t{260}, std::size_t{261}}) {
    // destination \ F \ t.jpg, with F as long as it must be
    const std::size_t folder = total - destination.size() - 1 - 1 - 5;
    ASSERT_LT(folder, 256u);
    std::string name(folder, 'f');
    dir.Write("p.fdp", PackageBytes({{0, "a.usd", LayoutText({"HdThumbnail=" + name + "\\t.jpg"})},
                                     {2, "t.jpg", "T"}}));
    std::int32_t code = package_test::Unpack(dir, "p.fdp", "out", nullptr);
    if (total == 260) {
      EXPECT_EQ(code, 0);
      EXPECT_EQ(dir.Read("out/" + name + "/t.jpg"), "T");
    } else {
      EXPECT_EQ(code, tsl::kErrFile);
    }
    fs::remove_all(dir.host() / "out");
    fs::create_directory(dir.host() / "out");
  }
}

}  // namespace

namespace {

struct Cost {
  platform::IoCounts pack, unpack;
};

// Packs and unpacks `count` layouts, each with a thumbnail and a picture in
// its relation folder, and counts what each cost the file system.
Cost PackAndUnpack(int count) {
  TempDir dir;
  std::vector<std::string> layouts;
  for (int i = 0; i < count; ++i) {
    const std::string name = "L" + std::to_string(i);
    dir.Write("src/" + name + ".usd", LayoutText({"HdThumbnail=" + name + "\\t" + std::to_string(i) + ".jpg"},
                                                 {Picture(name + "\\p" + std::to_string(i) + ".jpg")}));
    dir.Write("src/" + name + "/t" + std::to_string(i) + ".jpg", "T");
    dir.Write("src/" + name + "/p" + std::to_string(i) + ".jpg", "P");
    layouts.push_back("src/" + name + ".usd");
  }
  fs::create_directory(dir.host() / "out");
  Cost cost;
  platform::IoCounts before = platform::ReadIoCounts();
  EXPECT_EQ(package_test::Pack(dir, "p.fdp", layouts), 0);
  platform::IoCounts middle = platform::ReadIoCounts();
  EXPECT_EQ(package_test::Unpack(dir, "p.fdp", "out", nullptr), 0);
  cost.pack = middle - before;
  cost.unpack = platform::ReadIoCounts() - middle;
  EXPECT_EQ(Tree(dir.host() / "out").size(), 4u * count);
  return cost;
}

// Unpacking read the destination's whole listing for every file it wrote;
// now each folder is read at most once per unpack, and the stat calls of
// packing and unpacking grow in step with the number of layouts.
TEST(PackageCost, FolderListingsAndStatCallsGrowLinearlyWithTheLayouts) {
  Cost small = PackAndUnpack(10), large = PackAndUnpack(100);
  EXPECT_LE(large.unpack.folder_listings, 2u);
  EXPECT_LE(large.unpack.stat_calls, 10 * small.unpack.stat_calls + 20);
  EXPECT_LE(large.pack.folder_listings, 10 * small.pack.folder_listings + 20);
  EXPECT_LE(large.pack.stat_calls, 10 * small.pack.stat_calls + 20);
}

// Packing wrote every file with a write of its own and opened every related
// file twice, to check it and to copy it. Small files now go out together,
// a block at a time; a layout is opened to be read and again to be copied,
// a related file only to be copied (one look at it checks it).
TEST(PackageCost, PackWritesSmallFilesTogetherAndOpensARelatedFileOnce) {
  const Cost cost = PackAndUnpack(100);  // 100 layouts, 200 related files
  EXPECT_LE(cost.pack.file_writes, 4u);
  EXPECT_LE(cost.pack.file_opens, 2u * 100 + 200);
}

}  // namespace
