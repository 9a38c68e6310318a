// SPDX-License-Identifier: Apache-2.0
#include <sys/stat.h>

#include <optional>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "sdk/package/package_tsl.h"
#include "tests/ops/maintenance_fixture.h"
#include "tests/support/capability.h"
#include "tests/support/scoped_mount.h"

namespace maintenance_test {
namespace {

using Keys = std::vector<std::string>;

// Add gives the same result whether the card shares the local folder's
// volume (the layout's entries are renamed, nothing copied) or is a volume
// of its own (copied, flushed, then the source deleted while the next one
// copies): the pictures arrive writable either way, the items end in order.
class AddVolumeTest : public MaintenanceTest, public ::testing::WithParamInterface<bool> {};

// The value parameter picks the volume. With false the card stays on drive R; with true the body
// mounts a separate one and redirects `card` and `letter`, so one set of expectations serves both
// runs.
TEST_P(AddVolumeTest, AddMovesTheLayoutWithItsRelationFolder) {
  bool own_volume = GetParam();
  testing_support::TempDir mount_parent;
  // Left empty in the shared-volume run, so nothing is mounted there. The declaration order
  // matters: locals are destroyed in reverse, so the drive goes before the mount it points into,
  // and the mount before its parent folder.
  std::optional<testing_support::ScopedMount> mount;
  std::optional<testing_support::ScopedDrive> drive;
  fs::path card = Card();
  std::string letter = "R";
  if (own_volume) {
    mount.emplace(testing_support::ScopedMount::Kind::kTmpfs, mount_parent.host() / "card", 1 << 20);
    if (!mount->ok()) LAYOUTDESK_SKIP_WITHOUT_CAPABILITY(mount->why_not());
    drive.emplace('S', mount_parent.host() / "card");
    app_.SetCardDrive("S:\\");
    SetTargetKind(app::kTargetMemoryCard);
    card = mount_parent.host() / "card/KDUDL";
    letter = "S";
  }
  // Kept in alphabetical order, because the finished items and the tree notifications are compared
  // with this sequence further down.
  const Keys names{"AUTUMN.usd", "SPRING.usd", "SUMMER.usd"};
  // Cuts the four characters of ".usd", as WriteLayout takes the base name: "AUTUMN.usd" has 10
  // characters, so the first 6 give "AUTUMN".
  for (const std::string& name : names) WriteLayout(Local(), name.substr(0, name.size() - 4));
  // One picture loses its write bits before the transfer, so finding it writable on the card shows
  // that Add restored them and did not just carry over a mode that was already fine.
  fs::permissions(Local() / "SPRING/PIC.JPG", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  // Taken before Add, since the source path is gone afterwards. Inode and device together identify
  // the file.
  struct stat picture {};
  ASSERT_EQ(::stat((Local() / "SPRING/PIC.JPG").c_str(), &picture), 0);
  Select(local_, names);
  ops_->Add();
  EXPECT_EQ(port_.keys, Keys{});
  EXPECT_EQ(Tree(Local()), (std::map<std::string, std::string>{}));
  auto moved = Tree(card);
  EXPECT_EQ(moved.count("SPRING.usd"), 1u);
  EXPECT_EQ(moved["SUMMER/THUMB.JPG"], std::string(10, 't'));
  EXPECT_EQ(moved.size(), 12u);  // documents, their folders and two pictures each: no staging left
  struct stat arrived {};
  ASSERT_EQ(::stat((card / "SPRING/PIC.JPG").c_str(), &arrived), 0);
  EXPECT_NE(arrived.st_mode & S_IWUSR, 0u);
  // A rename keeps the inode and device, while a copy makes a new file on the other device. The
  // device has to be compared too, because inode numbers are unique only within one file system.
  EXPECT_EQ(arrived.st_ino == picture.st_ino && arrived.st_dev == picture.st_dev, !own_volume);
  EXPECT_EQ(port_.done, names);
  // The expected order is the KDUDL folder itself, then one "add" per relation folder, and after
  // these the removals from the local folder. No removal may come between two additions.
  Keys tree{"add " + letter + ":\\KDUDL"};
  for (const char* base : {"AUTUMN", "SPRING", "SUMMER"}) tree.push_back("add " + letter + ":\\KDUDL\\" + base);
  for (const char* base : {"AUTUMN", "SPRING", "SUMMER"}) tree.push_back("remove " + local_dir_.system() + "\\" + base);
  EXPECT_EQ(port_.tree, tree);
  ASSERT_EQ(target_.row_count(), 3);  // both lists refilled
  EXPECT_EQ(local_.row_count(), 0);
  EXPECT_GT(port_.progress_calls, 0);
  EXPECT_EQ(port_.last_progress.items, 3u);
  EXPECT_GE(port_.last_progress.bytes_done, 20u);
}

// Bool() runs the test with false and then true, and the lambda turns these into the name suffixes
// SameVolume and OwnVolume.
INSTANTIATE_TEST_SUITE_P(Cards, AddVolumeTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "OwnVolume" : "SameVolume"; });

// Each refusal leaves source and target as they were.
TEST_F(MaintenanceTest, AddRefusesWhatTheTargetCannotHold) {
  // One refusal: `make` builds both folders, `selected` is the row handed to Add and `key` the one
  // message expected. `kind` stands last with a default, so a row names it only when the target is
  // not a memory card.
  struct Case {
    const char* what;
    std::function<void(const fs::path& local, const fs::path& card)> make;
    std::string selected;
    std::string key;
    std::int32_t kind = app::kTargetMemoryCard;
  };
  // The names are chosen to isolate one rule each. "ABCDEFGHI" is one character over the eight
  // that a later test accepts, while "ABCDEF_1" has exactly eight, so its refusal must come from
  // the pattern and not from the length.
  const Case cases[] = {
      {"nine characters", [](auto& l, auto&) { WriteLayout(l, "ABCDEFGHI"); }, "ABCDEFGHI.usd",
       "ERR_INVALID_TSL_FILE"},
      {"camera pattern", [](auto& l, auto&) { WriteLayout(l, "ABCDEF_1"); }, "ABCDEF_1.usd",
       "ERR_INVALID_TSL_FILE"},
      {"no relation folder",
       [](auto& l, auto&) {
         // WriteLayout makes the document and its relation folder together, so the folder is taken
         // away again to leave a document alone.
         WriteLayout(l, "LONE");
         fs::remove_all(l / "LONE");
       },
       "LONE.usd", "ERR_INVALID_TSL_FILE"},
      {"sub-folder in the relation folder",
       [](auto& l, auto&) {
         WriteLayout(l, "SPRING");
         fs::create_directory(l / "SPRING/sub");
       },
       "SPRING.usd", "ERR_UNKNOWN_FILE_IN_RELATION_FOLDER"},
      {"target name taken by a folder",
       [](auto& l, auto& c) {
         // The folder bears the document's full name, extension included. It is no layout that
         // could be replaced, so the expected result is a refusal without an overwrite question.
         WriteLayout(l, "SPRING");
         fs::create_directories(c / "SPRING.usd");
       },
       "SPRING.usd", "ERR_MOVE"},
      {"relation folder without its layout in the target",
       [](auto& l, auto& c) {
         // Here the document's name is free and only the relation folder's is taken. A check of
         // the .usd name alone would miss it and mix the new pictures into a folder already there.
         WriteLayout(l, "SPRING");
         fs::create_directories(c / "SPRING");
       },
       "SPRING.usd", "ERR_MOVE"},
      {"camera sets are only copied", [](auto& l, auto&) { WriteCameraSet(l, "ABCDEF_1", {"ABCDEF01"}); },
       "ABCDEF_1.usm", "ERR_CANNOT_MOVE_DSC_TSL_FILE"},
      {"non-camera set", [](auto& l, auto&) { WriteCameraSet(l, "ABCDEF_1", {"ABCDEF01"}, "01.01"); },
       "ABCDEF_1.usm", "ERR_NOT_SUPPORTED_FORMAT"},
      {"replacing a member of a layout set in the target",
       [](auto& l, auto& c) {
         // ABCDEF01 belongs to the set ABCDEF_1 on the card, so replacing it alone would change a
         // member underneath that set.
         WriteCameraSet(c, "ABCDEF_1", {"ABCDEF01"});
         WriteLayout(l, "ABCDEF01");
       },
       "ABCDEF01.usd", "ERR_MOVE"},
      {"layout to a camera card", [](auto& l, auto&) { WriteLayout(l, "SPRING"); }, "SPRING.usd",
       "ERR_CANNOT_REGIST_TO_DSC", app::kTargetDsc},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both folders are emptied and rebuilt, so the leftovers of one case cannot cause the refusal
    // expected in the next.
    fs::remove_all(Local());
    fs::create_directories(Local());
    fs::remove_all(Card());
    fs::create_directories(Card());
    c.make(Local(), Card());
    SetTargetKind(c.kind);
    // The snapshots come after `make`, so the comparison below covers just what Add did.
    auto local_before = Tree(Local());
    auto card_before = Tree(Card());
    port_.keys.clear();
    port_.overwrites.clear();
    Select(local_, {c.selected});
    ops_->Add();
    EXPECT_EQ(port_.keys, Keys{c.key});
    // The refusal has to come before any overwrite question: the user is not asked to confirm
    // something that then cannot be done.
    EXPECT_TRUE(port_.overwrites.empty());
    EXPECT_EQ(Tree(Local()), local_before);
    EXPECT_EQ(Tree(Card()), card_before);
  }
}

// Eight characters is the longest name accepted here. Unlike the refused "ABCDEF_1", this one has
// a letter and no underscore in seventh place.
TEST_F(MaintenanceTest, AddAcceptsEightCharactersWithoutTheCameraPattern) {
  WriteLayout(Local(), "ABCDEFG1");
  Select(local_, {"ABCDEFG1.usd"});
  ops_->Add();
  EXPECT_EQ(port_.keys, Keys{});
  EXPECT_TRUE(fs::exists(Card() / "ABCDEFG1.usd"));
}

TEST_F(MaintenanceTest, CardCapacityCountsSetsAsEightAndIgnoresReplacements) {
  fs::create_directories(Card());
  // One-byte documents without relation folders are enough to fill the count. With 95 listed, the
  // set below would bring the total to 95 + 8 = 103, over the limit of 100, though it has a single
  // member.
  for (int i = 0; i < 95; ++i) std::ofstream(Card() / ("L" + std::to_string(i) + ".usd")) << "x";
  WriteCameraSet(Local(), "ABCDEF_1", {"ABCDEF01"});
  Select(local_, {"ABCDEF_1.usm"});
  ops_->Copy();
  EXPECT_EQ(port_.keys, Keys{"ERR_UDLLIT2_OVER_MAX_NUM"});
  // Five layouts fit (95 + 5); one of them replacing a listed one is not counted.
  for (const char* name : {"A1", "A2", "A3", "A4", "A5"}) WriteLayout(Local(), name);
  port_.keys.clear();
  Select(local_, {"A1.usd", "A2.usd", "A3.usd", "A4.usd", "A5.usd"});
  ops_->Copy();
  EXPECT_EQ(port_.keys, Keys{});
  EXPECT_EQ(port_.done.size(), 5u);
  // The card now holds 95 + 5 = 100 layouts, so a new name would be the 101st and is refused.
  WriteLayout(Local(), "A6");
  port_.keys.clear();
  Select(local_, {"A6.usd"});
  ops_->Copy();
  EXPECT_EQ(port_.keys, Keys{"ERR_UDLLIT2_OVER_MAX_NUM"});
  port_.keys.clear();
  // A1 is already on the full card. Copying it again replaces it and leaves the count at 100, so
  // the same card that refused A6 accepts this one.
  Select(local_, {"A1.usd"});
  ops_->Copy();
  EXPECT_EQ(port_.keys, Keys{});
}

TEST_F(MaintenanceTest, DscCardCapacityIsAHundredSetsAndAReplacementFits) {
  SetTargetKind(app::kTargetDsc);
  fs::create_directories(Card());
  // S0 to S98 and ABCDEF_1 make 100 sets, each counting as one here and not as eight. ABCDEF_2
  // would be the 101st, while ABCDEF_1 takes the place of its namesake.
  for (int i = 0; i < 99; ++i) std::ofstream(Card() / ("S" + std::to_string(i) + ".usm")) << "x";
  WriteCameraSet(Card(), "ABCDEF_1", {"ABCDEF01"});
  WriteCameraSet(Local(), "ABCDEF_1", {"ABCDEF01"});
  WriteCameraSet(Local(), "ABCDEF_2", {"ABCDEF02"});
  Select(local_, {"ABCDEF_2.usm"});
  ops_->Copy();
  EXPECT_EQ(port_.keys, Keys{"ERR_UDLLIT2_OVER_MAX_NUM2"});
  port_.keys.clear();
  Select(local_, {"ABCDEF_1.usm"});
  ops_->Copy();
  EXPECT_EQ(port_.keys, Keys{});
  EXPECT_EQ(port_.done, Keys{"ABCDEF_1.usm"});
}

TEST_F(MaintenanceTest, DscCardTakesCopiesOfCameraSetsOnly) {
  SetTargetKind(app::kTargetDsc);
  // Two members, so that the copy has to follow the set to both of its documents as well as to its
  // own relation folder.
  WriteCameraSet(Local(), "ABCDEF_1", {"ABCDEF01", "ABCDEF02"});
  Select(local_, {"ABCDEF_1.usm"});
  ops_->Copy();
  EXPECT_EQ(port_.keys, Keys{});
  auto card = Tree(Card());
  for (const char* path : {"ABCDEF_1.usm", "ABCDEF01.usd", "ABCDEF02.usd", "ABCDEF_1/ABCDEF_1.JPG"}) {
    EXPECT_EQ(card.count(path), 1u) << path;
  }
  EXPECT_TRUE(fs::exists(Local() / "ABCDEF_1.usm"));  // copied, not moved
}

TEST_F(MaintenanceTest, CancelSkipsOneItemAndTheThirdOfFiveStopsTheRest) {
  fs::create_directories(Card());
  for (const char* name : {"A1", "A2", "A3", "A4", "A5"}) WriteLayout(Local(), name);
  WriteLayout(Card(), "A1");
  std::ofstream(Local() / "A3/stray.txt") << "x";  // the third item fails its checks
  // A single answer is enough: A1 is the one name already on the card, so it is the one item that
  // raises the question. The refusal skips A1 and lets the run go on to A2.
  port_.overwrite_answers = {false};
  Select(local_, {"A1.usd", "A2.usd", "A3.usd", "A4.usd", "A5.usd"});
  ops_->Add();
  EXPECT_EQ(port_.skipped, Keys{"A1.usd"});
  EXPECT_EQ(port_.done, Keys{"A2.usd"});
  EXPECT_EQ(port_.keys, Keys{"ERR_UNKNOWN_FILE_IN_RELATION_FOLDER"});
  EXPECT_TRUE(fs::exists(Local() / "A1.usd"));
  EXPECT_FALSE(fs::exists(Local() / "A2.usd"));
  EXPECT_TRUE(fs::exists(Card() / "A2.usd"));
  // A4 and A5 would pass their checks, yet they stay as well: a failed item ends the run, whereas
  // a declined one does not.
  for (const char* name : {"A3.usd", "A4.usd", "A5.usd"}) {
    EXPECT_TRUE(fs::exists(Local() / name));
    EXPECT_FALSE(fs::exists(Card() / name));
  }
  // The two rows are the old A1, kept because its replacement was declined, and the newly moved
  // A2.
  EXPECT_EQ(target_.row_count(), 2);  // lists refilled after the stop
}

TEST_F(MaintenanceTest, AddReplacesTheTargetLayoutAfterConfirmation) {
  WriteLayout(Local(), "SPRING", 12);
  WriteLayout(Card(), "SPRING", 5);
  std::ofstream(Card() / "SPRING/OLD.JPG") << "o";  // an unknown file refuses the replacement
  Select(local_, {"SPRING.usd"});
  ops_->Add();
  EXPECT_EQ(port_.keys, Keys{"ERR_UNKNOWN_FILE_IN_RELATION_FOLDER"});
  fs::remove(Card() / "SPRING/OLD.JPG");
  port_.keys.clear();
  Select(local_, {"SPRING.usd"});
  ops_->Add();
  EXPECT_EQ(port_.keys, Keys{});
  // The overwrites are not cleared between the two passes, so a count of two shows that the first
  // Add had asked as well, and that the unknown file stopped it only after the confirmation.
  ASSERT_EQ(port_.overwrites.size(), 2u);
  EXPECT_EQ(port_.overwrites[1], Keys{"R:\\KDUDL\\SPRING.usd"});
  // Twelve bytes are the local picture; the one it replaced had five.
  EXPECT_EQ(Tree(Card())["SPRING/PIC.JPG"], std::string(12, 'p'));
  EXPECT_FALSE(fs::exists(Local() / "SPRING.usd"));
}

// The package is named SPRINGP but holds the layout SPRING, so the names found on the card show
// that they come from the layout inside and not from the package file.
TEST_F(MaintenanceTest, AddOfAPackageUnpacksIntoTheTarget) {
  WriteLayout(Local(), "SPRING");
  tsl::TSLPath layout, package;
  layout.Assign(local_dir_.system() + "\\SPRING.usd");
  package.Assign(local_dir_.system() + "\\SPRINGP.fdp");
  ASSERT_EQ(tsl::PackageTSL::PackLayouts(1, &layout, package), 0);
  // The loose originals go once they are packed, so what reaches the card can have come from the
  // package alone.
  fs::remove_all(Local() / "SPRING");
  fs::remove(Local() / "SPRING.usd");
  Select(local_, {"SPRINGP.fdp"});
  ops_->Add();
  EXPECT_EQ(port_.keys, Keys{});
  EXPECT_TRUE(fs::exists(Card() / "SPRING.usd"));
  EXPECT_TRUE(fs::exists(Card() / "SPRING/THUMB.JPG"));
  EXPECT_FALSE(fs::exists(Local() / "SPRINGP.fdp"));
  EXPECT_EQ(port_.tree.back(), "add R:\\KDUDL\\SPRING");
}

// A layout whose thumbnail is named after it, so that several pack together.
void WriteNamedLayout(const fs::path& dir, const std::string& base, const std::string& bytes) {
  // Creates `dir` too when it is absent. The streams below would not create it, and would fail
  // without a message.
  fs::create_directories(dir / base);
  std::ofstream(dir / (base + ".usd"), std::ios::binary)
      << "[HEADER]\r\nHdRevision=2.00\r\nHdTitle=" << base
      << "\r\nHdPhysicalPaperSize=4x6\r\nHdDirection=Vertical\r\nHdMargines=42,42,42,42\r\nHdThumbnail=.\\"
      << base << "\\" << base << ".JPG\r\n[PAGE]\r\n";
  std::ofstream(dir / base / (base + ".JPG"), std::ios::binary) << bytes;
}

// Only the first layout of a package is the one the user confirms replacing:
// the others must find their names free, and each counts on the card.
TEST_F(MaintenanceTest, ThePackagesFurtherLayoutsReplaceNothingAndEachCounts) {
  fs::path packed = Local() / "packed";
  WriteNamedLayout(packed, "FIRST", "new first");
  WriteNamedLayout(packed, "AUTUMN", "new autumn");
  tsl::TSLPath layouts[2], package;
  // The order in this array is the order in the package. AUTUMN goes second because a name clash
  // of a further layout, not of the first, is what is tested.
  layouts[0].Assign(local_dir_.system() + "\\packed\\FIRST.usd");
  layouts[1].Assign(local_dir_.system() + "\\packed\\AUTUMN.usd");
  package.Assign(local_dir_.system() + "\\TWO.fdp");
  ASSERT_EQ(tsl::PackageTSL::PackLayouts(2, layouts, package), 0);
  fs::remove_all(packed);
  WriteNamedLayout(Card(), "AUTUMN", "old autumn");
  auto before = Tree(Card());
  Select(local_, {"TWO.fdp"});
  ops_->Copy();
  EXPECT_EQ(port_.keys, Keys{"ERR_MOVE"});
  EXPECT_TRUE(port_.overwrites.empty());
  EXPECT_EQ(Tree(Card()), before);

  // With the clash gone, the number of layouts is the one obstacle left for the next copy.
  fs::remove_all(Card() / "AUTUMN");
  fs::remove(Card() / "AUTUMN.usd");
  for (int i = 0; i < 99; ++i) std::ofstream(Card() / ("L" + std::to_string(i) + ".usd")) << "x";
  port_.keys.clear();
  Select(local_, {"TWO.fdp"});
  ops_->Copy();
  EXPECT_EQ(port_.keys, Keys{"ERR_UDLLIT2_OVER_MAX_NUM"});  // 99 + 2 layouts

  for (int i = 0; i < 99; ++i) fs::remove(Card() / ("L" + std::to_string(i) + ".usd"));
  port_.keys.clear();
  port_.tree.clear();
  Select(local_, {"TWO.fdp"});
  ops_->Copy();
  EXPECT_EQ(port_.keys, Keys{});
  auto card = Tree(Card());
  EXPECT_EQ(card["FIRST/FIRST.JPG"], "new first");
  EXPECT_EQ(card["AUTUMN/AUTUMN.JPG"], "new autumn");
  // The notifications follow the package order, FIRST before AUTUMN, and not the alphabet. KDUDL
  // itself is not announced, as it already exists.
  EXPECT_EQ(port_.tree, (Keys{"add R:\\KDUDL\\FIRST", "add R:\\KDUDL\\AUTUMN"}));
}

// Moving a layout from a folder into that same folder would delete it as its
// own source: refused, whichever path names the folder.
TEST_F(MaintenanceTest, TheTargetFolderIsRefusedAsTheLocalFolderByAnyPath) {
  WriteLayout(Card(), "SPRING");
  std::string card_by_host_path;
  ASSERT_TRUE(platform::ToSystemPath(Card().string(), &card_by_host_path));
  // The local list gets a path converted from the card folder's host path instead of R:\KDUDL, so
  // a plain comparison of path texts is not enough to recognise the folder.
  local_.SetFolder(card_by_host_path);
  port_.selected_folder = card_by_host_path;
  auto before = Tree(Card());
  Select(local_, {"SPRING.usd"});
  ops_->Add();
  Select(target_, {"SPRING.usd"});
  ops_->Move();
  // The keys are not cleared in between: one refusal comes from Add and one from Move, as the loss
  // threatens in both directions.
  EXPECT_EQ(port_.keys, (Keys{"ERR_SELECT_SAME_FOLDER", "ERR_SELECT_SAME_FOLDER"}));
  EXPECT_TRUE(port_.overwrites.empty());
  EXPECT_EQ(Tree(Card()), before);
}

// A card too small for the new layout: the copy runs out of space while the
// old layout is still in place, and it stays there.
TEST_F(MaintenanceTest, DiskFullDuringAReplacementKeepsTheOldLayout) {
  testing_support::TempDir mount_parent;
  // The mount is made before the drive that points into it and, as locals are destroyed in
  // reverse, outlives it.
  testing_support::ScopedMount card(testing_support::ScopedMount::Kind::kTmpfs, mount_parent.host() / "card",
                                    1 << 20);
  if (!card.ok()) LAYOUTDESK_SKIP_WITHOUT_CAPABILITY(card.why_not());
  testing_support::ScopedDrive drive('S', mount_parent.host() / "card");
  app_.SetCardDrive("S:\\");
  SetTargetKind(app::kTargetMemoryCard);
  fs::path small_card = mount_parent.host() / "card/KDUDL";
  WriteLayout(small_card, "SPRING", 300 << 10);
  WriteLayout(Local(), "SPRING", 400 << 10);
  auto before = Tree(small_card);
  Select(local_, {"SPRING.usd"});
  ops_->Add();
  ASSERT_EQ(port_.keys.size(), 1u);
  EXPECT_TRUE(port_.keys[0] == "ERR_DISK_SIZE") << port_.keys[0];
  EXPECT_EQ(Tree(small_card), before);
  // Add deletes its source only after success, so the new 400 KiB picture must still be in the
  // local folder.
  EXPECT_EQ(Tree(Local())["SPRING/PIC.JPG"].size(), 400u << 10);

  // A layout plainly larger than the card is refused before its first file
  // is copied there.
  WriteLayout(Local(), "HUGE", 600 << 10);
  port_.keys.clear();
  // Reset so that a count of zero below proves that the refusal came before any progress was
  // reported, not partway through the copy.
  port_.progress_calls = 0;
  Select(local_, {"HUGE.usd"});
  ops_->Add();
  EXPECT_EQ(port_.keys, Keys{"ERR_DISK_SIZE"});
  EXPECT_EQ(port_.progress_calls, 0);
  EXPECT_EQ(Tree(small_card), before);
}

}  // namespace
}  // namespace maintenance_test

namespace maintenance_test {
namespace {

// Cards are FAT-family volumes behind FUSE drivers: the staging folder's
// lock, renames and flush must work there, and such a volume keeps no
// access rights, so a rename there asks no confirmation.
class CardVolumeTest : public MaintenanceTest,
                       public ::testing::WithParamInterface<testing_support::ScopedMount::Kind> {};

// The steps form one session on one card, each starting from what the last one left: copy,
// replace, rename, move back, delete. They cannot be reordered on their own.
TEST_P(CardVolumeTest, AddReplaceMoveBackAndRenameOnACard) {
  testing_support::TempDir mount_parent;
  fs::path root = mount_parent.host() / "card";
  testing_support::ScopedMount card(GetParam(), root, 16 << 20);
  if (!card.ok()) LAYOUTDESK_SKIP_WITHOUT_CAPABILITY(card.why_not());
  testing_support::ScopedDrive drive('S', root);
  app_.SetCardDrive("S:\\");
  SetTargetKind(app::kTargetMemoryCard);
  WriteLayout(Local(), "SPRING", 1000);
  Select(local_, {"SPRING.usd"});
  // Copy rather than Add, so the local layout stays and can be rewritten with 2000 bytes; the
  // changed size then shows which version the card holds.
  ops_->Copy();
  EXPECT_EQ(port_.keys, Keys{});
  EXPECT_EQ(Tree(root / "KDUDL")["SPRING/PIC.JPG"], std::string(1000, 'p'));
  // Replaced: the confirmed copy takes the place of the one on the card.
  WriteLayout(Local(), "SPRING", 2000);
  Select(local_, {"SPRING.usd"});
  ops_->Copy();
  EXPECT_EQ(port_.keys, Keys{});
  // One question for two copies: the first found the name free, the second did not.
  EXPECT_EQ(port_.overwrites.size(), 1u);
  EXPECT_EQ(Tree(root / "KDUDL")["SPRING/PIC.JPG"], std::string(2000, 'p'));
  // Renamed on the card without a question, then moved back.
  port_.rename_answer = false;
  // The new name the port hands over. As a rename question would be answered with no, the rename
  // can succeed only if none is asked.
  port_.names = {"SUMMER"};
  Select(target_, {"SPRING.usd"});
  ops_->ChangeName();
  EXPECT_EQ(port_.keys, Keys{});
  EXPECT_TRUE(fs::exists(root / "KDUDL/SUMMER/PIC.JPG"));
  Select(target_, {"SUMMER.usd"});
  ops_->Move();
  EXPECT_EQ(port_.keys, Keys{});
  EXPECT_TRUE(fs::exists(Local() / "SUMMER.fdp"));
  auto left = Tree(root / "KDUDL");
  // The message is evaluated only when the check fails, so begin() is not dereferenced on an empty
  // map.
  EXPECT_TRUE(left.empty()) << left.begin()->first;
  // A card has no trash: the delete is final, after the question that says
  // so, and frees the space even when the card is too full for a folder.
  WriteLayout(Local(), "AUTUMN");
  Select(local_, {"AUTUMN.usd"});
  ops_->Copy();
  // The filler lies in the card's root, outside KDUDL, so it stays out of the folder listing
  // checked after the delete.
  int filler = open((root / "FILLER.BIN").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(filler, 0);
  std::string block(64 << 10, 'f');
  // Writes blocks of one size until one fails or falls short, then halves the size, from 65536
  // bytes down to 1, so that no remainder smaller than a large block stays free.
  for (std::size_t size = block.size(); size > 0; size /= 2) {
    while (write(filler, block.data(), size) == static_cast<ssize_t>(size)) {
    }
  }
  close(filler);
  Select(target_, {"AUTUMN.usd"});
  port_.keys.clear();
  ops_->Delete();
  // The question is recorded in the same list as errors, so this single entry shows both that it
  // was asked and that the delete then raised no error.
  EXPECT_EQ(port_.keys, Keys{"MSG_DELETE_FOR_GOOD"});
  // (An empty staging folder may wait for the next command: fusefat removes
  // no folder from a full card.)
  for (const auto& [path, contents] : Tree(root / "KDUDL"))
    EXPECT_EQ(path.rfind("AUTUMN", 0), std::string::npos) << path;
  // rfind with position 0 tests for a prefix: it gives 0 just when the name starts with ".Trash",
  // so a name with a user number after it is caught too.
  for (const auto& entry : fs::directory_iterator(root)) {
    EXPECT_NE(entry.path().filename().string().rfind(".Trash", 0), 0u) << entry.path();
  }
}

INSTANTIATE_TEST_SUITE_P(Cards, CardVolumeTest,
                         ::testing::Values(testing_support::ScopedMount::Kind::kFatFuse,
                                           testing_support::ScopedMount::Kind::kExfatFuse),
                         [](const auto& info) {
                           // A kind other than kFatFuse is named "Exfat". A third kind in the list
                           // needs a name of its own, as GoogleTest requires the suffixes to be
                           // unique.
                           return info.param == testing_support::ScopedMount::Kind::kFatFuse ? "Fat" : "Exfat";
                         });

}  // namespace
}  // namespace maintenance_test
