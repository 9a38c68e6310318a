// SPDX-License-Identifier: Apache-2.0
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/ops/maintenance_fixture.h"
#include "tests/support/capability.h"
#include "tests/support/scoped_mount.h"

namespace maintenance_test {
namespace {

using Keys = std::vector<std::string>;

TEST_F(MaintenanceTest, MoveTakesACardLayoutBackAsOnePackage) {
  WriteLayout(Card(), "ABC");
  Select(target_, {"ABC.usd"});
  ops_->Move();
  EXPECT_EQ(port_.keys, Keys{});
  auto local = Tree(Local());
  // Tree lists folders as well as files, so one entry means that no unpacked folder or temporary
  // file was left beside the package.
  ASSERT_EQ(local.size(), 1u);
  EXPECT_EQ(local.count("ABC.fdp"), 1u);
  EXPECT_EQ(Tree(Card()), (std::map<std::string, std::string>{}));
  // A move back is reported as one prune of the card folder, not as a remove for the layout's own
  // folder.
  EXPECT_EQ(port_.tree, Keys{"prune R:\\KDUDL\\"});
  EXPECT_EQ(local_.row_count(), 1);
  EXPECT_EQ(target_.row_count(), 0);
  // The package holds the layout whole: adding it back restores it.
  port_.tree.clear();
  Select(local_, {"ABC.fdp"});
  ops_->Add();
  EXPECT_EQ(port_.keys, Keys{});
  EXPECT_EQ(Tree(Card())["ABC/THUMB.JPG"], std::string(10, 't'));
}

// A card layout names its pictures in its relation folder. One that named
// a local file by an absolute path packed that file on Move back, bringing
// a file from outside the layout into the package; a "..\\" reference was
// refused. Both are now.
TEST_F(MaintenanceTest, MoveBackRefusesPicturesOutsideTheRelationFolder) {
  testing_support::TempDir outside;
  outside.Write("OUT.JPG", "private");
  fs::create_directories(Card().parent_path() / "OTHER");
  std::ofstream(Card().parent_path() / "OTHER/OUT.JPG") << "other";
  for (const std::string& reference :
       {outside.system() + "\\OUT.JPG", std::string("..\\OTHER\\OUT.JPG"),
        std::string(".\\ABC\\..\\..\\OTHER\\OUT.JPG")}) {
    SCOPED_TRACE(reference);
    port_.keys.clear();
    WriteLayout(Card(), "ABC");
    std::ofstream(Card() / "ABC.usd", std::ios::app)
        << "DrawPicture(\"" << reference << "\",0,0,0,10,10,0,0,0)\r\n";
    Select(target_, {"ABC.usd"});
    ops_->Move();
    EXPECT_EQ(port_.keys, Keys{"ERR_INVALID_TSL_FILE"});
    EXPECT_FALSE(fs::exists(Local() / "ABC.fdp"));
    EXPECT_TRUE(fs::exists(Card() / "ABC.usd"));
  }
}

TEST_F(MaintenanceTest, CopyBackReplacesTheUnpackedLayoutOfTheSameName) {
  WriteLayout(Card(), "ABC", 7);
  WriteLayout(Local(), "ABC", 3);
  Select(target_, {"ABC.usd"});
  ops_->Copy();
  EXPECT_EQ(port_.keys, Keys{});
  ASSERT_EQ(port_.overwrites.size(), 1u);
  // The overwrite question names the unpacked document although the new file is a package: what
  // counts is the base name ABC, whatever the extension.
  EXPECT_EQ(port_.overwrites[0], Keys{local_dir_.system() + "\\ABC.usd"});
  EXPECT_EQ(Tree(Local()).size(), 1u);
  EXPECT_TRUE(fs::exists(Local() / "ABC.fdp"));
  EXPECT_TRUE(fs::exists(Card() / "ABC.usd"));  // a copy leaves the card alone
  // Of the replaced layout only its relation folder was a tree node. The package is a plain file,
  // so no add follows.
  EXPECT_EQ(port_.tree, Keys{"remove " + local_dir_.system() + "\\ABC"});
  // Copied again: now the package is what gets replaced.
  Select(target_, {"ABC.usd"});
  ops_->Copy();
  ASSERT_EQ(port_.overwrites.size(), 2u);
  // The port's overwrites were not cleared, so the second question is at index 1.
  EXPECT_EQ(port_.overwrites[1], Keys{local_dir_.system() + "\\ABC.fdp"});
}

TEST_F(MaintenanceTest, CopyBackRefusals) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& local, const fs::path& card)> make;
    std::string selected;
    std::string key;
  };
  const Case cases[] = {
      {"a set member of the same name in the selected folder",
       [](auto& l, auto& c) {
         // The layout shares its name with a member of the local set, and replacing that member
         // would take it out of the set.
         WriteLayout(c, "ABCDEF01");
         WriteCameraSet(l, "ABCDEF_1", {"ABCDEF01"});
       },
       "ABCDEF01.usd", "ERR_MOVE"},
      {"package name taken by a folder",
       [](auto& l, auto& c) {
         WriteLayout(c, "ABC");
         fs::create_directories(l / "ABC.fdp");
       },
       "ABC.usd", "ERR_MOVE"},
      {"a related file name too long to pack",
       [](auto&, auto& c) {
         WriteLayout(c, "ABC");
         std::ofstream(c / "ABC.usd", std::ios::app)
             << "DrawPicture(\".\\ABC\\THIRTEENCHARS.JPG\",0,0,0,100,100,0,0,0)\r\n";
         // The picture exists, so the refusal can come only from its name, which has 17 characters
         // with the extension.
         std::ofstream(c / "ABC/THIRTEENCHARS.JPG") << "x";
       },
       "ABC.usd", "ERR_INVALID_TSL_FILE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases run in one fixture, so both folders are emptied first; otherwise files of an
    // earlier case could cause the refusal.
    fs::remove_all(Local());
    fs::create_directories(Local());
    fs::remove_all(Card());
    fs::create_directories(Card());
    c.make(Local(), Card());
    // Snapshots are taken after the case has written its files and before the copy, so any
    // difference later is the copy's doing.
    auto local_before = Tree(Local());
    auto card_before = Tree(Card());
    port_.keys.clear();
    Select(target_, {c.selected});
    ops_->Copy();
    EXPECT_EQ(port_.keys, Keys{c.key});
    EXPECT_EQ(Tree(Local()), local_before);
    EXPECT_EQ(Tree(Card()), card_before);
  }
}

TEST_F(MaintenanceTest, ACameraSetNamedByALinkFileIsCopiedButNeverMoved) {
  SetTargetKind(app::kTargetDsc);
  WriteCameraSet(Card(), "ABCDEF_1", {"ABCDEF01"});
  fs::create_directories(card_dir_.host() / "DCIM/100CAM");
  std::ofstream(card_dir_.host() / "DCIM/100CAM/A.ust") << "[HEADER]\r\nHdusm=ABCDEF_1.usm\r\n";
  Select(target_, {"ABCDEF_1.usm"});
  // Moving would leave the link file naming a set that is gone from the card. The copy further
  // down keeps the set in place, so it is allowed.
  ops_->Move();
  EXPECT_EQ(port_.keys, Keys{"ERR_RELATION_UST_FILE"});
  EXPECT_FALSE(fs::exists(Local() / "ABCDEF_1.fdp"));
  port_.keys.clear();
  Select(target_, {"ABCDEF_1.usm"});
  ops_->Copy();
  EXPECT_EQ(port_.keys, Keys{});
  EXPECT_TRUE(fs::exists(Local() / "ABCDEF_1.fdp"));
  EXPECT_TRUE(fs::exists(Card() / "ABCDEF_1.usm"));
}

// The selected folder is a small volume: the package of the card layout does
// not fit beside the package it replaces. Both stay as they were.
TEST_F(MaintenanceTest, DiskFullDuringAMoveBackLosesNothing) {
  testing_support::TempDir mount_parent;
  fs::path small = mount_parent.host() / "small";
  testing_support::ScopedMount volume(testing_support::ScopedMount::Kind::kTmpfs, small, 1 << 20);
  if (!volume.ok()) LAYOUTDESK_SKIP_WITHOUT_CAPABILITY(volume.why_not());
  std::string folder;
  ASSERT_TRUE(platform::ToSystemPath(small.string(), &folder));
  local_.SetFolder(folder);
  port_.selected_folder = folder;
  std::ofstream(small / "ABC.fdp", std::ios::binary) << std::string(600 << 10, 'o');
  WriteLayout(Card(), "ABC", 300 << 10);
  auto card_before = Tree(Card());
  Select(target_, {"ABC.usd"});
  ops_->Move();
  ASSERT_EQ(port_.keys.size(), 1u);
  EXPECT_TRUE(port_.keys[0] == "ERR_DISK_SIZE" || port_.keys[0] == "ERR_COPY_FAILED") << port_.keys[0];
  EXPECT_EQ(Tree(Card()), card_before);
  auto local = Tree(small);
  ASSERT_EQ(local.size(), 1u);
  EXPECT_EQ(local["ABC.fdp"], std::string(600 << 10, 'o'));

  // A layout plainly larger than the volume is refused before its package
  // is begun there.
  WriteLayout(Card(), "HUGE", 600 << 10);
  port_.keys.clear();
  port_.progress_calls = 0;
  Select(target_, {"HUGE.usd"});
  ops_->Move();
  EXPECT_EQ(port_.keys, std::vector<std::string>{"ERR_DISK_SIZE"});
  EXPECT_EQ(port_.progress_calls, 0);
  EXPECT_EQ(Tree(small), local);
}

// Sets or clears the immutable flag of `file`, which no process may then
// delete; false where the file system or the process cannot.
bool SetImmutable(const fs::path& file, bool on) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  // The flags are read first and only one bit is changed, so the file's other attributes survive.
  flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
  // Nothing is written when the read failed, since flags would then not hold the file's real
  // attributes.
  done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  ::close(fd);
  return done;
}

TEST_F(MaintenanceTest, AMoveWhoseSourceCannotGoIsNotReportedMoved) {
  WriteLayout(Card(), "ABC");
  WriteLayout(Card(), "DEF");
  // Setting and clearing the flag once proves that both work here and leaves the file deletable
  // for the start of the move.
  if (!SetImmutable(Card() / "ABC.usd", true) || !SetImmutable(Card() / "ABC.usd", false)) {
    LAYOUTDESK_SKIP_WITHOUT_CAPABILITY("no immutable flag here (needs root on ext4, tmpfs or the like)");
  }
  // Clears the flag when the test's scope ends, before the fixture is destroyed; an immutable file
  // could not be deleted with its folder.
  struct Mutable {
    fs::path file;
    ~Mutable() { SetImmutable(file, false); }
  } restore{Card() / "ABC.usd"};
  // Once its package is being made the source becomes undeletable, so the
  // move can fail only after the copy is in place.
  port_.on_progress = [&](const ops::Progress& progress) {
    if (progress.item == 1) SetImmutable(restore.file, true);
  };
  Select(target_, {"ABC.usd", "DEF.usd"});
  ops_->Move();
  // ABC ends up on both sides and is missing from the done list, while the failure does not keep
  // DEF from being moved.
  EXPECT_EQ(port_.keys, Keys{"ERR_COPY_FAILED"});
  EXPECT_EQ(port_.done, Keys{"DEF.usd"});
  EXPECT_TRUE(fs::exists(Local() / "ABC.fdp"));
  EXPECT_TRUE(fs::exists(Local() / "DEF.fdp"));
  EXPECT_TRUE(fs::exists(Card() / "ABC.usd"));
  EXPECT_FALSE(fs::exists(Card() / "DEF.usd"));
}

// A picture that cannot be deleted from the card once the layout's package
// is in place: the move used to report the layout moved, with part of its
// folder left on the card. It is told now, naming the file that stayed.
TEST_F(MaintenanceTest, AMoveThatLeavesFilesBehindSaysWhichAndFails) {
  WriteLayout(Card(), "ABC");
  fs::path stuck = Card() / "ABC/PIC.JPG";
  if (!SetImmutable(stuck, true) || !SetImmutable(stuck, false)) {
    LAYOUTDESK_SKIP_WITHOUT_CAPABILITY(
        "no immutable flag here (needs root on ext4, tmpfs or the like)");
  }
  struct Mutable {
    fs::path file;
    ~Mutable() { SetImmutable(file, false); }
  } restore{stuck};
  port_.on_progress = [&](const ops::Progress&) { SetImmutable(stuck, true); };
  Select(target_, {"ABC.usd"});
  ops_->Move();
  EXPECT_EQ(port_.keys, Keys{"ERR_MOVE_FILES_LEFT"});
  ASSERT_EQ(presenter_.texts.size(), 1u);
  EXPECT_NE(presenter_.texts[0].find("R:\\KDUDL\\ABC\\PIC.JPG"), std::string::npos)
      << presenter_.texts[0];
  EXPECT_EQ(port_.done, Keys{});
  EXPECT_TRUE(fs::exists(Local() / "ABC.fdp"));
  EXPECT_TRUE(fs::exists(stuck));
}

TEST_F(MaintenanceTest, FocusDeselectsTheOtherListAndDrivesTheButtons) {
  WriteLayout(Local(), "A1");
  WriteLayout(Card(), "B1");
  Select(local_, {"A1.usd"});
  target_.SetSelected(0, true);
  ops_->SetFocus(ops::FocusedList::kLocal);
  EXPECT_TRUE(target_.SelectedRows().empty());
  ops::ButtonState state = ops_->UpdateButtons();
  EXPECT_TRUE(state.add && state.copy && state.remove && state.rename && !state.move);
  // Without a file system folder selected there is nowhere to bring layouts back to, so move and
  // copy go off, while remove and rename, which act on the card, stay on.
  port_.file_system_selection = false;
  ops_->SetFocus(ops::FocusedList::kTarget);
  EXPECT_TRUE(local_.SelectedRows().empty());
  // The row must be selected anew, because giving the local list the focus had cleared it.
  target_.SetSelected(0, true);
  state = ops_->UpdateButtons();
  EXPECT_TRUE(!state.move && !state.copy && state.remove && state.rename && !state.add);
}

}  // namespace
}  // namespace maintenance_test
