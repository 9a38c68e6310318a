// list beside the floor of its work, as whole processes.
//
// "layoutdesk-cli list --json" of a folder of 100, 1,000 and 10,000 layouts
// beside decode_floor, one process that decodes the same thumbnails at 1/8
// scale with libjpeg and does nothing else: what a list that shows
// thumbnails cannot avoid. Each layout names a 320 x 240 photo-like JPEG
// thumbnail in its relation folder; eight distinct pictures are hard-linked
// round-robin, so the large folder costs little disk while every layout's
// thumbnail is read on its own. Peak memory of both sides is printed: the
// list's must not grow with the number of thumbnails it has decoded.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/compare/comparison.h"
#include "bench/compare/fixtures.h"
#include "tests/support/jpeg_writer.h"

namespace {

namespace fs = std::filesystem;
using bench::Command;

constexpr int kPictures = 8;

void WritePicture(const fs::path& path, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> noise(-6, 6);
  testing_support::WriteJpeg(path.string(), 320, 240, [&](int x, int y, std::uint8_t* rgb) {
    rgb[0] = static_cast<std::uint8_t>(std::clamp((x * 255) / 320 + noise(random), 0, 255));
    rgb[1] = static_cast<std::uint8_t>(std::clamp((y * 255) / 240 + noise(random), 0, 255));
    rgb[2] = static_cast<std::uint8_t>(std::clamp(((x + y + static_cast<int>(seed) * 97) % 256) + noise(random), 0, 255));
  });
}

// Writes `count` layouts into `folder`; returns their thumbnails' paths
// relative to it.
std::vector<std::string> WriteFolder(const fs::path& folder, long count, const fs::path& pictures) {
  fs::remove_all(folder);
  fs::create_directories(folder);
  std::vector<std::string> thumbnails;
  for (long i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof(name), "L%05ld", i);
    fs::create_directories(folder / name);
    fs::create_hard_link(pictures / ("p" + std::to_string(i % kPictures) + ".jpg"), folder / name / "THUMB.JPG");
    std::ofstream(folder / (std::string(name) + ".usd"), std::ios::binary)
        << "[HEADER]\r\nHdRevision=2.00\r\nHdTitle=Layout " << name
        << "\r\nHdPhysicalPaperSize=A4\r\nHdDirection=Vertical\r\nHdMargines=42,42,42,42\r\n"
        << "HdThumbnail=.\\" << name << "\\THUMB.JPG\r\n[PAGE]\r\nDrawLine(0,0,100,100,8,0,0,0)\r\n";
    thumbnails.push_back(std::string(name) + "/THUMB.JPG");
  }
  return thumbnails;
}

}  // namespace

int main(int argc, char** argv) {
  const bench::Settings settings = bench::ParseSettings(argc, argv);
  bench::PrintHeading("list --json vs decoding its thumbnails at 1/8 in one process", settings);
  const std::string work = bench::FixtureFolder(settings, "list-compare");
  const fs::path pictures = fs::path(work) / "pictures";
  fs::create_directories(pictures);
  for (int i = 0; i < kPictures; ++i) WritePicture(pictures / ("p" + std::to_string(i) + ".jpg"), i);
  setenv("XDG_CONFIG_HOME", (work + "/config").c_str(), 1);

  const std::vector<long> sizes = bench::Sizes(100, 10000, settings.max_size);
  std::vector<std::optional<bench::Figures>> lists;
  for (long count : sizes) {
    const fs::path folder = fs::path(work) / "folder";
    const std::vector<std::string> thumbnails = WriteFolder(folder, count, pictures);
    const Command list{{bench::CliPath(), "list", "--json", folder.string()}, "", {}};
    Command floor{{LAYOUTDESK_DECODE_FLOOR_PATH}, folder.string(), {}};
    floor.argv.insert(floor.argv.end(), thumbnails.begin(), thumbnails.end());
    for (bench::Cache cache : settings.caches) {
      auto figures = bench::Compare("list --json", std::to_string(count) + " layouts", cache, list, floor, settings);
      if (cache == bench::Cache::kWarm) lists.push_back(figures);
    }
    fs::remove_all(folder);
  }
  bench::PrintGrowth("list --json", sizes, lists);
  return 0;
}
