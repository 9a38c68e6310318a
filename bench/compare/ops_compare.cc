// SPDX-License-Identifier: Apache-2.0
// The maintenance commands beside the plain commands a user would run
// instead, as whole processes.
//
// Add: 100 layouts, each with three pictures of 1 MiB (3 MiB a layout) in
// its relation folder, moved into a card folder with "layoutdesk-cli add"
// beside "cp -r" of the same documents and folders followed by "sync" (a
// move flushes what it copied before it deletes a source, so the anchor
// flushes too). Three rows: the card folder on the local folder's file
// system, where Add moves by renaming and copies nothing, beside cp and
// again beside "mv" into the card folder; and (as root) a card on a volume
// of its own, a tmpfs mounted for the run, where it copies, flushes and
// deletes the sources; that row is skipped, saying why, where nothing can
// be mounted.
// Move: the same layouts taken back from the card with "layoutdesk-cli
// move", one package each, beside one "tar -cf" per layout followed by
// "sync". The card is a folder handed to --card.
// Delete: "layoutdesk-cli delete --yes" of the 100 layouts beside "gio
// trash" of the same documents and folders (both into the trash of the
// fixture's own data folder), and (as root) on a tmpfs of its own beside
// "rm -r".
// Change name: "layoutdesk-cli rename" of one 3 MiB layout beside "mv" of
// its document and its folder followed by "sync" of the folder.
// Untimed preparation puts the fixture back before every run and writes it
// to the disk. Peak memory of each side is printed.
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/compare/comparison.h"
#include "bench/compare/fixtures.h"

namespace {

namespace fs = std::filesystem;
using bench::Command;

constexpr int kLayouts = 100;

std::string Name(int i) {
  std::string number = std::to_string(i);
  return "OPS" + std::string(5 - number.size(), '0') + number;
}

// Layouts OPS00001... with three 1 MiB pictures each, into `folder`.
void WriteBigLayouts(const std::string& folder) {
  fs::create_directories(folder);
  for (int i = 1; i <= kLayouts; ++i) {
    std::string name = Name(i);
    fs::create_directories(folder + "/" + name);
    std::string page;
    for (const char* picture : {"A.JPG", "B.JPG"}) {
      bench::WriteFileOfSize(folder + "/" + name + "/" + picture, std::size_t{1} << 20,
                             static_cast<unsigned>(i * 3 + picture[0]));
      page += "DrawPicture(\".\\" + name + "\\" + picture + "\",0,0,0,1000,900,0,0,0)\r\n";
    }
    bench::WriteFileOfSize(folder + "/" + name + "/T.JPG", std::size_t{1} << 20, static_cast<unsigned>(i));
    std::ofstream(folder + "/" + name + ".usd", std::ios::binary)
        << "[HEADER]\r\nHdRevision=2.00\r\nHdTitle=" << name
        << "\r\nHdPhysicalPaperSize=A4\r\nHdDirection=Vertical\r\nHdMargines=42,42,42,42\r\n"
           "HdThumbnail=.\\" << name << "\\T.JPG\r\n[PAGE]\r\n" << page;
  }
}

// Puts the pristine layouts back into `folder`, emptied first (the folder
// itself stays: it may be a mount point).
void Restore(const std::string& pristine, const std::string& folder) {
  fs::create_directories(folder);
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
  fs::copy(pristine, folder, fs::copy_options::recursive);
}

// A tmpfs mounted at a folder for as long as the object lives.
class ScratchVolume {
 public:
  explicit ScratchVolume(const std::string& point) : point_(point) {
    fs::create_directories(point);
    if (::mount("tmpfs", point.c_str(), "tmpfs", 0, "size=1g,mode=0755") != 0) {
      why_not_ = std::string("cannot mount a tmpfs (needs root): ") + std::strerror(errno);
    }
  }
  ~ScratchVolume() {
    if (why_not_.empty()) ::umount2(point_.c_str(), MNT_DETACH);
  }
  ScratchVolume(const ScratchVolume&) = delete;
  ScratchVolume& operator=(const ScratchVolume&) = delete;

  // Why the volume is not there; empty when it is.
  const std::string& why_not() const { return why_not_; }

 private:
  std::string point_;
  std::string why_not_;
};

// Every preparation ends with the disk written: a run's own flush must not
// pay for the bytes the preparation left in the page cache.
void Settle() { ::sync(); }

}  // namespace

int main(int argc, char** argv) {
  const bench::Settings settings = bench::ParseSettings(argc, argv);
  bench::PrintHeading("add and move vs cp -r + sync / tar -cf + sync", settings);
  const std::string work = bench::FixtureFolder(settings, "ops-compare");
  const std::string pristine = work + "/pristine", local = work + "/local", card = work + "/card";
  const std::string card_layouts = card + "/KDUDL", copied = work + "/copied";
  WriteBigLayouts(pristine);

  // The settings and the trash of the runs stay inside the fixture.
  setenv("XDG_CONFIG_HOME", (work + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (work + "/data").c_str(), 1);

  // Add into the card `root`, and the copy a user would make instead.
  auto add_into = [&](const std::string& root) {
    Command add{{bench::CliPath(), "add", "--card", root}, local, [&, root] {
                  Restore(pristine, local);
                  fs::remove_all(root + "/KDUDL");
                  Settle();
                }};
    std::string copy_script = "cp -r";
    for (int i = 1; i <= kLayouts; ++i) {
      add.argv.push_back(local + "/" + Name(i) + ".usd");
      copy_script += " " + Name(i) + ".usd " + Name(i);
    }
    copy_script += " '" + root + "/KDUDL' && sync";
    Command cp{{"sh", "-c", copy_script}, pristine, [&, root] {
                 fs::remove_all(root + "/KDUDL");
                 fs::create_directories(root + "/KDUDL");
                 Settle();
               }};
    return std::make_pair(add, cp);
  };
  fs::create_directories(card);
  auto [add, cp] = add_into(card);
  ScratchVolume own_card(work + "/own-card");
  auto [add_own, cp_own] = add_into(work + "/own-card");

  Command move{{bench::CliPath(), "move", "--card", card, "--into", local}, "", [&] {
                 Restore(pristine, card_layouts);
                 fs::remove_all(local);
                 fs::create_directories(local);
                 Settle();
               }};
  std::string tar_script;
  for (int i = 1; i <= kLayouts; ++i) {
    move.argv.push_back(Name(i) + ".usd");
    tar_script += "tar -cf '" + copied + "/" + Name(i) + ".tar' " + Name(i) + ".usd " + Name(i) + " && ";
  }
  tar_script += "sync";
  Command tar{{"sh", "-c", tar_script}, pristine, [&] {
                fs::remove_all(copied);
                fs::create_directories(copied);
                Settle();
              }};

  // The same Add beside a plain "mv" into the card folder.
  std::string mv_script = "mv";
  for (int i = 1; i <= kLayouts; ++i) mv_script += " " + Name(i) + ".usd " + Name(i);
  mv_script += " '" + card_layouts + "'";
  Command mv{{"sh", "-c", mv_script}, local, [&] {
               Restore(pristine, local);
               fs::remove_all(card_layouts);
               fs::create_directories(card_layouts);
               Settle();
             }};

  // Delete from `folder` (into the trash of the fixture's data folder where
  // the folder is on its file system), and the tool a user would pick.
  auto delete_in = [&](const std::string& folder, std::vector<std::string> anchor_argv) {
    auto restore = [&, folder] {
      Restore(pristine, folder);
      fs::remove_all(work + "/data/Trash");
      Settle();
    };
    Command remove{{bench::CliPath(), "delete", "--yes"}, folder, restore};
    Command anchor{std::move(anchor_argv), folder, restore};
    for (int i = 1; i <= kLayouts; ++i) {
      remove.argv.push_back(Name(i) + ".usd");
      anchor.argv.push_back(Name(i) + ".usd");
      anchor.argv.push_back(Name(i));
    }
    return std::make_pair(remove, anchor);
  };
  auto [remove, gio_trash] = delete_in(local, {"gio", "trash"});
  ScratchVolume scratch(work + "/scratch");
  auto [remove_scratch, rm] = delete_in(work + "/scratch", {"rm", "-r"});

  // Change name of the first layout, and the renames a user would make.
  Command rename{{bench::CliPath(), "rename", "--yes", Name(1) + ".usd", "RENAMED"}, local, [&] {
                   Restore(pristine, local);
                   Settle();
                 }};
  Command mv_one{{"sh", "-c", "mv " + Name(1) + ".usd RENAMED.usd && mv " + Name(1) + " RENAMED && sync ."},
                 local, rename.prepare};

  for (bench::Cache cache : settings.caches) {
    bench::Compare("add, card on the same fs", "100 layouts of 3 MiB", cache, add, cp, settings);
    bench::Compare("add vs mv, same fs", "100 layouts of 3 MiB", cache, add, mv, settings);
    if (own_card.why_not().empty()) {
      bench::Compare("add, card of its own", "100 layouts of 3 MiB", cache, add_own, cp_own, settings);
    } else {
      std::printf("add, card of its own: skipped, %s\n", own_card.why_not().c_str());
      std::fflush(stdout);
    }
    bench::Compare("move back", "100 layouts of 3 MiB", cache, move, tar, settings);
    if (bench::FindProgram("gio")) {
      bench::Compare("delete vs gio trash", "100 layouts of 3 MiB", cache, remove, gio_trash, settings);
    } else {
      bench::PrintSkipped("delete vs gio trash", "gio is not installed (apt-get install libglib2.0-bin)");
    }
    if (scratch.why_not().empty()) {
      bench::Compare("delete vs rm -r, tmpfs", "100 layouts of 3 MiB", cache, remove_scratch, rm, settings);
    } else {
      bench::PrintSkipped("delete vs rm -r, tmpfs", scratch.why_not());
    }
    bench::Compare("change name vs mv + sync", "1 layout of 3 MiB", cache, rename, mv_one, settings);
  }
  return 0;
}
