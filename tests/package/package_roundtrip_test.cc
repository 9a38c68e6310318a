// SPDX-License-Identifier: Apache-2.0
// Packing layouts and layout sets, reading the package back and unpacking it.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "sdk/library/tsl_error.h"
#include "sdk/package/package_tsl.h"
#include "tests/package/package_bytes.h"
#include "tests/package/package_fixture.h"

namespace {

namespace fs = std::filesystem;
using package_test::LayoutText;
using package_test::Pack;
using package_test::Picture;
using package_test::Rec;
using package_test::Sys;
using package_test::Tree;
using testing_support::TempDir;

// The samples lie in the source tree, so tests copy them into a temporary folder and pack from
// there.
const fs::path kSamples = fs::path(LAYOUTDESK_SOURCE_DIR) / "resources" / "samples";

// Building a string stops at the terminating NUL and makes EXPECT_EQ compare text; two char
// pointers would be compared by address.
std::string Name(const char* field) { return std::string(field); }

// Copies the named sample files and folders into `dir`.
void CopySamples(const TempDir& dir, std::initializer_list<const char*> names) {
  // The src folder must exist before this runs, since fs::copy does not create missing parents.
  // The recursive option matters for folders such as SPRING; a single file is simply copied.
  for (const char* name : names) {
    fs::copy(kSamples / name, dir.host() / "src" / name, fs::copy_options::recursive);
  }
}

// Unpacks `package` into a fresh folder `out` and checks that it holds
// exactly the files of `expected` (paths relative to src) with their bytes.
void ExpectUnpackedAsSource(const TempDir& dir, const std::string& package,
                            const std::vector<std::string>& expected) {
  // Leftovers of an earlier call would show up as extra entries in the comparison, so the folder
  // is removed and made anew.
  fs::remove_all(dir.host() / "out");
  fs::create_directory(dir.host() / "out");
  // Starting from -1 shows that Unpack really stored 0 and did not merely leave the variable
  // alone.
  std::int32_t warning = -1;
  // A failing ASSERT returns from this helper only; the calling test carries on with its next
  // statement.
  ASSERT_EQ(package_test::Unpack(dir, package, "out", &warning), 0);
  EXPECT_EQ(warning, 0);
  std::map<std::string, std::string> want;
  for (const std::string& file : expected) {
    want[file] = dir.Read("src/" + file);
    // Tree lists folders as well, with <dir> in place of bytes, so each parent of an expected file
    // is added. For SPRING/THUMB.JPG that is SPRING; a file at the top has an empty parent path
    // and adds nothing.
    for (fs::path up = fs::path(file).parent_path(); !up.empty(); up = up.parent_path()) want[up.string()] = "<dir>";
  }
  // Comparing whole maps catches surplus files and folders as well as missing or altered ones.
  EXPECT_EQ(Tree(dir.host() / "out"), want);
}

// Only the layout is handed to Pack, which finds the thumbnail and pictures through the names in
// it. The lists in the cases therefore also state which files each sample refers to.
TEST(PackageRoundTrip, EachSampleLayoutUnpacksToItsOwnBytesAndFolders) {
  TempDir dir;
  fs::create_directories(dir.host() / "src");
  CopySamples(dir, {"SPRING.usd", "SPRING", "POSTCARD.usd", "POSTCARD", "ALBUM.usd", "ALBUM"});
  struct Case {
    const char* layout;
    std::vector<std::string> files;
  } cases[] = {
      {"SPRING.usd", {"SPRING.usd", "SPRING/THUMB.JPG", "SPRING/BLOSSOM.JPG"}},
      {"POSTCARD.usd", {"POSTCARD.usd", "POSTCARD/THUMB.JPG", "POSTCARD/STAMP.JPG"}},
      // ALBUM draws one picture twice: it is stored once.
      {"ALBUM.usd", {"ALBUM.usd", "ALBUM/THUMB.JPG", "ALBUM/CORNER.JPG"}},
  };
  for (const Case& c : cases) {
    std::string package = std::string(c.layout) + ".fdp";
    ASSERT_EQ(Pack(dir, package, {"src/" + std::string(c.layout)}), 0) << c.layout;
    ExpectUnpackedAsSource(dir, package, c.files);

    // What was unpacked packs again into the very same bytes.
    ASSERT_EQ(Pack(dir, "again.fdp", {"out/" + std::string(c.layout)}), 0);
    // The second package is made from the out folder, so equal bytes show that the content does
    // not depend on where the files were packed from.
    EXPECT_EQ(dir.Read("again.fdp"), dir.Read(package)) << c.layout;
    fs::remove(dir.host() / "again.fdp");
  }
}

TEST(PackageRoundTrip, ReaderOperationsDescribeEveryPackedFile) {
  TempDir dir;
  fs::create_directories(dir.host() / "src");
  CopySamples(dir, {"ALBUM.usd", "ALBUM"});
  ASSERT_EQ(Pack(dir, "p.fdp", {"src/ALBUM.usd"}), 0);
  tsl::PackageTSL package;
  ASSERT_EQ(package.Open(Rec(Sys(dir, "p.fdp"))), 0);
  std::uint8_t kind = 9;
  ASSERT_EQ(package.GetKind(&kind), 0);
  EXPECT_EQ(kind, 0);
  char name[256];
  tsl::TSLLayoutHeader header{};
  ASSERT_EQ(package.GetLayoutHeader(0, name, &header), 0);
  EXPECT_EQ(Name(name), "ALBUM.usd");
  EXPECT_EQ(Name(header.paper_name), "A4");
  tsl::PTSLCountsRecord counts{};
  ASSERT_EQ(package.GetFileCounts(0, &counts), 0);
  EXPECT_EQ(counts.attachments, 0);
  EXPECT_EQ(counts.thumbnails, 1);
  // The count is of uses, not of stored files: ALBUM draws one picture twice and gets two picture
  // entries, whose equal offsets below show that they share the same bytes.
  EXPECT_EQ(counts.pictures, 2);
  EXPECT_EQ(counts.reserved, 0);
  tsl::PTSLEntryRecord thumb{}, first{}, second{};
  ASSERT_EQ(package.GetFileInfo(0, tsl::kFileThumbnail, 0, &thumb), 0);
  // Folders are kept relative to the layout, with a leading dot and backslashes, and apart from
  // the file name.
  EXPECT_EQ(Name(thumb.folder), ".\\ALBUM");
  EXPECT_EQ(Name(thumb.name), "THUMB.JPG");
  ASSERT_EQ(package.GetFileInfo(0, tsl::kFilePicture, 0, &first), 0);
  ASSERT_EQ(package.GetFileInfo(0, tsl::kFilePicture, 1, &second), 0);
  EXPECT_EQ(first.offset, second.offset);
  // The size from the entry decides how much to read; ReadFile is given both the buffer and its
  // length by the caller.
  std::string bytes(thumb.size, '\0');
  ASSERT_EQ(package.ReadFile(0, tsl::kFileThumbnail, 0, bytes.data(), thumb.size), 0);
  EXPECT_EQ(bytes, dir.Read("src/ALBUM/THUMB.JPG"));
}

// Only the set document is passed to PackLayoutSet; the member layouts and their files are found
// through it. TRAVEL_1 holds the camera thumbnail and the members' pictures together, so unpacking
// has to merge them into one folder.
TEST(PackageRoundTrip, CameraLayoutSetKeepsItsDocumentThumbnailAndMembers) {
  TempDir dir;
  fs::create_directories(dir.host() / "src");
  CopySamples(dir, {"TRAVEL_1.usm", "TRAVEL_1", "TRAVELA.usd", "TRAVELB.usd"});
  ASSERT_EQ(tsl::PackageTSL::PackLayoutSet(Rec(Sys(dir, "src/TRAVEL_1.usm")), Rec(Sys(dir, "set.fdp"))), 0);

  tsl::PackageTSL package;
  ASSERT_EQ(package.Open(Rec(Sys(dir, "set.fdp"))), 0);
  std::uint8_t kind = 9;
  ASSERT_EQ(package.GetKind(&kind), 0);
  // Kind 2 goes with the classification 0 and 1 checked below.
  EXPECT_EQ(kind, 2);
  char name[256];
  tsl::TSLLayoutHeader header{};
  tsl::PTSLSetRecord set{};
  ASSERT_EQ(package.GetSetHeader(name, &header, &set), 0);
  EXPECT_EQ(Name(name), "TRAVEL_1.usm");
  EXPECT_EQ(Name(header.title), "Travel postcards");
  EXPECT_EQ(header.revision_major, 1);
  EXPECT_EQ(set.classification_major, 0);
  EXPECT_EQ(set.classification_minor, 1);
  EXPECT_EQ(set.count, 2);
  EXPECT_EQ(set.capability, 1);
  // The set record gives the camera thumbnail as a relative path, while its attachment entry below
  // gives the bare name DSCTHUMB.JPG.
  EXPECT_EQ(Name(set.camera_thumbnail), ".\\TRAVEL_1\\DSCTHUMB.JPG");
  tsl::PTSLCountsRecord counts{};
  // The attachments of the set are counted for each layout, so the second layout reports them too.
  ASSERT_EQ(package.GetFileCounts(1, &counts), 0);
  EXPECT_EQ(counts.attachments, 2);  // set document and camera thumbnail
  tsl::PTSLEntryRecord entry{};
  ASSERT_EQ(package.GetFileInfo(1, tsl::kFileAttachment, 1, &entry), 0);
  EXPECT_EQ(Name(entry.name), "DSCTHUMB.JPG");
  // The same thumbnail was just reached from layout 1 as attachment 1, but as a type of its own it
  // belongs to layout 0 only. The error closes the package, which does no harm here because
  // unpacking goes by the file.
  EXPECT_EQ(package.GetFileInfo(1, tsl::kFileCameraThumbnail, 0, &entry), tsl::kErrPackageIndex);

  ExpectUnpackedAsSource(dir, "set.fdp",
                         {"TRAVEL_1.usm", "TRAVEL_1/DSCTHUMB.JPG", "TRAVELA.usd", "TRAVELB.usd",
                          "TRAVEL_1/TRAVELA.JPG", "TRAVEL_1/HORIZON.JPG", "TRAVEL_1/TRAVELB.JPG"});
}

// A file of zero bytes still has to be stored and created again. If unpacking skipped it, the
// layout in out would name a sound that is not there.
TEST(PackageRoundTrip, EmptyRelatedFileSurvivesUnpackingAndPacksAgain) {
  TempDir dir;
  dir.Write("src/a.usd", LayoutText({"HdSound=R\\s.wav", "HdThumbnail=R\\t.jpg"}));
  dir.Write("src/R/s.wav", "");
  dir.Write("src/R/t.jpg", "T");
  ASSERT_EQ(Pack(dir, "p.fdp", {"src/a.usd"}), 0);
  ExpectUnpackedAsSource(dir, "p.fdp", {"a.usd", "R/s.wav", "R/t.jpg"});
  EXPECT_EQ(Pack(dir, "again.fdp", {"out/a.usd"}), 0);
}

TEST(PackageRoundTrip, SharedFileIsStoredOnceAndSameNamesFromTwoFoldersClash) {
  TempDir dir;
  dir.Write("src/a.usd", LayoutText({"HdThumbnail=R\\t.jpg"}));
  // This differs from the name in a.usd only in case, and must be taken as the same file.
  dir.Write("src/b.usd", LayoutText({"HdThumbnail=R\\T.JPG"}));
  dir.Write("src/c.usd", LayoutText({"HdThumbnail=Q\\t.jpg"}));
  dir.Write("src/R/t.jpg", "T");
  dir.Write("src/Q/t.jpg", "Q");
  ASSERT_EQ(Pack(dir, "ab.fdp", {"src/a.usd", "src/b.usd"}), 0);
  std::string bytes = dir.Read("ab.fdp");
  // The sum is 196. An empty group takes 66 bytes and each layout with a five-letter name 21 more,
  // so group 0 takes 66 + 2 × 21 = 108. Group 1 is empty and takes 66, and the count is read 10
  // bytes into group 2. Changing the layout names or their number moves this offset.
  EXPECT_EQ(package_test::GetU32(bytes, 12 + 108 + 66 + 10), 1u);  // group 2 holds one file
  ExpectUnpackedAsSource(dir, "ab.fdp", {"a.usd", "b.usd", "R/t.jpg"});
  // R\t.jpg and Q\t.jpg have the same name but lie in different folders, which cannot share a
  // package. The refusal must also leave no package file behind.
  EXPECT_EQ(Pack(dir, "ac.fdp", {"src/a.usd", "src/c.usd"}), tsl::kErrNameClash);
  EXPECT_FALSE(fs::exists(dir.host() / "ac.fdp"));
}

// One layout of many pictures makes the index of names grow several times
// while it is collected: a name met again after that is still found, as the
// same file (stored once) or as a clash.
TEST(PackageRoundTrip, NamesMetAgainAfterTheIndexOfNamesGrewAreStillFound) {
  TempDir dir;
  std::vector<std::string> page;
  std::vector<std::string> files = {"a.usd"};
  for (int i = 0; i < 60; ++i) {
    const std::string name = "P" + std::to_string(i) + ".JPG";
    // Each picture holds its own name as its bytes, so a mix-up between two of them would show
    // after unpacking.
    dir.Write("src/R/" + name, name);
    page.push_back(Picture("R\\" + name));
    files.push_back("R/" + name);
  }
  dir.Write("src/Q/P0.JPG", "other");
  std::vector<std::string> shared = page, clashing = page;
  // P0 was the first picture collected, and it is met again last, in lower case. That makes 61
  // uses of 60 files.
  shared.push_back(Picture("R\\p0.jpg"));
  clashing.push_back(Picture("Q\\P0.JPG"));
  dir.Write("src/a.usd", LayoutText({}, shared));
  ASSERT_EQ(Pack(dir, "shared.fdp", {"src/a.usd"}), 0);
  // With one layout, group 0 takes 66 + 21 = 87 bytes; groups 1 and 2 are empty at 66 each, so the
  // count of group 3 is read at offset 241.
  EXPECT_EQ(package_test::GetU32(dir.Read("shared.fdp"), 12 + 87 + 66 + 66 + 10), 60u);  // group 3 holds each picture once
  ExpectUnpackedAsSource(dir, "shared.fdp", files);
  // The layout is overwritten with the clashing list, in which the last picture has the name
  // P0.JPG but comes from folder Q.
  dir.Write("src/a.usd", LayoutText({}, clashing));
  EXPECT_EQ(Pack(dir, "clash.fdp", {"src/a.usd"}), tsl::kErrNameClash);
}

// Many small files are read on helper threads into a few blocks used in
// turn; files larger than what fits beside them start new blocks. What is
// unpacked is what was packed.
TEST(PackageRoundTrip, ManySmallFilesFillingSeveralBlocksArePackedInOrder) {
  TempDir dir;
  std::vector<std::string> layouts, files;
  for (int i = 0; i < 520; ++i) {  // 1,040 small files, about 6.5 MiB
    const std::string n = std::to_string(i);
    // Every layout gets a folder and a thumbnail name with its own number, for example L7\T7.JPG,
    // so no names clash. The fill letter repeats every 26 files, but length and trailing number
    // still tell the files apart: number 0 has 12,289 bytes and number 519 has 12,810.
    dir.Write("src/L" + n + ".usd", LayoutText({"HdThumbnail=L" + n + "\\T" + n + ".JPG"}));
    // 12 KiB and a little more, each unlike the others
    dir.Write("src/L" + n + "/T" + n + ".JPG", std::string(12 * 1024 + i, static_cast<char>('A' + i % 26)) + n);
    layouts.push_back("src/L" + n + ".usd");
    files.push_back("L" + n + ".usd");
    files.push_back("L" + n + "/T" + n + ".JPG");
  }
  ASSERT_EQ(Pack(dir, "p.fdp", layouts), 0);
  // Each file is compared under its own name, so bytes stored at a wrong place or taken from
  // another block would show.
  ExpectUnpackedAsSource(dir, "p.fdp", files);
}

}  // namespace
