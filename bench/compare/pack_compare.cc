// pack and unpack beside tar, as whole processes.
//
// Many small files: 10, 100, 1,000 and 10,000 layouts of four small related
// files each, packed with "layoutdesk-cli pack" beside "tar -cf" of the same
// layouts and relation folders, and unpacked with "layoutdesk-cli unpack"
// beside "tar -xf". Big files: one layout with four pictures of 80 MiB
// (320 MiB), beside tar with 1 MiB records ("tar -b 2048"), which reads and
// writes in blocks as large as the packer's. The peak memory of each side
// is printed with the times.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/compare/fixtures.h"
#include "bench/compare/comparison.h"

namespace {

namespace fs = std::filesystem;
using bench::Command;

void Reset(const std::string& folder) {
  fs::remove_all(folder);
  fs::create_directories(folder);
}

// Compares pack and unpack of the layouts `layouts` (relative to `src`).
// `tar_options` go before tar's own.
void PackAndUnpack(const std::string& row, const std::string& size, const std::string& work,
                   const std::string& src, const std::vector<bench::LayoutFiles>& layouts,
                   const std::vector<std::string>& tar_options, const bench::Settings& settings,
                   std::optional<bench::Figures>* pack, std::optional<bench::Figures>* unpack) {
  const std::string package = work + "/out.fdp", archive = work + "/out.tar";
  Command ours{{bench::CliPath(), "pack", package}, src, [&] { fs::remove(package); }};
  Command tar{{"tar"}, src, [&] { fs::remove(archive); }};
  tar.argv.insert(tar.argv.end(), tar_options.begin(), tar_options.end());
  tar.argv.insert(tar.argv.end(), {"-cf", archive});
  for (const bench::LayoutFiles& files : layouts) {
    ours.argv.push_back(files.layout);
    tar.argv.push_back(files.layout);
    tar.argv.push_back(files.relation_folder);
  }
  const std::string unpacked = work + "/unpacked", extracted = work + "/extracted";
  Command ours_unpack{{bench::CliPath(), "unpack", package, unpacked}, "", [&] { Reset(unpacked); }};
  Command tar_unpack{{"tar"}, "", [&] { Reset(extracted); }};
  tar_unpack.argv.insert(tar_unpack.argv.end(), tar_options.begin(), tar_options.end());
  tar_unpack.argv.insert(tar_unpack.argv.end(), {"-xf", archive, "-C", extracted});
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

}  // namespace

int main(int argc, char** argv) {
  const bench::Settings settings = bench::ParseSettings(argc, argv);
  bench::PrintHeading("pack and unpack vs tar -cf / tar -xf", settings);
  const std::string work = bench::FixtureFolder(settings, "pack-compare");

  const std::vector<long> sizes = bench::Sizes(10, 10000, settings.max_size);
  std::vector<std::optional<bench::Figures>> packs, unpacks;
  for (long count : sizes) {
    const std::string src = work + "/src";
    Reset(src);
    const auto layouts = bench::WriteLayouts(src, count);
    std::optional<bench::Figures> pack, unpack;
    PackAndUnpack("small files", std::to_string(count) + " layouts", work, src, layouts, {},
                  settings, &pack, &unpack);
    packs.push_back(pack);
    unpacks.push_back(unpack);
    fs::remove_all(src);
  }
  bench::PrintGrowth("pack small files", sizes, packs);
  bench::PrintGrowth("unpack small files", sizes, unpacks);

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
  PackAndUnpack("320 MiB, tar -b 2048", "4 pictures", work, src, {{"BIG.usd", "BIG"}}, {"-b", "2048"},
                settings, &pack, &unpack);
  return 0;
}
