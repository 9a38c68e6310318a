// SPDX-License-Identifier: Apache-2.0
#include "platform/trash.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/support/capability.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scoped_mount.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ScopedEnv;
using testing_support::ScopedMount;
using testing_support::TempDir;

// A file that cannot be opened reads as "", so comparing with non-empty text also proves that the
// file is there.
std::string ReadAll(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The value of `key` in a trash info file, or "" when it has none.
std::string InfoValue(const std::string& info, const std::string& key) {
  std::istringstream lines(info);
  std::string line;
  while (std::getline(lines, line)) {
    // The key must start the line and be followed by "=": for "Path", the line "Path=/a/b" loses
    // its first 5 characters and gives "/a/b".
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  }
  return {};
}

// The effective user's number, which names a user's own folder in a card's trash.
std::string Uid() { return std::to_string(geteuid()); }

// Points the home trash at a fresh folder for one test.
class TrashTest : public testing::Test {
 protected:
  fs::path HomeTrash() const { return data_home_ / "Trash"; }

  // The order of these members matters: data_home_ is built from temp_, and data_home_env_ from
  // data_home_. They are destroyed in reverse, so the variable's guard goes before the folder it
  // points into.
  TempDir temp_;
  // Not there yet: the trash must make its own folders.
  fs::path data_home_ = temp_.host() / "home" / "data";
  ScopedEnv data_home_env_{"XDG_DATA_HOME", data_home_.string()};
};

TEST_F(TrashTest, FileOnHomeVolumeGoesToHomeTrashWithEncodedAbsolutePath) {
  fs::path file = temp_.Write("work/Spring 50%.usd", "layout");
  time_t before = time(nullptr);
  ASSERT_TRUE(platform::MoveHostPathsToTrash({file.string()}).ok());
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(ReadAll(HomeTrash() / "files" / "Spring 50%.usd"), "layout");
  // The trash was made by this very call, and only its owner may read, write or enter it.
  EXPECT_EQ(fs::status(HomeTrash()).permissions(), fs::perms::owner_all);

  std::string info = ReadAll(HomeTrash() / "info" / "Spring 50%.usd.trashinfo");
  EXPECT_EQ(info.rfind("[Trash Info]\n", 0), 0u) << info;
  // The info file is expected to hold the path with links resolved, so the folder is resolved too,
  // in case the temporary folder is reached through a link. The file itself has gone by now and
  // could not be resolved.
  std::string real_folder = fs::canonical(temp_.host() / "work").string();
  std::string encoded;
  for (char c : real_folder) encoded += c;  // the temporary folder holds no characters to encode
  // The blank (0x20) becomes %20 and the percent sign (0x25) becomes %25, while slashes stay as
  // they are.
  EXPECT_EQ(InfoValue(info, "Path"), encoded + "/Spring%2050%25.usd");
  // Local time, to the second, as the trash format wants it.
  std::string date = InfoValue(info, "DeletionDate");
  ASSERT_TRUE(std::regex_match(date, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)"))) << date;
  struct tm local {};
  strptime(date.c_str(), "%Y-%m-%dT%H:%M:%S", &local);
  // strptime does not tell whether daylight saving applies; -1 lets mktime work it out. Left at 0,
  // a summer date would come out an hour off.
  local.tm_isdst = -1;
  EXPECT_NEAR(static_cast<double>(mktime(&local)), static_cast<double>(before), 5.0);
}

TEST_F(TrashTest, TakenNamesAreNeverReplaced) {
  fs::path first = temp_.Write("a/x.usd", "first");
  fs::path second = temp_.Write("b/x.usd", "second");
  // An entry without an info file (left by a crash, say) still blocks its name.
  fs::create_directories(HomeTrash() / "files");
  // "x.usd" will be taken by the first file and "x_2.usd" by this one, so the second file has to
  // end up as "x_3.usd".
  std::ofstream(HomeTrash() / "files" / "x_2.usd") << "stray";
  ASSERT_TRUE(platform::MoveHostPathsToTrash({first.string()}).ok());
  ASSERT_TRUE(platform::MoveHostPathsToTrash({second.string()}).ok());
  EXPECT_EQ(ReadAll(HomeTrash() / "files" / "x.usd"), "first");
  EXPECT_EQ(ReadAll(HomeTrash() / "files" / "x_2.usd"), "stray");
  EXPECT_EQ(ReadAll(HomeTrash() / "files" / "x_3.usd"), "second");
  // A name that was tried and found taken must not leave an info file behind, or the stray would
  // look like a deleted file with a known origin.
  EXPECT_FALSE(fs::exists(HomeTrash() / "info" / "x_2.usd.trashinfo"));
  EXPECT_EQ(InfoValue(ReadAll(HomeTrash() / "info" / "x_3.usd.trashinfo"), "Path"),
            fs::canonical(temp_.host() / "b").string() + "/x.usd");
}

TEST_F(TrashTest, LongNameIsShortenedToFitItsInfoFile) {
  // 250 bytes: the name fits the folder, the name plus ".trashinfo" does not.
  std::string name;
  while (name.size() < 240) name += "\xC3\xA9";  // multi-byte characters must not be cut apart
  // 120 characters of 2 bytes make 240, and these 10 bring the name to 250. With the 10 of
  // ".trashinfo" it would be 260, over the 255 bytes a file name may have.
  name += "123456.usd";
  ASSERT_EQ(name.size(), 250u);
  fs::path file = temp_.Write("work/" + name, "long");
  ASSERT_TRUE(platform::MoveHostPathsToTrash({file.string()}).ok());
  EXPECT_FALSE(fs::exists(file));
  int entries = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(HomeTrash() / "info")) {
    ++entries;
    std::string info_name = entry.path().filename().string();
    EXPECT_LE(info_name.size(), 255u);
    // Cuts off the 10 characters of ".trashinfo", leaving the name the entry must have under
    // "files".
    std::string trashed = info_name.substr(0, info_name.size() - 10);
    EXPECT_EQ(trashed.substr(trashed.size() - 4), ".usd");
    EXPECT_NE(static_cast<unsigned char>(trashed[trashed.size() - 5]) & 0xC0, 0x80u) << "cut inside a character";
    EXPECT_EQ(ReadAll(HomeTrash() / "files" / trashed), "long");
    // Only the name inside the trash is shortened; Path keeps the full one, so that a restore
    // brings back the original name.
    EXPECT_NE(InfoValue(ReadAll(entry.path()), "Path").find("123456.usd"), std::string::npos);
  }
  // The checks in the loop say nothing when the folder is empty, so the count is needed as well.
  EXPECT_EQ(entries, 1);
}

TEST_F(TrashTest, OneBadPathMovesNothing) {
  fs::path kept = temp_.Write("work/A.usd", "a");
  // The missing file stands second: a move that took the paths one by one without checking them
  // all first would have trashed A.usd before it failed.
  EXPECT_EQ(
      platform::MoveHostPathsToTrash({kept.string(), (temp_.host() / "work" / "gone.usd").string()})
          .error_number(),
      ENOENT);
  EXPECT_TRUE(fs::exists(kept));
  EXPECT_FALSE(fs::exists(HomeTrash() / "files" / "A.usd"));
}

TEST_F(TrashTest, FolderAndEntriesInsideItGoTogether) {
  temp_.Write("work/A/thumb.jpg", "t");
  fs::path layout = temp_.Write("work/A.usd", "a");
  fs::path folder = temp_.host() / "work" / "A";
  // The picture lies inside a folder that is also named, and the layout is named twice. Moving
  // either again after it went would fail with ENOENT, so such repeats must be dropped.
  ASSERT_TRUE(platform::MoveHostPathsToTrash({layout.string(), folder.string(),
                                              (folder / "thumb.jpg").string(), layout.string()})
                  .ok());
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_EQ(ReadAll(HomeTrash() / "files" / "A" / "thumb.jpg"), "t");
  // Four paths were asked for, but only the layout and the folder become entries; the picture has
  // no info file of its own.
  EXPECT_EQ(std::distance(fs::directory_iterator(HomeTrash() / "info"), fs::directory_iterator()), 2);
}

// Sets or clears the immutable flag of `path`, which makes a rename fail even
// for root; false where the file system or the rights do not allow it.
bool SetImmutable(const fs::path& path, bool on) {
  // Reading rights are enough for the flag calls, and a folder can be opened this way too.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  int flags = 0;
  bool done = fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
  // Runs only if the old flags were read. Otherwise the 0 in flags would be written back and wipe
  // the others.
  done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  if (fd >= 0) close(fd);
  return done;
}

// The document went, its folder of pictures cannot: the document comes back
// (not the older entry of its name that was in the trash before), no info
// file stays, and the failure names the folder.
TEST_F(TrashTest, AFailedMovePutsBackWhatWentAndNamesTheEntryAtFault) {
  // Takes the name "A.usd" in the trash, so the layout below is stored under another name. Putting
  // back by the original name would fetch this older file instead.
  fs::path earlier = temp_.Write("old/A.usd", "earlier");
  ASSERT_TRUE(platform::MoveHostPathsToTrash({earlier.string()}).ok());
  fs::path layout = temp_.Write("work/A.usd", "a");
  temp_.Write("work/A/thumb.jpg", "t");
  fs::path folder = temp_.host() / "work" / "A";
  if (!SetImmutable(folder, true)) LAYOUTDESK_SKIP_WITHOUT_CAPABILITY("no immutable flag here");
  platform::Status status = platform::MoveHostPathsToTrash({layout.string(), folder.string()});
  // Cleared before any check, since a folder still immutable could not be emptied or removed along
  // with the temporary folder.
  SetImmutable(folder, false);
  EXPECT_EQ(status.error_number(), EPERM);
  EXPECT_EQ(status.path(), folder.string());
  EXPECT_EQ(ReadAll(layout), "a");
  EXPECT_EQ(ReadAll(folder / "thumb.jpg"), "t");
  EXPECT_EQ(ReadAll(HomeTrash() / "files" / "A.usd"), "earlier");
  std::vector<std::string> info;
  for (const fs::directory_entry& entry : fs::directory_iterator(HomeTrash() / "info")) {
    info.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(info, std::vector<std::string>{"A.usd.trashinfo"});
  EXPECT_EQ(std::distance(fs::directory_iterator(HomeTrash() / "files"), fs::directory_iterator()),
            1);
}

// "A.usd" begins with the name of the folder "A" but is not inside it.
TEST_F(TrashTest, FileBesideAFolderOfItsNameGoesToo) {
  temp_.Write("work/A/thumb.jpg", "t");
  fs::path layout = temp_.Write("work/A.usd", "a");
  fs::path folder = temp_.host() / "work" / "A";
  // The folder comes first, so a plain comparison of beginnings would take "A.usd" for a part of
  // it and leave it behind.
  ASSERT_TRUE(platform::MoveHostPathsToTrash({folder.string(), layout.string()}).ok());
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_FALSE(fs::exists(layout));
  EXPECT_EQ(ReadAll(HomeTrash() / "files" / "A.usd"), "a");
  EXPECT_EQ(ReadAll(HomeTrash() / "files" / "A" / "thumb.jpg"), "t");
}

TEST_F(TrashTest, AMountPointInTheRequestMovesNothing) {
  fs::path file = temp_.Write("work/A.usd", "a");
  ScopedMount card(ScopedMount::Kind::kTmpfs, temp_.host() / "card", 1 << 20);
  if (!card.ok()) LAYOUTDESK_SKIP_WITHOUT_CAPABILITY(card.why_not());
  // The mount point is refused before anything moves, although the file named ahead of it could
  // have gone.
  EXPECT_EQ(platform::MoveHostPathsToTrash({file.string(), (temp_.host() / "card").string()})
                .error_number(),
            EBUSY);
  EXPECT_EQ(ReadAll(file), "a");
  EXPECT_FALSE(fs::exists(HomeTrash() / "files" / "A.usd"));
}

// How the top of a card is prepared before deleting from it, and where the
// deleted file must end up.
struct CardCase {
  // Becomes the end of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  ScopedMount::Kind kind;
  int shared_trash_mode;  // 0: no ".Trash" folder; -1: ".Trash" is a symbolic link
  bool uses_shared_trash;
};

class CardTrashTest : public TrashTest, public testing::WithParamInterface<CardCase> {};

TEST_P(CardTrashTest, FileOnCardGoesToTheCardsTrashWithRelativePath) {
  const CardCase& test = GetParam();
  fs::path card = temp_.host() / "card";
  // Mounted before any folder is made on it; what is created earlier would lie hidden beneath the
  // mount.
  ScopedMount mount(test.kind, card, 16 << 20);
  if (!mount.ok()) LAYOUTDESK_SKIP_WITHOUT_CAPABILITY(mount.why_not());
  fs::path elsewhere = temp_.host() / "elsewhere";
  fs::create_directories(elsewhere);
  if (test.shared_trash_mode > 0) {
    fs::create_directory(card / ".Trash");
    // Set by chmod because the mode of a newly made folder is cut down by the umask.
    ASSERT_EQ(chmod((card / ".Trash").c_str(), static_cast<mode_t>(test.shared_trash_mode)), 0);
  } else if (test.shared_trash_mode < 0) {
    fs::create_directory_symlink(elsewhere, card / ".Trash");
  }
  fs::create_directories(card / "KDUDL");
  std::ofstream(card / "KDUDL" / "A 1.usd") << "card";

  ASSERT_TRUE(platform::MoveHostPathsToTrash({(card / "KDUDL" / "A 1.usd").string()}).ok());
  // For user 1000 this is ".Trash/1000" in the shared folder, or ".Trash-1000" at the top of the
  // card.
  fs::path trash = test.uses_shared_trash ? card / ".Trash" / Uid() : card / (".Trash-" + Uid());
  EXPECT_EQ(ReadAll(trash / "files" / "A 1.usd"), "card");
  // The path is relative to the top of the card, so it still holds when the card is mounted
  // elsewhere.
  EXPECT_EQ(InfoValue(ReadAll(trash / "info" / "A 1.usd.trashinfo"), "Path"), "KDUDL/A%201.usd");
  // The home trash does not exist at the start, so even an empty one left by a wrong first try
  // would show here.
  EXPECT_FALSE(fs::exists(HomeTrash()));
  // Shows that a ".Trash" that is a link was not followed; in the other cases nothing points here.
  EXPECT_TRUE(fs::is_empty(elsewhere));
}

// The shared folder is used only when it is a real folder with the sticky bit, which keeps users
// from removing each other's entries. In the other cases the user's own folder is expected.
INSTANTIATE_TEST_SUITE_P(
    Cards, CardTrashTest,
    testing::Values(
        CardCase{"tmpfs_without_shared_trash", ScopedMount::Kind::kTmpfs, 0, false},
        CardCase{"tmpfs_sticky_shared_trash", ScopedMount::Kind::kTmpfs, 01777, true},
        CardCase{"tmpfs_shared_trash_not_sticky", ScopedMount::Kind::kTmpfs, 0777, false},
        CardCase{"tmpfs_shared_trash_is_a_link", ScopedMount::Kind::kTmpfs, -1, false},
        CardCase{"ext4", ScopedMount::Kind::kExt4, 0, false},
        CardCase{"fat", ScopedMount::Kind::kFatFuse, 0, false},
        CardCase{"exfat", ScopedMount::Kind::kExfatFuse, 0, false}),
    [](const testing::TestParamInfo<CardCase>& info) { return std::string(info.param.name); });

bool HaveTrashTool() {
  return system("command -v trash-list >/dev/null 2>&1 && command -v trash-restore >/dev/null 2>&1") == 0;
}

// Error output is merged in, so a failed check prints the tool's own message. The result is "" if
// the command cannot be started.
std::string Output(const std::string& command) {
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  std::string text;
  char buffer[512];
  while (pipe != nullptr && fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
  if (pipe != nullptr) pclose(pipe);
  return text;
}

// Restores the first entry the trash tool offers for `folder`.
bool RestoreFirstIn(const fs::path& folder) {
  // trash-restore offers the entries deleted from the current folder and reads the chosen number
  // from its input, hence the cd and the 0. The folder is resolved to match the path in the info
  // file.
  std::string command = "cd '" + fs::canonical(folder).string() + "' && echo 0 | trash-restore >/dev/null 2>&1";
  return system(command.c_str()) == 0;
}

// What the program deletes, a trash tool must list and restore: from the
// home trash, and from a card's trash with its relative paths.
TEST_F(TrashTest, TrashToolListsAndRestoresFromHomeTrash) {
  if (!HaveTrashTool()) LAYOUTDESK_SKIP_WITHOUT_CAPABILITY("trash-cli is not installed");
  fs::path file = temp_.Write("work/Summer 1.usd", "layout");
  // Resolved while the file is still there, since canonical fails on a missing path.
  std::string original = fs::canonical(file).string();
  ASSERT_TRUE(platform::MoveHostPathsToTrash({file.string()}).ok());
  std::string listed = Output("trash-list");
  EXPECT_NE(listed.find(original), std::string::npos) << listed;
  ASSERT_TRUE(RestoreFirstIn(temp_.host() / "work"));
  EXPECT_EQ(ReadAll(file), "layout");
  // A restore must also use up the info file, or the trash would go on listing a file that is back
  // in place.
  EXPECT_TRUE(fs::is_empty(HomeTrash() / "info"));
}

TEST_F(TrashTest, TrashToolListsAndRestoresFromCard) {
  if (!HaveTrashTool()) LAYOUTDESK_SKIP_WITHOUT_CAPABILITY("trash-cli is not installed");
  ScopedMount card(ScopedMount::Kind::kTmpfs, temp_.host() / "card", 1 << 20);
  if (!card.ok()) LAYOUTDESK_SKIP_WITHOUT_CAPABILITY(card.why_not());
  fs::create_directories(temp_.host() / "card" / "KDUDL");
  fs::path on_card = temp_.host() / "card" / "KDUDL" / "B 2.usd";
  std::ofstream(on_card) << "card";
  ASSERT_TRUE(platform::MoveHostPathsToTrash({on_card.string()}).ok());
  std::string listed = Output("trash-list");
  // The info file holds only "KDUDL/B%202.usd"; the tool finds the full path by putting the card's
  // mount point in front, so this fails if the path was not stored relative to the card.
  EXPECT_NE(listed.find(on_card.string()), std::string::npos) << listed;
  ASSERT_TRUE(RestoreFirstIn(temp_.host() / "card" / "KDUDL"));
  EXPECT_EQ(ReadAll(on_card), "card");
}

}  // namespace
