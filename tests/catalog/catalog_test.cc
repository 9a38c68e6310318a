// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <filesystem>

#include "sdk/package/package_tsl.h"
#include "tests/catalog/catalog_fixture.h"
#include "tests/support/counting_pump.h"
#include "tests/support/scoped_platform.h"

namespace catalog_test {
namespace {

using catalog::CatalogEntry;
using catalog::kNotSupportedFlag;

// Runs the catalog over layouts, sets and packages written to a test folder, and checks the rows,
// entries and thumbnails that result. FillList reads a folder and chooses the rows; GetEntry
// builds an entry on first request and then returns the cached one; FindEntry looks in the cache
// alone. The order of file changes and lookups therefore decides what a test sees. Entries refer
// to their pictures by index into one shared list, so removing a picture renumbers the later ones,
// and entries and pictures have to be changed together.
TEST_F(CatalogTest, SetMembersListOnlyThroughTheirSetWithBothMarginsInTheTip) {
  dir_.Write("f/S.usm", Set("Spring", "01.00", {"A.usd", "\"B.usd\"", "C.usd"}));
  dir_.Write("f/A.usd", Layout("A", "A4", kNormal, ".\\A\\t.jpg"));
  dir_.Write("f/B.usd", Layout("B", "A4", kExtended));
  dir_.Write("f/C.usd", Layout("C", "4x6", kBorderless));
  dir_.Write("f/Lone.usd", Layout("Lone", "4x6", kNormal));
  WriteJpeg(dir_, "f/A/t.jpg", 40, 40, 255, 0, 0);
  testing_support::CountingPump pump;

  catalog::LayoutList list = Fill("f");
  // A, B and C lie in the same folder but get no row, because the set names them. B is quoted in
  // the set, so its quotes have to come off before the names are compared. The set comes before
  // Lone.usd although L sorts before S.
  EXPECT_EQ(RowNames(list), (std::vector<std::string>{"S.usm", "Lone.usd"}));
  EXPECT_EQ(list.member_set().size(), 3u);
  EXPECT_EQ(list.focus(), 0);
  EXPECT_TRUE(list.SelectedRows().empty());
  EXPECT_EQ(pump.runs(), 2);
  // Filling a list decodes no picture: only asking for one does.
  EXPECT_EQ(catalog_->thumbnails().decodes(), 0);

  const CatalogEntry* set = catalog_->GetEntry(Sys("f\\S.usm"));
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->kind, catalog::kKindLayoutSet);
  EXPECT_EQ(set->title, "Spring");
  EXPECT_EQ(set->class_caption, "");
  // There is one slot for each paper in table order and a last one for not supported. Bit 1 is the
  // standard margin, 2 the narrow and 4 the borderless one. A and B, both on A4, give 1 | 2, and C
  // on 4x6 gives 4.
  EXPECT_EQ(set->paper_flags, (std::vector<std::int32_t>{1 | 2, 4, 0, 0}));
  // This set spans two papers and has position 0, while a layout on 4x6 alone, the second paper,
  // has 2.
  EXPECT_EQ(set->paper_position, 0);
  // Papers follow the table's order, one to a line. Narrow stands before Standard although the set
  // names the standard layout first.
  EXPECT_EQ(set->tip, "A4 paper : Narrow / Standard\r\n4x6 in : Borderless");
  // The set's picture is its first member's, relative to the set's folder.
  ASSERT_GT(set->thumbnail_index, 0);
  EXPECT_TRUE(catalog_->thumbnails().Picture(set->thumbnail_index).opaque(32, 32));

  // A refill reads the folder and the set again but builds and adds nothing.
  const catalog::CatalogCounts before = catalog_->counts();
  catalog::LayoutList again = Fill("f");
  EXPECT_EQ(RowNames(again), RowNames(list));
  // The same count as before the refill shows that the entries came from the cache.
  EXPECT_EQ(catalog_->counts().entries_built, before.entries_built);
  EXPECT_EQ(catalog_->counts().thumbnails_added, before.thumbnails_added);
}

TEST_F(CatalogTest, UnreadableOrUnknownPapersAreNotSupported) {
  struct Case {
    const char* file;
    std::string text;
  };
  const Case cases[] = {
      {"Unknown.usd", Layout("Unknown", "B5", kNormal)},       // not in the table
      {"Unnamed.usd", Layout("Unnamed", "Unnamed", kNormal)},  // in the table, no text
      {"Odd.usd", Layout("Odd", "A4", "1,2,3,4")},             // no margin class
      {"Case.usd", Layout("Case", "a4", kNormal)},             // identifiers match exactly
      {"Empty.usd", ""},
      {"Broken.fdp", "not a package"},
      {"NoMembers.usm", Set("None", "01.00", {}) + "HdThumbnail=x.jpg\r\n"},
  };
  for (const Case& c : cases) dir_.Write(std::string("f/") + c.file, c.text);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const CatalogEntry* entry = catalog_->GetEntry(Sys(std::string("f\\") + c.file));
    // A file that cannot be read as a layout still gets an entry, so that it can be shown as not
    // supported. Null is kept for a file that does not exist.
    ASSERT_NE(entry, nullptr);
    // The three numbered papers stay at 0 and the flag goes into the slot after them, index 3. The
    // position below counts from 1 and is therefore 4.
    EXPECT_EQ(entry->paper_flags, (std::vector<std::int32_t>{0, 0, 0, kNotSupportedFlag}));
    EXPECT_EQ(entry->paper_position, 4);
    EXPECT_EQ(entry->tip, "Not supported");
    EXPECT_FALSE(entry->supported());
    EXPECT_EQ(entry->thumbnail_index, catalog::kNoThumbnail);
  }
  EXPECT_EQ(catalog_->GetEntry(Sys("f\\Missing.usd")), nullptr);
}

TEST_F(CatalogTest, CameraModeListsOnlyCameraSetsUnderTheirCameraPaperNames) {
  dir_.Write("card/Cam.usm", Set("Cam", "00.01", {"A.usd", "L.usd"}));
  dir_.Write("card/Plain.usm", Set("Plain", "01.00", {}));
  dir_.Write("card/A.usd", Layout("A", "A4", kNormal));
  dir_.Write("card/L.usd", Layout("L", "4x6", kNormal));  // 4x6 has no camera name
  dir_.Write("card/Loose.usd", Layout("Loose", "A4", kNormal));

  // The arguments turn the local list off and camera mode on.
  catalog::LayoutList list = Fill("card", false, true);
  // Plain.usm is a set but has another classification, and Loose.usd belongs to no set, so neither
  // gets a row.
  EXPECT_EQ(RowNames(list), (std::vector<std::string>{"Cam.usm"}));
  const CatalogEntry* set = catalog_->GetEntry(Sys("card\\Cam.usm"));
  EXPECT_EQ(set->kind, catalog::kKindCameraSet);
  EXPECT_EQ(set->class_caption, "Camera set");
  // L.usd adds neither a flag nor a line to the tip, because its paper has no camera name. A4
  // alone is enough to keep the set supported.
  EXPECT_EQ(set->paper_flags, (std::vector<std::int32_t>{1, 0, 0, 0}));
  EXPECT_EQ(set->tip, "Camera A4 : Standard");
}

TEST_F(CatalogTest, PackagesListOnlyInTheLocalList) {
  dir_.Write("src/P.usd", Layout("Packed", "4x6", kExtended, ".\\P\\t.jpg"));
  WriteJpeg(dir_, "src/P/t.jpg", 80, 40, 0, 0, 255);
  std::filesystem::create_directories(dir_.host() / "f");
  tsl::TSLPath layout, package;
  layout.Assign(Sys("src\\P.usd"));
  package.Assign(Sys("f\\P.fdp"));
  // The layout and its picture both go into the one package file. Folder f holds nothing else, so
  // the title and the thumbnail checked below have to come from inside the package.
  ASSERT_EQ(tsl::PackageTSL::PackLayouts(1, &layout, package), 0);

  EXPECT_EQ(RowNames(Fill("f", true)), (std::vector<std::string>{"P.fdp"}));
  // The local setting filters rows only. GetEntry below still returns an entry for the same
  // package.
  EXPECT_TRUE(RowNames(Fill("f", false)).empty());
  const CatalogEntry* entry = catalog_->GetEntry(Sys("f\\P.fdp"));
  EXPECT_EQ(entry->kind, catalog::kKindLayout);
  EXPECT_EQ(entry->title, "Packed");
  EXPECT_EQ(entry->paper_flags, (std::vector<std::int32_t>{0, 2, 0, 0}));
  EXPECT_EQ(entry->paper_position, 2);
  ASSERT_GT(entry->thumbnail_index, 0);
  const catalog::ThumbnailImage& image = catalog_->thumbnails().Picture(entry->thumbnail_index);
  EXPECT_TRUE(image.opaque(32, 32));
  // Component 2 is blue. JPEG does not keep colours exactly, so the check asks for more than 200
  // and not for 255.
  EXPECT_GT(image.pixel(32, 32)[2], 200);
}

TEST_F(CatalogTest, MoveEntryRebuildsWhileTheCacheAloneKeepsTheOldEntry) {
  dir_.Write("f/A.usd", Layout("Old", "A4", kNormal));
  // This lookup puts the entry into the cache, which the rest of the test depends on.
  EXPECT_EQ(catalog_->GetEntry(Sys("f\\A.usd"))->title, "Old");
  dir_.Write("f/A.usd", Layout("New", "A4", kNormal));
  EXPECT_EQ(catalog_->GetEntry(Sys("f\\a.USD"))->title, "Old");  // cached, case ignored

  std::filesystem::rename(dir_.host() / "f/A.usd", dir_.host() / "f/B.usd");
  // The new entry is built from the file at the new path, so the file has to be renamed first.
  // That is also how the title "New" is picked up at last.
  catalog_->MoveEntry(Sys("f\\A.usd"), Sys("f\\B.usd"));
  EXPECT_EQ(catalog_->FindEntry(Sys("f\\A.usd")), nullptr);
  ASSERT_NE(catalog_->FindEntry(Sys("f\\B.usd")), nullptr);
  EXPECT_EQ(catalog_->FindEntry(Sys("f\\B.usd"))->title, "New");
  // Not cached: nothing happens.
  catalog_->MoveEntry(Sys("f\\Z.usd"), Sys("f\\Y.usd"));
  EXPECT_EQ(catalog_->FindEntry(Sys("f\\Y.usd")), nullptr);
}

TEST_F(CatalogTest, CarryEntryKeepsTheEntryAndItsThumbnailWithoutBuildingAgain) {
  // The replaced entry's thumbnail comes first: forgetting it shifts the
  // carried ones.
  const std::pair<std::string, std::uint8_t> files[] = {{"g/A", 20}, {"f/A", 120}, {"f/B", 220}};
  for (const auto& [file, shade] : files) {
    std::string name = file.substr(2);
    // The title holds the folder as well as the name, so the carried entry can be told from the
    // one it replaces.
    dir_.Write(file + ".usd", Layout(file, "A4", kNormal, ".\\" + name + "\\t.jpg"));
    WriteJpeg(dir_, file.substr(0, 2) + name + "/t.jpg", 16, 16, shade, shade, shade);
  }
  // The order of these three lookups fixes the indexes: g/A gets 1, f/A gets 2 and f/B gets 3.
  ASSERT_EQ(catalog_->GetEntry(Sys("g\\A.usd"))->thumbnail_index, 1);
  ASSERT_EQ(catalog_->GetEntry(Sys("f\\A.usd"))->thumbnail_index, 2);
  ASSERT_EQ(catalog_->GetEntry(Sys("f\\B.usd"))->thumbnail_index, 3);
  // The layout moves with its relation folder, as a command moves it, before
  // any picture was decoded: the picture is read from its new place.
  std::filesystem::remove_all(dir_.host() / "g");
  // Folder g had to be removed first, since a folder cannot be renamed onto one that is not empty.
  // The rename moves both layouts with their picture folders, and B is then put back, so that in
  // the end only A has moved.
  std::filesystem::rename(dir_.host() / "f", dir_.host() / "g");
  std::filesystem::create_directories(dir_.host() / "f");
  std::filesystem::rename(dir_.host() / "g/B.usd", dir_.host() / "f/B.usd");
  std::filesystem::rename(dir_.host() / "g/B", dir_.host() / "f/B");
  auto before = catalog_->counts();
  // The carried entry takes the place of the cached one for g/A, whose image 1 is dropped. f/A
  // moves from 2 to 1 and f/B from 3 to 2.
  catalog_->CarryEntry(Sys("f\\A.usd"), Sys("g\\A.usd"));
  EXPECT_EQ(catalog_->counts().entries_built, before.entries_built);
  EXPECT_EQ(catalog_->FindEntry(Sys("f\\A.usd")), nullptr);
  const CatalogEntry* carried = catalog_->FindEntry(Sys("g\\A.usd"));
  ASSERT_NE(carried, nullptr);
  EXPECT_EQ(carried->title, "f/A");
  EXPECT_EQ(carried->path, Sys("g\\A.usd"));
  ASSERT_EQ(carried->thumbnail_index, 1);
  // This is the first time the picture is decoded, and the file is no longer at its old path. The
  // carried entry therefore has to lead to the new one. The tolerance of 8 allows for JPEG loss.
  EXPECT_NEAR(catalog_->thumbnails().Picture(1).pixel(8, 8)[0], 120, 8);
  EXPECT_EQ(catalog_->FindEntry(Sys("f\\B.usd"))->thumbnail_index, 2);
}

TEST_F(CatalogTest, ForgetEntryShiftsTheLaterThumbnails) {
  const std::uint8_t shades[] = {10, 60, 110, 160, 210};
  for (int i = 0; i < 5; ++i) {
    const std::string name = "L" + std::to_string(i);
    dir_.Write("f/" + name + ".usd", Layout(name, "A4", kNormal, ".\\" + name + "\\t.jpg"));
    WriteJpeg(dir_, "f/" + name + "/t.jpg", 16, 16, shades[i], shades[i], shades[i]);
    // Image 0 is taken from the start, so the first layout gets 1. The expected indexes further
    // down build on this numbering.
    ASSERT_EQ(catalog_->GetEntry(Sys("f\\" + name + ".usd"))->thumbnail_index, i + 1);
  }
  // An entry of another extension holds image 0, the placeholder: never removed.
  dir_.Write("f/other.txt", "");
  // Called just to put the entry into the cache, so that there is something to forget.
  catalog_->GetEntry(Sys("f\\other.txt"));
  catalog_->ForgetEntry(Sys("f\\other.txt"));
  catalog_->ForgetEntry(Sys("f\\L1.usd"));

  // The placeholder and five pictures make 6, and forgetting L1 leaves 5. Had other.txt taken the
  // placeholder with it, there would be 4.
  EXPECT_EQ(catalog_->thumbnails().size(), 5);
  // -1 marks the forgotten entry. L2 held 3 and now holds 2, while L0, which came before the
  // removed picture, keeps 1.
  const int expected[] = {1, -1, 2, 3, 4};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const CatalogEntry* entry = catalog_->FindEntry(Sys("f\\L" + std::to_string(i) + ".usd"));
    if (expected[i] < 0) {
      EXPECT_EQ(entry, nullptr);
      continue;
    }
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->thumbnail_index, expected[i]);
    // The right number could still lead to the wrong picture, so the shade is checked too. Shades
    // are 50 apart, and a tolerance of 8 cannot confuse two neighbours.
    EXPECT_NEAR(catalog_->thumbnails().Picture(entry->thumbnail_index).pixel(32, 32)[0], shades[i],
                8);
  }
  catalog_->ForgetAllEntries();
  EXPECT_EQ(catalog_->entry_count(), 0u);
  // The placeholder stays even when each entry has been forgotten.
  EXPECT_EQ(catalog_->thumbnails().size(), 1);
}

TEST_F(CatalogTest, CameraLinksMarkOnlyInACardLayoutFolder) {
  testing_support::ScopedDrive card('R', dir_.host() / "card");
  // Both trees hold the same files, so any difference in the marks comes from where the folder
  // lies.
  for (const char* root : {"card", "other"}) {
    dir_.Write(std::string(root) + "/KDUDL/S.usm", Set("S", "00.01", {}));
    dir_.Write(std::string(root) + "/KDUDL/T.usm", Set("T", "00.01", {}));
    dir_.Write(std::string(root) + "/DCIM/100CAM/link.ust", "[HEADER]\r\nHdusm=s.usm\r\n");
  }
  catalog::LayoutList list;
  list.SetFolder("R:\\kdudl");
  catalog_->FillList(&list);
  ASSERT_EQ(RowNames(list), (std::vector<std::string>{"S.usm", "T.usm"}));
  // The link file names "s.usm" and the set file is S.usm, so the two are matched without regard
  // to case.
  EXPECT_TRUE(catalog_->GetEntry("R:\\kdudl\\S.usm")->link);
  EXPECT_FALSE(catalog_->GetEntry("R:\\kdudl\\T.usm")->link);
  // The list was given "R:\kdudl", yet the path is found in capitals: lookups in the link set
  // ignore case too.
  EXPECT_EQ(list.link_set().count("R:\\KDUDL\\S.USM"), 1u);

  catalog::LayoutList elsewhere = Fill("other\\KDUDL");
  EXPECT_EQ(elsewhere.row_count(), 2);
  EXPECT_TRUE(elsewhere.link_set().empty());
  // This folder has the same name and the same DCIM folder beside it, but it does not lie at the
  // root of a drive, so the link file is not applied.
  EXPECT_FALSE(catalog_->GetEntry(Sys("other\\KDUDL\\S.usm"))->link);

  // The link file goes: the next fill takes the mark off the cached entry.
  std::filesystem::remove(dir_.host() / "card/DCIM/100CAM/link.ust");
  catalog_->FillList(&list);
  EXPECT_TRUE(list.link_set().empty());
  // The entry was not built again, so the fill itself has to clear a mark set by an earlier one.
  EXPECT_FALSE(catalog_->GetEntry("R:\\kdudl\\S.usm")->link);
}

// A package's thumbnail is taken up to 16 MiB; a larger one is left out
// rather than read whole into memory.
TEST_F(CatalogTest, APackageThumbnailOverTheCapIsLeftOut) {
  constexpr std::uintmax_t kCap = 16u << 20;
  // The limit itself is still accepted: 16777216 bytes go in, and one byte more is left out.
  for (std::uintmax_t size : {kCap, kCap + 1}) {
    SCOPED_TRACE(size);
    const std::string name = size <= kCap ? "IN" : "OUT";
    dir_.Write("src/" + name + ".usd",
               Layout("Packed", "4x6", kExtended, ".\\" + name + "\\t.jpg"));
    WriteJpeg(dir_, "src/" + name + "/t.jpg", 80, 40, 0, 0, 255);
    // Bytes after the end of the picture are read and ignored.
    std::filesystem::resize_file(dir_.host() / "src" / name / "t.jpg", size);
    tsl::TSLPath layout, package;
    layout.Assign(Sys("src\\" + name + ".usd"));
    package.Assign(Sys("f\\" + name + ".fdp"));
    std::filesystem::create_directories(dir_.host() / "f");
    // The package takes in the picture at the size it has now, so the file has to be enlarged
    // before this call.
    ASSERT_EQ(tsl::PackageTSL::PackLayouts(1, &layout, package), 0);
    const CatalogEntry* entry = catalog_->GetEntry(Sys("f\\" + name + ".fdp"));
    ASSERT_NE(entry, nullptr);
    // A picture that is too large costs the entry its thumbnail and nothing else: the title is
    // still read.
    EXPECT_EQ(entry->title, "Packed");
    if (size <= kCap) {
      ASSERT_GT(entry->thumbnail_index, 0);
      EXPECT_GT(catalog_->thumbnails().Picture(entry->thumbnail_index).pixel(32, 32)[2], 200);
    } else {
      EXPECT_EQ(entry->thumbnail_index, catalog::kNoThumbnail);
    }
  }
}

TEST_F(CatalogTest, TheLibraryTargetListAlsoShowsTheOlderLibrary) {
  // The older library lies on the system drive: let C: stand for a folder
  // of this test, which also holds the data folder of the layout library.
  testing_support::ScopedDrive system('C', settings_.dir().host(), platform::DriveKind::kFixed, "");
  const std::filesystem::path library = settings_.data_home() / "layoutdesk/UDL";
  // Has to match the path that GetOlderLibraryFolder returns below the drive C: set up above.
  const std::filesystem::path older = settings_.dir().host() / "Program Files/Common Files/UDL";
  std::filesystem::create_directories(library);
  std::filesystem::create_directories(older);
  // A picture lying loose in the folder is no layout and must not turn up as a row.
  testing_support::WriteSolidJpeg((older / "unused.jpg").string(), 8, 8, 0, 0, 0);
  settings_.dir().Write("data/layoutdesk/UDL/New.usd", Layout("New", "A4", kNormal));
  settings_.dir().Write("Program Files/Common Files/UDL/Old.usd", Layout("Old", "A4", kNormal));
  // A package in the older library is not listed either, in both fills below.
  settings_.dir().Write("Program Files/Common Files/UDL/P.fdp", "");

  catalog::LayoutList list;
  list.SetFolder(app_.GetLayoutLibraryFolder());
  catalog_->FillList(&list);
  // The list was given the layout library alone, and the catalog added the older folder's layouts
  // after its own.
  EXPECT_EQ(RowNames(list), (std::vector<std::string>{"New.usd", "Old.usd"}));
  // Anywhere else, only the folder itself.
  list.SetFolder(app_.GetOlderLibraryFolder());
  catalog_->FillList(&list);
  // The extra folder works in one direction only. New.usd is gone as well, which shows that a
  // refill replaces the rows of the earlier one.
  EXPECT_EQ(RowNames(list), (std::vector<std::string>{"Old.usd"}));
}

}  // namespace
}  // namespace catalog_test
