// SPDX-License-Identifier: Apache-2.0
#include "ops/file_helpers.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/as_user.h"
#include "tests/support/capability.h"
#include "tests/support/counting_pump.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scoped_mount.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace ops;
using testing_support::CountingPump;
using testing_support::ScopedEnv;
using testing_support::ScopedMount;
using testing_support::TempDir;

// Runs the path, folder, copy, delete, access, write and recycle helpers against real files. Tests
// build a temporary tree through its host path, call a helper with the matching backslash path,
// then look at the host side again for contents, modes and leftovers. Tests that need a small or
// rights-less volume, or another user, skip when the machine does not allow it. Where repaint
// pumps matter, a pump object on the stack either counts the runs a helper makes during its walk
// or uses the first run to change the tree under it.
constexpr std::uint32_t kLayoutAccessMask = 0x0013019F;

// Keeps the permission, set-id and sticky bits. A path that stat cannot reach gives 0, so a check
// that some bits are absent also passes for a missing path and needs a neighbouring check that it
// exists. Links are followed, so the mode is that of the target.
mode_t ModeOf(const fs::path& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Needed for paths on a mounted card, while the temporary folder supplies its own system path.
// "/tmp/x/card" becomes "C:\tmp\x\card"; the host path must be absolute, or no backslash would
// follow the drive.
std::string System(const fs::path& host) {
  std::string path = "C:";
  for (char c : host.string()) path += (c == '/') ? '\\' : c;
  return path;
}

TEST(FileHelpersTest, PathTests) {
  TempDir temp;
  temp.Write("A.usd", "a");
  EXPECT_TRUE(IsFile(temp.system() + "\\A.usd"));
  EXPECT_TRUE(IsFile(temp.system() + "\\a.USD"));  // names compare without case
  EXPECT_FALSE(IsFolder(temp.system() + "\\A.usd"));
  EXPECT_TRUE(IsFolder(temp.system()));
  EXPECT_FALSE(IsFile(temp.system()));
  EXPECT_TRUE(PathExists(temp.system()));
  EXPECT_FALSE(PathExists(temp.system() + "\\B.usd"));
  EXPECT_FALSE(IsFile(temp.system() + "\\B.usd"));
}

TEST(FileHelpersTest, TempFolderFollowsTmpdirAndEndsInBackslash) {
  TempDir temp;
  std::string folder;
  {
    // The helper has to run while the override is in force; only the string leaves the block.
    ScopedEnv tmpdir("TMPDIR", temp.host().string());
    folder = SystemTempFolder();
  }
  EXPECT_EQ(folder, temp.system() + "\\");
}

TEST(FileHelpersTest, CreateFolderPathMakesMissingFoldersSharedOnlyWhenAsked) {
  TempDir temp;
  fs::create_directory(temp.host() / "A");
  // The temporary folder keeps rights, so shared folders are made open to
  // everyone.
  ASSERT_TRUE(CreateFolderPath(temp.system() + "\\A\\B\\C", /*shared=*/true).ok());
  // 01777 is full access for everyone plus the sticky bit, which keeps users from removing each
  // other's entries. Comparing the whole mode also shows that the umask took nothing away.
  EXPECT_EQ(ModeOf(temp.host() / "A" / "B"), 01777u);
  EXPECT_EQ(ModeOf(temp.host() / "A" / "B" / "C"), 01777u);
  // `A` was made without the sticky bit, so finding it here would mean the call had changed a
  // folder it merely passed through.
  EXPECT_EQ(ModeOf(temp.host() / "A") & S_ISVTX, 0u) << "an existing folder keeps its rights";
  EXPECT_TRUE(CreateFolderPath(temp.system() + "\\A\\B\\C", true).ok());  // already there

  // Two missing levels and a trailing backslash in one call: the empty part after the last
  // backslash must not count as a folder name or an error.
  ASSERT_TRUE(CreateFolderPath(temp.system() + "\\P\\Q\\", /*shared=*/false).ok());
  EXPECT_TRUE(fs::is_directory(temp.host() / "P" / "Q"));
  EXPECT_EQ(ModeOf(temp.host() / "P" / "Q") & (S_ISVTX | S_IWOTH), 0u);

  // `F` is a regular file, so nothing can be created below it and the call has to report that.
  temp.Write("F", "file in the way");
  EXPECT_FALSE(CreateFolderPath(temp.system() + "\\F\\G", false).ok());
}

TEST(FileHelpersTest, SharedFolderOnFatCardIsPlain) {
  TempDir temp;
  ScopedMount card(ScopedMount::Kind::kFatFuse, temp.host() / "card", 8 << 20);
  if (!card.ok()) LAYOUTDESK_SKIP_WITHOUT_CAPABILITY(card.why_not());
  std::string root = System(temp.host() / "card");
  EXPECT_FALSE(IsNtfsVolume(root));
  EXPECT_TRUE(IsNtfsVolume(temp.system()));
  // A bare drive without a backslash answers false, although a folder on the same drive answers
  // true just above.
  EXPECT_FALSE(IsNtfsVolume("C:"));
  ASSERT_TRUE(CreateFolderPath(root + "\\KDUDL\\SUB", /*shared=*/true).ok());
  EXPECT_TRUE(fs::is_directory(temp.host() / "card" / "KDUDL" / "SUB"));
  // No rights are kept there, so every check passes, even for missing files.
  EXPECT_TRUE(HasAccess(root + "\\KDUDL\\missing.usd", kLayoutAccessMask));
  EXPECT_TRUE(HasTreeAccess(root + "\\KDUDL", kLayoutAccessMask));
}

TEST(FileHelpersTest, CopyFolderTreeCopiesEverythingAndListsIt) {
  TempDir temp;
  temp.Write("src/a.jpg", "a");
  temp.Write("src/sub/b.wav", "bb");
  temp.Write("src/sub/deeper/c.jpg", "ccc");
  // Made read-only so that the copy would inherit the attribute; the clear flag passed below must
  // give the owner's write bit back.
  chmod((temp.host() / "src" / "a.jpg").c_str(), 0444);
  CountingPump pump;
  std::vector<std::string> copied;
  ASSERT_TRUE(CopyFolderTree(temp.system() + "\\src", temp.system() + "\\dst", true, &copied).ok());
  EXPECT_EQ(temp.Read("dst/a.jpg"), "a");
  EXPECT_EQ(temp.Read("dst/sub/b.wav"), "bb");
  EXPECT_EQ(temp.Read("dst/sub/deeper/c.jpg"), "ccc");
  EXPECT_NE(ModeOf(temp.host() / "dst" / "a.jpg") & S_IWUSR, 0u) << "read-only not cleared";
  // Lists destination paths of files only, in the order of the walk; the folders `sub` and
  // `deeper` do not appear.
  EXPECT_EQ(copied, (std::vector<std::string>{temp.system() + "\\dst\\a.jpg",
                                              temp.system() + "\\dst\\sub\\b.wav",
                                              temp.system() + "\\dst\\sub\\deeper\\c.jpg"}));
  // Three files plus the subfolders `sub` and `deeper` make 5; the top folder adds no run of its
  // own.
  EXPECT_EQ(pump.runs(), 5);  // after each file and each folder

  // Copying again overwrites; without the clear flag read-only stays.
  chmod((temp.host() / "src" / "a.jpg").c_str(), 0644);
  temp.Write("src/a.jpg", "A");
  chmod((temp.host() / "src" / "a.jpg").c_str(), 0444);
  // The old copy is made writable first, so a missing write bit afterwards can only have come from
  // the source. This call also leaves out the list, which is optional.
  chmod((temp.host() / "dst" / "a.jpg").c_str(), 0644);
  ASSERT_TRUE(CopyFolderTree(temp.system() + "\\src", temp.system() + "\\dst", false).ok());
  EXPECT_EQ(temp.Read("dst/a.jpg"), "A");
  EXPECT_EQ(ModeOf(temp.host() / "dst" / "a.jpg") & S_IWUSR, 0u);
}

// The folder names 1, 2 and 3 make the walk order visible: 1 is copied and stays, the pipe in 2
// fails, and 3 must not even be created at the destination.
TEST(FileHelpersTest, CopyFolderTreeStopsAtTheFirstFailingFolder) {
  TempDir temp;
  temp.Write("src/1/a.jpg", "a");
  fs::create_directories(temp.host() / "src" / "2");
  ASSERT_EQ(mkfifo((temp.host() / "src" / "2" / "pipe").c_str(), 0644), 0);  // cannot be copied
  temp.Write("src/3/c.jpg", "c");
  EXPECT_FALSE(CopyFolderTree(temp.system() + "\\src", temp.system() + "\\dst", true).ok());
  EXPECT_TRUE(fs::exists(temp.host() / "dst" / "1" / "a.jpg"));
  EXPECT_FALSE(fs::exists(temp.host() / "dst" / "3"));
  // A missing source has to be noticed before the destination is made, so no empty `dst2` may
  // remain.
  EXPECT_FALSE(CopyFolderTree(temp.system() + "\\missing", temp.system() + "\\dst2", true).ok());
  EXPECT_FALSE(fs::exists(temp.host() / "dst2"));
}

TEST(FileHelpersTest, CopyFolderTreeReportsFullDiskAndKeepsWhatWasCopied) {
  TempDir temp;
  // 96 KiB take two pictures of 40 KiB; the third would need 120 KiB in all and runs out of space
  // partway.
  ScopedMount card(ScopedMount::Kind::kTmpfs, temp.host() / "card", 96 * 1024);
  if (!card.ok()) LAYOUTDESK_SKIP_WITHOUT_CAPABILITY(card.why_not());
  std::string block(40 * 1024, 'x');
  temp.Write("src/1.jpg", block);
  temp.Write("src/2.jpg", block);
  temp.Write("src/3.jpg", block);
  std::vector<std::string> copied;
  std::string destination = System(temp.host() / "card" / "KDUDL");
  EXPECT_TRUE(CopyFolderTree(temp.system() + "\\src", destination, true, &copied).IsNoSpace());
  // Only finished files are listed. The folder must hold the same two, so the piece of 3.jpg that
  // did fit has been removed again.
  ASSERT_EQ(copied.size(), 2u);
  EXPECT_EQ(std::distance(fs::directory_iterator(temp.host() / "card" / "KDUDL"), fs::directory_iterator()), 2)
      << "a partial copy was left behind";
  std::optional<std::uint64_t> free_bytes = FreeBytes(destination + "\\new\\x.jpg");  // judged by KDUDL
  ASSERT_TRUE(free_bytes.has_value());
  // After 80 of 96 KiB at most 16 KiB are free, less than one 40 KiB picture. A figure taken from
  // the temporary folder's own volume would normally be far larger.
  EXPECT_LT(*free_bytes, block.size());
}

// Unknown is not full: a path the host cannot answer for has no amount, where
// it used to read as 0 bytes free and refuse every transfer.
TEST(FileHelpersTest, FreeBytesTellsUnknownFromFull) {
  TempDir temp;
  // value_or(0) makes an unknown amount fail here as well, so this line proves that a real figure
  // came back.
  EXPECT_GT(FreeBytes(temp.system()).value_or(0), 0u);
  EXPECT_EQ(FreeBytes("\\\\server\\share\\x.usd"), std::nullopt);
  EXPECT_EQ(FreeBytes("relative\\x.usd"), std::nullopt);
}

// The copy of a read-only folder must be read-only too; on a card whose
// driver keeps no such attribute the copy is reported as failed, not done.
TEST(FileHelpersTest, CopyFolderTreeReportsAReadOnlyAttributeItCouldNotSet) {
  TempDir temp;
  ScopedMount card(ScopedMount::Kind::kFatFuse, temp.host() / "card", 4 << 20);
  if (!card.ok()) LAYOUTDESK_SKIP_WITHOUT_CAPABILITY(card.why_not());
  temp.Write("src/a.jpg", "a");
  // Set only after a.jpg is written, because an ordinary user cannot add files to a 0555 folder.
  // The last line of the test restores write access so that the temporary folder can be cleaned
  // up.
  chmod((temp.host() / "src").c_str(), 0555);
  EXPECT_FALSE(
      CopyFolderTree(temp.system() + "\\src", System(temp.host() / "card" / "KDUDL"), false).ok());
  // With the clear flag there is no read-only attribute to set, so the same source succeeds on the
  // same card. A fresh destination keeps leftovers of the failed copy out of the result.
  EXPECT_TRUE(
      CopyFolderTree(temp.system() + "\\src", System(temp.host() / "card" / "KDUDL2"), true).ok());
  chmod((temp.host() / "src").c_str(), 0755);
}

// A move deletes its sources on a thread of its own while the next item
// copies: the helpers there must not paint the windows, which belong to the
// thread that installed the pump.
TEST(FileHelpersTest, HelpersOnAnotherThreadRunNoRepaintPump) {
  TempDir temp;
  temp.Write("A/x.jpg", "x");
  temp.Write("A/y.jpg", "y");
  CountingPump pump;
  // Joined at once, so the deletion is complete and the count final before this thread reads them.
  std::thread([&] { EXPECT_TRUE(DeletePath(temp.system() + "\\A").ok()); }).join();
  EXPECT_EQ(pump.runs(), 0);
  EXPECT_FALSE(fs::exists(temp.host() / "A"));
  // The counterpart on the installing thread: the same kind of deletion does run the pump, so the
  // 0 above is not due to a pump that was not installed.
  temp.Write("B/x.jpg", "x");
  EXPECT_TRUE(DeletePath(temp.system() + "\\B").ok());
  EXPECT_EQ(pump.runs(), 1);  // after the file, on this thread
}

TEST(FileHelpersTest, DeletePathRemovesTreesButNeverFollowsLinks) {
  TempDir temp;
  // Lies outside `A` and is reached from there only through links. The read-only mode is there to
  // be compared later: a helper that cleared it through a link would alter this file.
  fs::path precious = temp.Write("keep/precious.jpg", "p");
  chmod(precious.c_str(), 0444);
  temp.Write("A/thumb.jpg", "t");
  temp.Write("A/sub/ro.jpg", "r");
  chmod((temp.host() / "A" / "sub" / "ro.jpg").c_str(), 0444);
  fs::create_directory_symlink(temp.host() / "keep", temp.host() / "A" / "link");
  fs::create_symlink(precious, temp.host() / "file-link");
  CountingPump pump;
  std::vector<std::string> deleted;
  EXPECT_TRUE(DeletePath(temp.system() + "\\A", &deleted).ok());
  EXPECT_FALSE(fs::exists(temp.host() / "A"));
  EXPECT_EQ(temp.Read("keep/precious.jpg"), "p");
  // The link is listed as an entry of its own and nothing below it appears. ro.jpg shows that a
  // read-only file is removed too; the folder `sub` is not listed.
  EXPECT_EQ(deleted, (std::vector<std::string>{temp.system() + "\\A\\link",
                                               temp.system() + "\\A\\sub\\ro.jpg",
                                               temp.system() + "\\A\\thumb.jpg"}));
  // Three listed entries plus the folder `sub` make 4; `A` itself adds none.
  EXPECT_EQ(pump.runs(), 4);
  EXPECT_TRUE(DeletePath(temp.system() + "\\file-link", &deleted).ok());
  // is_symlink looks at the link itself, whereas exists would answer for the target, which has to
  // remain.
  EXPECT_FALSE(fs::is_symlink(temp.host() / "file-link"));
  EXPECT_EQ(ModeOf(precious), 0444u) << "the link's target was changed";

  fs::path file = temp.Write("B.usd", "b");
  chmod(file.c_str(), 0444);
  EXPECT_TRUE(DeletePath(temp.system() + "\\B.usd", &deleted).ok());
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(deleted.back(), temp.system() + "\\B.usd");
  // Deleting what is not there counts as success, since the wanted state is already reached.
  EXPECT_TRUE(DeletePath(temp.system() + "\\never-there", &deleted).ok());
}

TEST(FileHelpersTest, DeleteFolderTreeGoesOnPastFailures) {
  TempDir temp;
  temp.Write("A/1.jpg", "1");
  fs::create_directories(temp.host() / "A" / "busy");
  // A mount point cannot be removed while it is mounted, not even by root, which gives a
  // dependable failure in the middle of the tree.
  ScopedMount busy(ScopedMount::Kind::kTmpfs, temp.host() / "A" / "busy", 64 * 1024);
  if (!busy.ok()) LAYOUTDESK_SKIP_WITHOUT_CAPABILITY(busy.why_not());
  // `z.jpg` sorts after `busy`, so its removal shows that the walk went on after the failure. With
  // 1.jpg it makes the two entries expected in the list.
  temp.Write("A/z.jpg", "z");
  std::vector<std::string> deleted;
  EXPECT_FALSE(DeleteFolderTree(temp.system() + "\\A", &deleted).ok());
  EXPECT_FALSE(fs::exists(temp.host() / "A" / "z.jpg")) << "stopped at the mount point";
  EXPECT_EQ(deleted.size(), 2u);
}

// Swaps the folder `folder` for a link to `elsewhere` the first time a
// helper runs the repaint pump, between two files of a walk, as another
// user of a folder that everyone may write to could.
class SwappingPump : public app::RepaintPump {
 public:
  // Installs itself and remembers the pump it replaces; the destructor puts that one back, so
  // pumps have to end in the reverse order of their creation.
  SwappingPump(fs::path folder, fs::path elsewhere)
      : folder_(std::move(folder)),
        elsewhere_(std::move(elsewhere)),
        previous_(app::SetRepaintPump(this)) {}
  ~SwappingPump() override { app::SetRepaintPump(previous_); }

  // Acts once: a second run would try to rename the link it had just made. The real folder lives
  // on as "<folder>.moved", so a helper that keeps the folder open still finds its files there,
  // while one that goes by path again lands in `elsewhere_`.
  void PumpRepaints() override {
    if (swapped_) return;
    swapped_ = true;
    fs::rename(folder_, fs::path(folder_.string() + ".moved"));
    fs::create_directory_symlink(elsewhere_, folder_);
  }

 private:
  fs::path folder_, elsewhere_;
  app::RepaintPump* previous_;
  bool swapped_ = false;
};

// A folder of three pictures, and a private folder of another user holding
// files of the same names.
struct SwapFixture {
  // Both folders get the same three names, so a walk that went through the link would find every
  // file it expects. The text alone tells them apart: "mine" inside, "private" outside.
  SwapFixture() {
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
      temp.Write(std::string("src/") + name, "mine");
      chmod(outside.Write(name, "private").c_str(), 0600);
    }
  }
  // Maps file names to contents, so a single comparison notices a file that was deleted, added or
  // overwritten.
  std::map<std::string, std::string> Outside() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(outside.host())) {
      files[entry.path().filename().string()] = outside.Read(entry.path().filename().string());
    }
    return files;
  }
  TempDir temp, outside;
};

const std::map<std::string, std::string> kOutside{
    {"a.jpg", "private"}, {"b.jpg", "private"}, {"c.jpg", "private"}};

TEST(FileHelpersTest, CopyFolderTreeNeverFollowsAFolderSwappedForALinkMidCopy) {
  SwapFixture fixture;
  SwappingPump swap(fixture.temp.host() / "src", fixture.outside.host());
  // The status is left open: what counts is which bytes arrived, not whether the copy carried on
  // in the opened folder or gave up.
  CopyFolderTree(fixture.temp.system() + "\\src", fixture.temp.system() + "\\dst", true)
      .IgnoreError();
  for (const auto& entry : fs::directory_iterator(fixture.temp.host() / "dst")) {
    EXPECT_EQ(fixture.temp.Read("dst/" + entry.path().filename().string()), "mine") << entry.path();
  }
  EXPECT_EQ(fixture.Outside(), kOutside);
}

TEST(FileHelpersTest, DeleteFolderTreeNeverFollowsAFolderSwappedForALinkMidDeletion) {
  SwapFixture fixture;
  SwappingPump swap(fixture.temp.host() / "src", fixture.outside.host());
  // The pump swaps the folder after the first file. The rest must be deleted from the folder
  // already open, now `src.moved`, and the final removal by name meets the link and fails.
  EXPECT_FALSE(DeleteFolderTree(fixture.temp.system() + "\\src").ok())
      << "a link stands where the folder was";
  EXPECT_EQ(fixture.Outside(), kOutside);
  EXPECT_TRUE(fs::is_empty(fixture.temp.host() / "src.moved")) << "the folder opened was emptied";
}

// A tree's links are copied only as files inside the folder that holds the
// tree; a link to a private file elsewhere used to arrive as an ordinary
// copy, readable by everyone.
TEST(FileHelpersTest, CopyFolderTreeCopiesOnlyLinksThatStayInItsFolder) {
  TempDir temp, outside;
  fs::path secret = outside.Write("secret.jpg", "private");
  chmod(secret.c_str(), 0600);
  temp.Write("shared.jpg", "shared");
  struct Case {
    const char* name;
    fs::path target;
    bool copied;
  };
  // Targets resolve from the folder holding the link. "../shared.jpg" leads to a file next to the
  // tree and is copied. The absolute and the climbing path reach the same outside file by two
  // spellings. ".." stays within bounds but is a folder, not a file. The climbing path is computed
  // from `x`, which lies at the same depth as the case folders, so it fits them.
  const Case cases[] = {
      {"beside", "../shared.jpg", true},
      {"absolute", secret, false},
      {"climbing", fs::relative(secret, temp.host() / "x"), false},
      {"folder", "..", false},
  };
  for (const Case& c : cases) {
    fs::create_directories(temp.host() / c.name);
    fs::create_symlink(c.target, temp.host() / c.name / "PIC.JPG");
    platform::Status result =
        CopyFolderTree(temp.system() + "\\" + c.name, temp.system() + "\\copy-" + c.name, true);
    // Status and result must agree: a link left out makes the whole copy report failure instead of
    // being dropped silently.
    EXPECT_EQ(result.ok(), c.copied) << c.name;
    fs::path copy = temp.host() / (std::string("copy-") + c.name) / "PIC.JPG";
    EXPECT_EQ(fs::exists(copy), c.copied) << c.name;
    if (c.copied) {
      EXPECT_EQ(temp.Read(std::string("copy-") + c.name + "/PIC.JPG"), "shared");
    }
  }
  // The tree itself a link: refused, whatever it leads to.
  fs::create_directory_symlink(outside.host(), temp.host() / "linked");
  EXPECT_FALSE(
      CopyFolderTree(temp.system() + "\\linked", temp.system() + "\\copy-linked", true).ok());
  EXPECT_FALSE(fs::exists(temp.host() / "copy-linked" / "secret.jpg"));
}

// cp keeps a private file private; the copies here used to get the
// permissions of any new file (0644 under the usual umask).
TEST(FileHelpersTest, CopiesAreNeverMoreReadableThanTheirSources) {
  TempDir temp;
  // 0400 is the read-only case: with the clear flag its copy gains the owner's write bit, but
  // nothing for group or others.
  const mode_t modes[] = {0600, 0640, 0400};
  for (mode_t mode : modes) {
    // std::to_string writes the mode in decimal, so 0600 becomes 384.jpg; the check below builds
    // the name the same way.
    fs::path source = temp.Write("src/" + std::to_string(mode) + ".jpg", "x");
    chmod(source.c_str(), mode);
  }
  chmod((temp.host() / "src").c_str(), 0700);
  ASSERT_TRUE(
      CopyFolderTree(temp.system() + "\\src", temp.system() + "\\dst", /*clear_read_only=*/true)
          .ok());
  for (mode_t mode : modes) {
    mode_t copied = ModeOf(temp.host() / "dst" / (std::to_string(mode) + ".jpg"));
    // Leaves just the group and other bits that the source did not have. A 0600 source copied as
    // 0644 would give 0644 & ~0600 & 0077 = 0044 and fail.
    EXPECT_EQ(copied & ~mode & 0077, 0u) << std::oct << mode << " became " << copied;
    EXPECT_NE(copied & S_IWUSR, 0u) << std::oct << mode;
  }
  EXPECT_EQ(ModeOf(temp.host() / "dst") & 0077, 0u) << "the copied folder opened to others";
}

TEST(FileHelpersTest, AccessOfAnotherUser) {
  TempDir temp;
  // The other user has to be able to pass through the temporary folder, or every check below would
  // fail for the wrong reason.
  chmod(temp.host().c_str(), 0755);
  temp.Write("mine/A.usd", "a");
  temp.Write("mine/A/thumb.jpg", "t");
  temp.Write("ro/B.usd", "b");
  chmod((temp.host() / "ro" / "B.usd").c_str(), 0444);
  for (const char* name : {"mine", "mine/A.usd", "mine/A", "mine/A/thumb.jpg"}) {
    // Modes are set outright because those of new files depend on the umask.
    chmod((temp.host() / name).c_str(), fs::is_directory(temp.host() / name) ? 0777 : 0666);
  }
  std::string base = temp.system();
  std::string why_not;
  // The checks report through a return code: 0 when all hold, otherwise the number of the first
  // that failed. A negative result means the user could not be changed, and the test is skipped.
  int result = testing_support::RunUnprivileged(
      [&] {
        if (!HasAccess(base + "\\mine\\A.usd", kLayoutAccessMask)) return 1;
        if (!HasTreeAccess(base + "\\mine\\A", kLayoutAccessMask)) return 2;
        // B.usd is 0444: the full mask is refused, plain reading is granted, and the folder around
        // it fails as a tree.
        if (HasAccess(base + "\\ro\\B.usd", kLayoutAccessMask)) return 3;
        if (!HasAccess(base + "\\ro\\B.usd", kRightReadData | kRightReadAttributes)) return 4;
        if (HasTreeAccess(base + "\\ro", kLayoutAccessMask)) return 5;
        // On a volume that keeps rights a missing file has no access, the opposite of the FAT
        // card's answer.
        if (HasAccess(base + "\\missing.usd", kRightReadData)) return 6;
        return 0;
      },
      &why_not);
  if (result < 0) LAYOUTDESK_SKIP_WITHOUT_CAPABILITY(why_not);
  EXPECT_EQ(result, 0) << "check " << result << " failed";
}

TEST(FileHelpersTest, WriteFileBlockWritesBytesUnchangedAndLeavesNothingOnFailure) {
  TempDir temp;
  // Holds CRLF, a lone LF and a zero byte, so line-end translation or stopping at the zero would
  // show. sizeof counts the closing zero too, 17 bytes in all.
  const char bytes[] = "line\r\nnext\n\0tail";
  std::string path = temp.system() + "\\Temp.jpg";
  ASSERT_TRUE(WriteFileBlock(path, bytes, sizeof bytes).ok());
  EXPECT_EQ(temp.Read("Temp.jpg"), std::string(bytes, sizeof bytes));
  // A shorter block over a longer file must leave exactly one byte, with no tail of the old
  // contents.
  ASSERT_TRUE(WriteFileBlock(path, "x", 1).ok());
  EXPECT_EQ(temp.Read("Temp.jpg"), "x");
  EXPECT_FALSE(WriteFileBlock("", bytes, 1).ok());
  EXPECT_FALSE(WriteFileBlock(path, nullptr, 1).ok());

  ScopedMount card(ScopedMount::Kind::kTmpfs, temp.host() / "card", 64 * 1024);
  if (!card.ok()) LAYOUTDESK_SKIP_WITHOUT_CAPABILITY(card.why_not());
  // 256 KiB into a 64 KiB volume: the write starts and fails partway, so a file would remain
  // unless the helper removes it.
  std::string big(256 * 1024, 'x');
  EXPECT_FALSE(
      WriteFileBlock(System(temp.host() / "card" / "big.jpg"), big.data(), big.size()).ok());
  EXPECT_FALSE(fs::exists(temp.host() / "card" / "big.jpg"));
}

TEST(FileHelpersTest, RecycleFilesTakesSystemPaths) {
  TempDir temp;
  // The trash lies below XDG_DATA_HOME, so this keeps the test's files out of the user's own
  // trash.
  ScopedEnv data_home("XDG_DATA_HOME", (temp.host() / "data").string());
  temp.Write("work/A.usd", "a");
  temp.Write("work/A/t.jpg", "t");
  // "a.USD" differs in case from the file on disk; the trash must hold it under its real name,
  // A.usd. A file and a folder go in one call.
  platform::Status result =
      RecycleFiles({temp.system() + "\\work\\a.USD", temp.system() + "\\work\\A"});
  platform::Status missing = RecycleFiles({temp.system() + "\\work\\gone.usd"});
  EXPECT_TRUE(result.ok()) << result.ToString();
  EXPECT_TRUE(fs::is_empty(temp.host() / "work"));
  EXPECT_EQ(temp.Read("data/Trash/files/A.usd"), "a");
  // Unlike DeletePath, recycling a file that is not there is reported as a failure.
  EXPECT_FALSE(missing.ok());
}

}  // namespace
