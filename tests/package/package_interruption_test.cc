// SPDX-License-Identifier: Apache-2.0
// Packs and unpacks killed, raced or renamed over while they run, as real
// processes with real signals: afterwards there is nothing, or only whole
// files under their names, and a second run finishes the work.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/library/tsl_error.h"
#include "tests/package/package_bytes.h"
#include "tests/package/package_fixture.h"
#include "tests/support/capability.h"
#include "tests/support/scoped_mount.h"

namespace {

namespace fs = std::filesystem;
using package_test::LayoutText;
using package_test::Picture;
using package_test::Tree;
using testing_support::ScopedMount;
using testing_support::TempDir;

constexpr int kPictures = 5;
constexpr std::size_t kPictureSize = 20u << 20;  // 100 MB in all

// A layout with kPictures large pictures beside it, and its package: the
// folder's files by relative path, as they must come out of an unpack.
std::map<std::string, std::string> WriteBigLayout(const fs::path& root) {
  std::vector<std::string> page;
  std::map<std::string, std::string> files;
  for (int i = 0; i < kPictures; ++i) {
    std::string name = "p" + std::to_string(i) + ".jpg";
    page.push_back(Picture(name));
    files[name] = std::string(kPictureSize, static_cast<char>('a' + i));
  }
  files["big.usd"] = LayoutText({}, page);
  for (const auto& [name, bytes] : files) {
    FILE* out = fopen((root / name).c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), out);
    fclose(out);
  }
  return files;
}

// Runs layoutdesk-cli with `args` in a child process; with `open_files`,
// the child may have no more files open at once.
pid_t StartCli(const std::vector<std::string>& args, rlim_t open_files = 0) {
  pid_t child = fork();
  if (child == 0) {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    const struct rlimit limit = {open_files, open_files};
    if (open_files != 0 && setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(126);
    std::vector<char*> argv{const_cast<char*>(LAYOUTDESK_CLI_PATH)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(LAYOUTDESK_CLI_PATH, argv.data());
    _exit(127);
  }
  return child;
}

int Wait(pid_t child) {
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Counts the entries created in or renamed into `folder` (watched from
// before the child starts), or the other events of `mask` (IN_ACCESS: reads
// of the files in it).
class FolderEvents {
 public:
  explicit FolderEvents(const fs::path& folder, std::uint32_t mask = IN_CREATE | IN_MOVED_TO)
      : fd_(inotify_init1(IN_CLOEXEC)) {
    inotify_add_watch(fd_, folder.c_str(), mask);
  }
  ~FolderEvents() { close(fd_); }

  // Blocks until `count` events have come, or the process `child` has
  // exited.
  void WaitFor(int count, pid_t child) {
    WaitUntil(child, [&](std::string_view) { return ++seen_ >= count; });
  }

  // Blocks until an event names `name`, or the process `child` has exited.
  void WaitForName(std::string_view name, pid_t child) {
    WaitUntil(child, [&](std::string_view named) { return named == name; });
  }

 private:
  template <typename Done>
  void WaitUntil(pid_t child, Done done) {
    int exited = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
    alignas(inotify_event) char buffer[4096];
    for (bool finished = false; !finished;) {
      pollfd fds[2] = {{fd_, POLLIN, 0}, {exited, POLLIN, 0}};
      if (poll(fds, exited >= 0 ? 2 : 1, -1) < 0 || (fds[1].revents & POLLIN)) break;
      ssize_t got = read(fd_, buffer, sizeof buffer);
      if (got <= 0) break;
      for (char* at = buffer; at < buffer + got && !finished;
           at += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(at)->len) {
        const inotify_event* event = reinterpret_cast<inotify_event*>(at);
        finished = done(event->len > 0 ? std::string_view(event->name) : std::string_view());
      }
    }
    if (exited >= 0) close(exited);
  }

  int fd_;
  int seen_ = 0;
};

// A tmpfs where the machine allows (its flushes cost nothing), else a plain
// folder.
struct Scratch {
  TempDir dir;
  std::unique_ptr<ScopedMount> mount;
  fs::path root;
  explicit Scratch(std::uint64_t bytes) {
    mount = std::make_unique<ScopedMount>(ScopedMount::Kind::kTmpfs, dir.host() / "m", bytes);
    root = mount->ok() ? dir.host() / "m" : dir.host();
  }
};

// The files directly in `folder` with their contents (read in large blocks:
// these are big), hidden ones only when `hidden`.
std::map<std::string, std::string> Files(const fs::path& folder, bool hidden = true) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    if (!hidden && name[0] == '.') continue;
    std::string bytes(fs::file_size(entry.path()), '\0');
    FILE* in = fopen(entry.path().c_str(), "rb");
    bytes.resize(fread(bytes.data(), 1, bytes.size(), in));
    fclose(in);
    files[name] = std::move(bytes);
  }
  return files;
}

// Killed while it writes (after k reads of the package) or while it names
// the files (after its k-th new entry), an unpack leaves whole files under
// their names and nothing else, not even a temporary: its files have no name
// until they are complete. A second unpack completes the folder.
TEST(PackageInterruption, KilledUnpackLeavesOnlyWholeFilesAndTheNextRunCompletesIt) {
  Scratch scratch(1200u << 20);
  fs::create_directory(scratch.root / "src");
  std::map<std::string, std::string> files = WriteBigLayout(scratch.root / "src");
  const std::string package = (scratch.root / "big.fdp").string();
  pid_t pack = StartCli({"pack", package, (scratch.root / "src" / "big.usd").string()});
  ASSERT_EQ(Wait(pack), 0);

  struct Moment {
    std::uint32_t events;  // IN_ACCESS: reads of the package; else new entries
    int count;
  };
  for (Moment moment : {Moment{IN_ACCESS, 12}, Moment{IN_ACCESS, 40}, Moment{IN_ACCESS, 80},
                        Moment{IN_CREATE, 1}, Moment{IN_CREATE, 3}, Moment{IN_CREATE, 5}}) {
    const std::string what = (moment.events == IN_ACCESS ? "read " : "entry ") + std::to_string(moment.count);
    const fs::path out = scratch.root / "out";
    fs::create_directory(out);
    FolderEvents events(moment.events == IN_ACCESS ? scratch.root : out, moment.events);
    pid_t child = StartCli({"unpack", package, out.string()});
    events.WaitFor(moment.count, child);
    kill(child, SIGKILL);
    Wait(child);
    for (const auto& [name, bytes] : Files(out)) {
      EXPECT_TRUE(files.count(name) && files[name] == bytes) << what << ": " << name;
    }
    ASSERT_EQ(Wait(StartCli({"unpack", package, out.string()})), 0) << what;
    EXPECT_TRUE(Files(out) == files) << what;
    fs::remove_all(out);
  }
}

// Holds a child process inside one of its reads of some files, so that a
// kill lands exactly there however fast the child is: the kernel asks for
// permission before each read of a marked file (plain reads and copies inside
// the kernel alike) and the child waits for the answer. Needs CAP_SYS_ADMIN.
class ReadGate {
 public:
  // Marks `files`; ok() tells whether the kernel granted it.
  explicit ReadGate(const std::vector<fs::path>& files)
      : fd_(fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_LARGEFILE)) {
    ok_ = fd_ >= 0;
    for (const fs::path& file : files) {
      ok_ = ok_ && fanotify_mark(fd_, FAN_MARK_ADD, FAN_ACCESS_PERM, AT_FDCWD, file.c_str()) == 0;
    }
  }
  ~ReadGate() {
    if (fd_ >= 0) close(fd_);  // every read still waiting is let through
  }
  bool ok() const { return ok_; }

  // Lets the first `count - 1` reads of process `child` pass and kills it
  // while its `count`-th read waits. False when the child ended first.
  bool KillAtRead(int count, pid_t child) {
    int exited = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
    alignas(fanotify_event_metadata) char buffer[4096];
    bool killed = false;
    for (int seen = 0; !killed;) {
      pollfd fds[2] = {{fd_, POLLIN, 0}, {exited, POLLIN, 0}};
      if (poll(fds, 2, -1) < 0 || (!(fds[0].revents & POLLIN) && (fds[1].revents & POLLIN))) break;
      ssize_t got = read(fd_, buffer, sizeof buffer);
      if (got <= 0) break;
      for (auto* event = reinterpret_cast<fanotify_event_metadata*>(buffer); FAN_EVENT_OK(event, got);
           event = FAN_EVENT_NEXT(event, got)) {
        if (!killed && event->pid == child && ++seen == count) {
          kill(child, SIGKILL);
          killed = true;
        }
        fanotify_response answer{event->fd, FAN_ALLOW};
        if (write(fd_, &answer, sizeof answer) < 0) ADD_FAILURE() << "fanotify answer";
        close(event->fd);
      }
    }
    close(exited);
    return killed;
  }

 private:
  int fd_;
  bool ok_ = false;
};

// Killed at any moment, a pack leaves no package under its name; the next
// pack into that folder succeeds and removes what the killed one left.
TEST(PackageInterruption, KilledPackLeavesNoPackageAndTheNextRunSucceeds) {
  Scratch scratch(1200u << 20);
  fs::create_directory(scratch.root / "src");
  std::map<std::string, std::string> files = WriteBigLayout(scratch.root / "src");
  std::vector<fs::path> sources;
  for (const auto& [name, bytes] : files) sources.push_back(scratch.root / "src" / name);
  fs::create_directory(scratch.root / "out");
  const std::string package = (scratch.root / "out" / "big.fdp").string();
  const std::string layout = (scratch.root / "src" / "big.usd").string();
  // Reads of the sources: the layout's first, then those of the copies (at
  // least one a picture).
  for (int reads : {1, 2, 4, 6}) {
    ReadGate gate(sources);
    if (!gate.ok()) LAYOUTDESK_SKIP_WITHOUT_CAPABILITY("holding reads needs fanotify (root)");
    pid_t child = StartCli({"pack", package, layout});
    EXPECT_TRUE(gate.KillAtRead(reads, child)) << "the pack ended before read " << reads;
    Wait(child);
    EXPECT_FALSE(fs::exists(package)) << reads;
  }
  ASSERT_EQ(Wait(StartCli({"pack", package, layout})), 0);
  EXPECT_EQ(std::distance(fs::directory_iterator(scratch.root / "out"), fs::directory_iterator()), 1);
  fs::create_directory(scratch.root / "check");
  ASSERT_EQ(Wait(StartCli({"unpack", package, (scratch.root / "check").string()})), 0);
  EXPECT_TRUE(Files(scratch.root / "check") == Files(scratch.root / "src"));
}

// A package renamed over while it is unpacked gives no mixture of the two:
// the unpack reads the one it opened and fails, leaving nothing.
TEST(PackageInterruption, PackageRenamedOverDuringUnpackFailsAndLeavesNothing) {
  Scratch scratch(1200u << 20);
  fs::create_directory(scratch.root / "src");
  WriteBigLayout(scratch.root / "src");
  const std::string package = (scratch.root / "big.fdp").string();
  ASSERT_EQ(Wait(StartCli({"pack", package, (scratch.root / "src" / "big.usd").string()})), 0);
  fs::copy_file(package, scratch.root / "other.fdp");
  fs::create_directory(scratch.root / "out");
  // Twelve reads of the package: its tables, the layout, then the pictures.
  FolderEvents reads(scratch.root, IN_ACCESS);
  pid_t child = StartCli({"unpack", package, (scratch.root / "out").string()});
  reads.WaitFor(12, child);
  fs::rename(scratch.root / "other.fdp", package);
  EXPECT_EQ(Wait(child), 1);
  EXPECT_TRUE(Tree(scratch.root / "out").empty());
}

// In a folder everyone may write to (like the shared layout library), a
// folder swapped for a link to elsewhere while an unpack runs never lets a
// file out: every file is created relative to folders opened without
// following links.
TEST(PackageInterruption, FolderSwappedForALinkNeverLetsAFileOutOfTheDestination) {
  TempDir dir;
  const fs::path shared = dir.host() / "shared";
  const fs::path outside = dir.host() / "outside";
  fs::create_directories(shared);
  fs::create_directories(outside);
  chmod(shared.c_str(), 01777);
  std::vector<package_test::PackedFile> files = {
      {0, "a.usd", LayoutText({"HdThumbnail=R\\t.jpg"}, {Picture("R\\p.jpg"), Picture("R\\q.jpg")})},
      {2, "t.jpg", std::string(64 << 10, 't')},
      {3, "p.jpg", std::string(64 << 10, 'p')},
      {3, "q.jpg", std::string(64 << 10, 'q')}};
  dir.Write("p.fdp", package_test::PackageBytes(files));

  // The swapper: R is a real folder, then a link to `outside`, and again.
  const std::string r = (shared / "R").string(), aside = (shared / "R.real").string();
  pid_t swapper = fork();
  if (swapper == 0) {
    for (;;) {
      mkdir(r.c_str(), 0777);
      rename(r.c_str(), aside.c_str());
      symlink(outside.c_str(), r.c_str());
      unlink(r.c_str());
      rename(aside.c_str(), r.c_str());
    }
  }
  int succeeded = 0;
  for (int attempt = 0; attempt < 40; ++attempt) {
    std::int32_t code = package_test::Unpack(dir, "p.fdp", "shared", nullptr);
    succeeded += code == tsl::kOk;
    ASSERT_TRUE(fs::is_empty(outside)) << "attempt " << attempt << " code " << code;
    for (const char* name : {"a.usd", "R/t.jpg", "R/p.jpg", "R/q.jpg", "R.real/t.jpg", "R.real/p.jpg",
                             "R.real/q.jpg"}) {
      std::error_code ignored;
      fs::remove(shared / name, ignored);
    }
  }
  kill(swapper, SIGKILL);
  Wait(swapper);
  EXPECT_TRUE(fs::is_empty(outside));
  RecordProperty("unpacks that succeeded", succeeded);
}

// With a umask that makes every new file read-only to its owner, an unpack
// or pack that runs out of space still removes everything it made, and says
// only then that nothing remains.
TEST(PackageInterruption, ReadOnlyUmaskDoesNotStopTheCleanUpOfAFailedUnpackOrPack) {
  TempDir dir;
  ScopedMount small(ScopedMount::Kind::kTmpfs, dir.host() / "small", 256 << 10);
  if (!small.ok()) LAYOUTDESK_SKIP_WITHOUT_CAPABILITY(small.why_not());
  dir.Write("src/a.usd", LayoutText({"HdThumbnail=R\\t.jpg"}, {Picture("R\\p.jpg")}));
  dir.Write("src/R/t.jpg", std::string(100 << 10, 't'));
  dir.Write("src/R/p.jpg", std::string(400 << 10, 'p'));
  const std::string package = (dir.host() / "a.fdp").string();
  ASSERT_EQ(Wait(StartCli({"pack", package, (dir.host() / "src" / "a.usd").string()})), 0);

  auto run = [&](const std::string& command) {
    std::string err = (dir.host() / "err.txt").string();
    std::string line = "umask 0277; exec '" + std::string(LAYOUTDESK_CLI_PATH) + "' " + command + " 2>'" + err + "'";
    pid_t child = fork();
    if (child == 0) {
      execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    EXPECT_EQ(Wait(child), 1) << command;
    return dir.Read("err.txt");
  };
  std::string unpacked = run("unpack '" + package + "' '" + (dir.host() / "small").string() + "'");
  EXPECT_NE(unpacked.find("nothing the unpack created remains"), std::string::npos) << unpacked;
  EXPECT_TRUE(Tree(dir.host() / "small").empty());
  std::string packed = run("pack '" + (dir.host() / "small" / "b.fdp").string() + "' '" +
                           (dir.host() / "src" / "a.usd").string() + "'");
  EXPECT_NE(packed.find("nothing the pack created remains"), std::string::npos) << packed;
  EXPECT_TRUE(Tree(dir.host() / "small").empty());
}

// A clean-up that cannot remove all it made (here: someone put a file into a
// folder the unpack made, before the unpack failed) says what is left
// instead of claiming that nothing is.
TEST(PackageInterruption, FailedCleanUpNamesWhatItLeftBehind) {
  Scratch scratch(512u << 20);
  const fs::path out = scratch.root / "out";
  fs::create_directory(out);
  std::string bytes = package_test::PackageBytes(
      {{0, "a.usd", LayoutText({"HdThumbnail=new\\t.jpg"}, {Picture("x\\p.jpg")})},
       {2, "t.jpg", std::string(64u << 20, 't')},
       {3, "p.jpg", "P"}});
  FILE* file = fopen((scratch.root / "p.fdp").c_str(), "wb");
  fwrite(bytes.data(), 1, bytes.size(), file);
  fclose(file);
  bytes.clear();
  // The picture's folder is a file: the unpack fails after the thumbnail.
  FILE* blocker = fopen((out / "x").c_str(), "wb");
  fclose(blocker);

  const fs::path err = scratch.root / "err.txt";
  FolderEvents events(out);
  pid_t child = fork();
  if (child == 0) {
    int fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 2);
    execl(LAYOUTDESK_CLI_PATH, LAYOUTDESK_CLI_PATH, "unpack", (scratch.root / "p.fdp").c_str(), out.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  events.WaitForName("new", child);
  FILE* foreign = fopen((out / "new" / "foreign.txt").c_str(), "wb");
  ASSERT_NE(foreign, nullptr);
  fclose(foreign);
  EXPECT_EQ(Wait(child), 1);
  std::string words;
  if (FILE* in = fopen(err.c_str(), "rb")) {
    char buffer[4096];
    words.assign(buffer, fread(buffer, 1, sizeof buffer, in));
    fclose(in);
  }
  EXPECT_EQ(words.find("nothing the unpack created remains"), std::string::npos) << words;
  EXPECT_NE(words.find("could not remove what it created: " + (out / "new").string()), std::string::npos) << words;
  EXPECT_TRUE(fs::exists(out / "new" / "foreign.txt"));
  EXPECT_FALSE(fs::exists(out / "a.usd"));
}

// Files wait open, without a name, until they are flushed and named: an
// unpack of more files than the process may open at once does that in
// batches, and every file arrives.
TEST(PackageInterruption, UnpackOfMoreFilesThanMayBeOpenAtOnceGoesInBatches) {
  TempDir dir;
  std::vector<package_test::PackedFile> files;
  std::map<std::string, std::string> expected;
  for (int i = 0; i < 100; ++i) {
    const std::string n = std::to_string(i), folder = "F" + n;
    const std::string layout =
        LayoutText({"HdThumbnail=" + folder + "\\t" + n + ".jpg"}, {Picture(folder + "\\p" + n + ".jpg")});
    files.push_back({0, "l" + n + ".usd", layout});
    files.push_back({2, "t" + n + ".jpg", "thumbnail " + n});
    files.push_back({3, "p" + n + ".jpg", "picture " + n});
    expected["l" + n + ".usd"] = layout;
    expected[folder] = "<dir>";
    expected[folder + "/t" + n + ".jpg"] = "thumbnail " + n;
    expected[folder + "/p" + n + ".jpg"] = "picture " + n;
  }
  dir.Write("p.fdp", package_test::PackageBytes(files));
  fs::create_directory(dir.host() / "out");
  const rlim_t open_files = 160;  // of which the unpack keeps half at most: 300 files and 100 folders
  EXPECT_EQ(Wait(StartCli({"unpack", (dir.host() / "p.fdp").string(), (dir.host() / "out").string()}, open_files)),
            0);
  EXPECT_EQ(Tree(dir.host() / "out"), expected);
}

// Large pictures are copied on threads of their own, several at once: one
// that runs out of room fails the unpack like any other write, and nothing
// the unpack made is left.
TEST(PackageInterruption, LargeCopyThatRunsOutOfRoomFailsTheUnpackAndLeavesNothing) {
  TempDir dir;
  ScopedMount small(ScopedMount::Kind::kTmpfs, dir.host() / "small", 12u << 20);
  if (!small.ok()) LAYOUTDESK_SKIP_WITHOUT_CAPABILITY(small.why_not());
  std::vector<std::string> page;
  std::vector<package_test::PackedFile> files;
  for (const char* name : {"p.jpg", "q.jpg", "r.jpg", "s.jpg"}) {
    page.push_back(Picture(std::string("R\\") + name));
    files.push_back({3, name, std::string(5u << 20, name[0])});
  }
  files.push_back({0, "a.usd", LayoutText({}, page)});
  dir.Write("p.fdp", package_test::PackageBytes(files));
  EXPECT_EQ(package_test::Unpack(dir, "p.fdp", "small", nullptr), tsl::kErrFile);
  EXPECT_TRUE(Tree(dir.host() / "small").empty());
}

// Memory cards run FUSE drivers without files that have no name, without
// RENAME_NOREPLACE and (FAT) without hard links: pack and unpack fall back to
// temporaries and renames there, and still leave whole files only.
TEST(PackageInterruption, PackAndUnpackOnCardFileSystemsLeaveWholeFilesOnly) {
  for (ScopedMount::Kind kind : {ScopedMount::Kind::kFatFuse, ScopedMount::Kind::kExfatFuse}) {
    TempDir dir;
    ScopedMount card(kind, dir.host() / "card", 16u << 20);
    if (!card.ok()) LAYOUTDESK_SKIP_WITHOUT_CAPABILITY(card.why_not());
    dir.Write("src/A.USD", LayoutText({"HdThumbnail=A\\T.JPG"}, {Picture("A\\P.JPG")}));
    dir.Write("src/A/T.JPG", "THUMB");
    dir.Write("src/A/P.JPG", std::string(100 << 10, 'p'));
    const std::string package = (dir.host() / "card" / "A.FDP").string();
    ASSERT_EQ(Wait(StartCli({"pack", package, (dir.host() / "src" / "A.USD").string()})), 0)
        << ScopedMount::KindName(kind);
    fs::create_directory(dir.host() / "card" / "OUT");
    const std::string out = (dir.host() / "card" / "OUT").string();
    ASSERT_EQ(Wait(StartCli({"unpack", package, out})), 0) << ScopedMount::KindName(kind);
    EXPECT_EQ(Tree(dir.host() / "card" / "OUT"), Tree(dir.host() / "src")) << ScopedMount::KindName(kind);
    ASSERT_EQ(Wait(StartCli({"unpack", package, out})), 0);  // all kept
    EXPECT_EQ(Tree(dir.host() / "card" / "OUT"), Tree(dir.host() / "src"));
    EXPECT_EQ(Tree(dir.host() / "card").size(), Tree(dir.host() / "src").size() + 2) << "the package and OUT only";
  }
}

// Where files cannot be made without a name (the card drivers), an unpack
// killed while it writes leaves its hidden temporaries, which the next
// unpack into that folder removes as it completes it.
TEST(PackageInterruption, KilledUnpackOnACardLeavesTemporariesThatTheNextRunRemoves) {
  for (ScopedMount::Kind kind : {ScopedMount::Kind::kFatFuse, ScopedMount::Kind::kExfatFuse}) {
    const std::string card_kind = ScopedMount::KindName(kind);
    TempDir dir;
    ScopedMount card(kind, dir.host() / "card", 64u << 20);
    if (!card.ok()) LAYOUTDESK_SKIP_WITHOUT_CAPABILITY(card.why_not());
    dir.Write("src/A.USD", LayoutText({"HdThumbnail=A\\T.JPG"}, {Picture("A\\P.JPG")}));
    dir.Write("src/A/T.JPG", "THUMB");
    dir.Write("src/A/P.JPG", std::string(16u << 20, 'p'));
    const std::string package = (dir.host() / "card" / "A.FDP").string();
    ASSERT_EQ(Wait(StartCli({"pack", package, (dir.host() / "src" / "A.USD").string()})), 0) << card_kind;
    const fs::path out = dir.host() / "card" / "OUT";
    fs::create_directories(out / "A");
    // The temporary of the big picture is the second entry in A.
    FolderEvents events(out / "A");
    pid_t child = StartCli({"unpack", package, out.string()});
    events.WaitFor(2, child);
    kill(child, SIGKILL);
    Wait(child);
    bool temporary_left = false;
    for (const auto& [name, bytes] : Tree(out)) {
      const bool hidden = fs::path(name).filename().string()[0] == '.';
      temporary_left |= hidden;
      if (!hidden && bytes != "<dir>") {
        EXPECT_EQ(bytes, dir.Read("src/" + name)) << card_kind << ": " << name;
      }
    }
    EXPECT_TRUE(temporary_left) << card_kind;
    ASSERT_EQ(Wait(StartCli({"unpack", package, out.string()})), 0) << card_kind;
    EXPECT_EQ(Tree(out), Tree(dir.host() / "src")) << card_kind << ": whole, and no temporary left";
  }
}

}  // namespace
