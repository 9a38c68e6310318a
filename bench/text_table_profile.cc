// SPDX-License-Identifier: Apache-2.0
// The cost of the text table's read-at-every-lookup design on the shipped
// table: one lookup (a window reads one per label), and building the paper
// table the catalog needs (the order keys, then a name and an icon per paper).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/text_table.h"
#include "platform/host_path.h"
#include "platform/ini_reader.h"

namespace {

app::CTextTable ShippedTable() {
  std::string path;
  if (!platform::ToSystemPath(LAYOUTDESK_SOURCE_DIR "/resources/layoutdesk.INI", &path)) std::abort();
  return app::CTextTable::AtPath(path);
}

void BM_GetText(benchmark::State& state) {
  app::CTextTable table = ShippedTable();
  for (auto _ : state) benchmark::DoNotOptimize(table.GetText("ERR_NOT_FOLDER_NAME_DOT"));
}
BENCHMARK(BM_GetText);

void BM_PaperTable(benchmark::State& state) {
  app::CTextTable table = ShippedTable();
  for (auto _ : state) {
    std::vector<std::string> papers = table.PaperOrder();
    papers.push_back("NotSupported");
    for (const std::string& paper : papers) {
      benchmark::DoNotOptimize(table.GetText(paper));
      benchmark::DoNotOptimize(table.ResolveFile(table.GetText("ICON_" + paper)));
    }
  }
}
BENCHMARK(BM_PaperTable);

void BM_IniValueInMemory(benchmark::State& state) {
  std::string path;
  platform::ToSystemPath(LAYOUTDESK_SOURCE_DIR "/resources/layoutdesk.INI", &path);
  platform::IniFile file;
  file.Load(path);
  for (auto _ : state) benchmark::DoNotOptimize(file.Value("STRING", "ERR_NOT_FOLDER_NAME_DOT", "", 1024));
}
BENCHMARK(BM_IniValueInMemory);

}  // namespace

BENCHMARK_MAIN();
