// SPDX-License-Identifier: Apache-2.0
// pack and unpack beside tar, as whole processes.
//
// Many small files: 10, 100, 1,000 and 10,000 layouts of four small related
// files each, packed with "layoutdesk-cli pack" beside "tar -cf" of the same
// layouts and relation folders, and unpacked with "layoutdesk-cli unpack"
// beside "tar -xf". Big files: one layout with four pictures of 80 MiB
// (320 MiB), beside tar with 1 MiB records ("tar -b 2048"), which reads and
// writes in blocks as large as the packer's. The peak memory of each side
// is printed with the times.
//
// Where the files lie changes what a fair anchor is. A package is flushed
// to the disk before pack reports success (and an unpacked tree before
// unpack does); tar flushes nothing. In memory (tmpfs) a flush costs
// nothing, and the rows there compare with tar alone. On a disk the rows
// compare with tar followed by sync of what it wrote, as a user who needs
// the files kept would run it: "sync ARCHIVE FOLDER" after tar -cf (the
// package and its folder are what pack flushes), "sync -f FOLDER" after
// tar -xf (unpack flushes the file system it wrote to). Both sides of a
// disk row then start from a shell, so the shell costs neither more.
//
// Without --dir both places are measured: /dev/shm when it is in memory,
// and the temporary folder when it is on a disk; with --dir, that folder,
// judged the same way.
#include <sys/vfs.h>
#include <linux/magic.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/compare/fixtures.h"
#include "bench/compare/comparison.h"

namespace {

namespace fs = std::filesystem;
using bench::Command;

// A folder to measure in, and whether flushing costs anything there.
struct Place {
  std::string folder;
  bool disk = false;
};

bool InMemory(const std::string& folder) {
  struct statfs info {};
  if (statfs(folder.c_str(), &info) != 0) return false;
  return info.f_type == TMPFS_MAGIC || info.f_type == RAMFS_MAGIC;
}

std::vector<Place> Places(const bench::Settings& settings) {
  if (!settings.dir.empty()) return {{settings.dir, !InMemory(settings.dir)}};
  std::vector<Place> places;
  if (fs::is_directory("/dev/shm") && InMemory("/dev/shm")) {
    places.push_back({"/dev/shm", false});
  } else {
    bench::PrintSkipped("rows in memory", "/dev/shm is not a folder in memory");
  }
  const std::string temporary = fs::temp_directory_path().string();
  if (!InMemory(temporary)) {
    places.push_back({temporary, true});
  } else {
    bench::PrintSkipped("rows on a disk", "the temporary folder is in memory; give --dir a folder on a disk");
  }
  return places;
}

void Reset(const std::string& folder) {
  fs::remove_all(folder);
  fs::create_directories(folder);
}

// `argv` run from a shell, with `script` in front: both sides of a disk row
// start the same way.
Command FromShell(const std::string& script, const std::vector<std::string>& argv, const std::string& cwd,
                  std::function<void()> prepare) {
  Command command{{"sh", "-c", script, "sh"}, cwd, std::move(prepare)};
  command.argv.insert(command.argv.end(), argv.begin(), argv.end());
  return command;
}

// Compares pack and unpack of the layouts `layouts` (relative to `src`) in
// the folder `work`. `tar_options` go before tar's own.
void PackAndUnpack(const std::string& row, const std::string& size, const Place& place,
                   const std::string& work, const std::string& src,
                   const std::vector<bench::LayoutFiles>& layouts, const std::vector<std::string>& tar_options,
                   const bench::Settings& settings, std::optional<bench::Figures>* pack,
                   std::optional<bench::Figures>* unpack) {
  const std::string package = work + "/out.fdp", archive = work + "/out.tar";
  std::vector<std::string> ours_argv = {bench::CliPath(), "pack", package};
  std::vector<std::string> tar_argv = tar_options;
  tar_argv.insert(tar_argv.end(), {"-cf", archive});
  for (const bench::LayoutFiles& files : layouts) {
    ours_argv.push_back(files.layout);
    tar_argv.push_back(files.layout);
    tar_argv.push_back(files.relation_folder);
  }
  const std::string unpacked = work + "/unpacked", extracted = work + "/extracted";
  std::vector<std::string> ours_unpack_argv = {bench::CliPath(), "unpack", package, unpacked};
  std::vector<std::string> tar_unpack_argv = tar_options;
  tar_unpack_argv.insert(tar_unpack_argv.end(), {"-xf", archive, "-C", extracted});

  auto remove_package = [&] { fs::remove(package); };
  auto remove_archive = [&] { fs::remove(archive); };
  auto reset_unpacked = [&] { Reset(unpacked); };
  auto reset_extracted = [&] { Reset(extracted); };
  Command ours, tar, ours_unpack, tar_unpack;
  if (place.disk) {
    ours = FromShell("\"$@\"", ours_argv, src, remove_package);
    tar_argv.insert(tar_argv.begin(), {archive, work});
    tar = FromShell("a=$1 d=$2; shift 2; tar \"$@\" && exec sync -- \"$a\" \"$d\"", tar_argv, src,
                    remove_archive);
    ours_unpack = FromShell("\"$@\"", ours_unpack_argv, "", reset_unpacked);
    tar_unpack_argv.insert(tar_unpack_argv.begin(), extracted);
    tar_unpack = FromShell("d=$1; shift; tar \"$@\" && exec sync -f -- \"$d\"", tar_unpack_argv, "",
                           reset_extracted);
  } else {
    ours = {ours_argv, src, remove_package};
    tar_argv.insert(tar_argv.begin(), "tar");
    tar = {tar_argv, src, remove_archive};
    ours_unpack = {ours_unpack_argv, "", reset_unpacked};
    tar_unpack_argv.insert(tar_unpack_argv.begin(), "tar");
    tar_unpack = {tar_unpack_argv, "", reset_extracted};
  }
  for (bench::Cache cache : settings.caches) {
    auto packed = bench::Compare("pack " + row, size, cache, ours, tar, settings);
    if (cache == bench::Cache::kWarm) *pack = packed;
    if (!packed) continue;
    auto unpacked_figures =
        bench::Compare("unpack " + row, size, cache, ours_unpack, tar_unpack, settings);
    if (cache == bench::Cache::kWarm) *unpack = unpacked_figures;
  }
  fs::remove_all(unpacked);
  fs::remove_all(extracted);
}

// Every row, with the fixtures in `place`.
void MeasureIn(const Place& place, const bench::Settings& settings) {
  bench::Settings here = settings;
  here.dir = place.folder;
  const std::string where = place.disk ? " [disk]" : " [tmpfs]";
  std::printf("-- in %s: %s\n", place.folder.c_str(),
              place.disk ? "on a disk; the anchors are tar then sync (ARCHIVE FOLDER after -cf, -f after -xf)"
                         : "in memory; the anchors are tar alone");
  std::fflush(stdout);
  const std::string work = bench::FixtureFolder(here, "pack-compare");

  const std::vector<long> sizes = bench::Sizes(10, 10000, settings.max_size);
  std::vector<std::optional<bench::Figures>> packs, unpacks;
  for (long count : sizes) {
    const std::string src = work + "/src";
    Reset(src);
    const auto layouts = bench::WriteLayouts(src, count);
    std::optional<bench::Figures> pack, unpack;
    PackAndUnpack("small files" + where, std::to_string(count) + " layouts", place, work, src, layouts, {},
                  here, &pack, &unpack);
    packs.push_back(pack);
    unpacks.push_back(unpack);
    fs::remove_all(src);
  }
  bench::PrintGrowth("pack small files" + where, sizes, packs);
  bench::PrintGrowth("unpack small files" + where, sizes, unpacks);

  // 320 MiB in four pictures of one layout.
  const std::string src = work + "/big";
  Reset(src + "/BIG");
  std::string page;
  for (int i = 0; i < 4; ++i) {
    const std::string name = "PIC" + std::to_string(i) + ".JPG";
    bench::WriteFileOfSize(src + "/BIG/" + name, std::size_t{80} << 20, static_cast<unsigned>(i));
    page += "DrawPicture(\".\\BIG\\" + name + "\",0,0," + std::to_string(100 * i) + ",1000," +
            std::to_string(100 * i + 90) + ",0,0,0)\r\n";
  }
  std::ofstream(src + "/BIG/THUMB.JPG", std::ios::binary) << "thumbnail";
  std::ofstream(src + "/BIG.usd", std::ios::binary)
      << "[HEADER]\r\nHdRevision=2.00\r\nHdTitle=Big\r\nHdPhysicalPaperSize=A4\r\n"
         "HdDirection=Vertical\r\nHdMargines=42,42,42,42\r\nHdThumbnail=.\\BIG\\THUMB.JPG\r\n"
         "[PAGE]\r\n"
      << page;
  std::optional<bench::Figures> pack, unpack;
  PackAndUnpack("320 MiB, tar -b 2048" + where, "4 pictures", place, work, src, {{"BIG.usd", "BIG"}},
                {"-b", "2048"}, here, &pack, &unpack);
  fs::remove_all(work);
}

}  // namespace

int main(int argc, char** argv) {
  const bench::Settings settings = bench::ParseSettings(argc, argv);
  bench::PrintHeading("pack and unpack vs tar -cf / tar -xf", settings);
  for (const Place& place : Places(settings)) MeasureIn(place, settings);
  return 0;
}
