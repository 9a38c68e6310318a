// SPDX-License-Identifier: Apache-2.0
// info and search beside reading the same layouts with cat and find, as
// whole processes.
//
// info: "layoutdesk-cli info" of 100, 1,000 and 10,000 layouts in one folder
// beside "cat" of the same files. search: "layoutdesk-cli search
// --recursive" of a folder holding as many layouts, 100 to a subfolder (with
// their relation folders), beside "find -iname '*.usd'" over it that reads
// every file found. Also info of one layout set naming 640 to 64,000
// layouts, beside cat of it.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/compare/fixtures.h"
#include "bench/compare/comparison.h"

namespace {

namespace fs = std::filesystem;
using bench::Command;

}  // namespace

int main(int argc, char** argv) {
  const bench::Settings settings = bench::ParseSettings(argc, argv);
  bench::PrintHeading("info vs cat, search --recursive vs find plus reading", settings);
  const std::string work = bench::FixtureFolder(settings, "library-compare");
  const std::vector<long> sizes = bench::Sizes(100, 10000, settings.max_size);

  std::vector<std::optional<bench::Figures>> infos, searches;
  for (long count : sizes) {
    const std::string flat = work + "/flat";
    const auto layouts = bench::WriteLayouts(flat, count);
    Command info{{bench::CliPath(), "info"}, flat, {}};
    Command cat{{"cat"}, flat, {}};
    for (const bench::LayoutFiles& files : layouts) {
      info.argv.push_back(files.layout);
      cat.argv.push_back(files.layout);
    }
    const std::string size = std::to_string(count) + " layouts";
    for (bench::Cache cache : settings.caches) {
      auto figures = bench::Compare("info", size, cache, info, cat, settings);
      if (cache == bench::Cache::kWarm) infos.push_back(figures);
    }
    fs::remove_all(flat);

    const std::string tree = work + "/tree";
    bench::WriteLayouts(tree, count, 100);
    Command search{{bench::CliPath(), "search", "--recursive", tree}, "", {}};
    Command find{{"find", tree, "-iname", "*.usd", "-exec", "cat", "{}", "+"}, "", {}};
    for (bench::Cache cache : settings.caches) {
      auto figures = bench::Compare("search --recursive", size, cache, search, find, settings);
      if (cache == bench::Cache::kWarm) searches.push_back(figures);
    }
    fs::remove_all(tree);
  }
  bench::PrintGrowth("info", sizes, infos);
  bench::PrintGrowth("search --recursive", sizes, searches);

  // A layout set naming 640 to 64,000 layouts: reading its names must grow
  // with their number, not with its square.
  const std::vector<long> set_sizes = bench::Sizes(640, 64000, settings.max_size);
  std::vector<std::optional<bench::Figures>> sets;
  for (long count : set_sizes) {
    const std::string set = work + "/BIG.usm";
    {
      std::ofstream out(set, std::ios::binary);
      out << "[HEADER]\r\nHdRevision=1.00\r\nHdTitle=Many layouts\r\nHdClassification=01.00\r\n"
             "HdCapability=1\r\nHdCount=" << count << "\r\n";
      for (long i = 1; i <= count; ++i) out << "HdFilename=L" << i << ".usd\r\n";
    }
    const Command info{{bench::CliPath(), "info", set}, "", {}};
    const Command cat{{"cat", set}, "", {}};
    for (bench::Cache cache : settings.caches) {
      auto figures = bench::Compare("info of a layout set", std::to_string(count) + " names", cache,
                                    info, cat, settings);
      if (cache == bench::Cache::kWarm) sets.push_back(figures);
    }
  }
  bench::PrintGrowth("info of a layout set", set_sizes, sets);
  return 0;
}
