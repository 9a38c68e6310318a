// SPDX-License-Identifier: Apache-2.0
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
#include <filesystem>
#include <string>
#include <vector>

#include "bench/compare/comparison.h"
#include "bench/compare/fixtures.h"

namespace {

namespace fs = std::filesystem;
using bench::Command;

}  // namespace

int main(int argc, char** argv) {
  const bench::Settings settings = bench::ParseSettings(argc, argv);
  bench::PrintHeading("list --json vs decoding its thumbnails at 1/8 in one process", settings);
  const std::string work = bench::FixtureFolder(settings, "list-compare");
  const std::string pictures = work + "/pictures";
  bench::WriteThumbnailPictures(pictures);
  setenv("XDG_CONFIG_HOME", (work + "/config").c_str(), 1);

  const std::vector<long> sizes = bench::Sizes(100, 10000, settings.max_size);
  std::vector<std::optional<bench::Figures>> lists;
  for (long count : sizes) {
    const fs::path folder = fs::path(work) / "folder";
    const std::vector<std::string> thumbnails =
        bench::WriteThumbnailedLayouts(folder.string(), count, pictures);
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
