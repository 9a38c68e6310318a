// SPDX-License-Identifier: Apache-2.0
// Profile of loading a typical layout, in-process, split into its parts.
//
// LoadLayout is the whole job a list or a pack does per layout: read the
// file, parse it, read the header and build the drawing objects, then copy
// the header and every object record out. ReadLayoutBytes is the file
// utility's part alone (resolving the path, opening, reading), ParseLayoutText
// the parser's and LoadLayoutFromMemory the layout detail's. How info of many
// layouts compares with reading them by cat is measured on whole processes:
// compare/library_compare.cc.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/host_path.h"
#include "sdk/document/tsl_layout_detail.h"
#include "sdk/document/tsl_parser.h"
#include "sdk/library/tsl_error.h"
#include "sdk/library/tsl_file_util.h"

namespace {

// The sample album page: nine drawing commands of all three kinds, a header
// with every common key; under a kilobyte, like most layouts.
constexpr const char* kLayout = LAYOUTDESK_SOURCE_DIR "/resources/samples/ALBUM.usd";

std::string SystemPath(const std::string& host) {
  std::string system;
  if (!platform::ToSystemPath(host, &system)) return {};
  return system;
}

std::string FolderOf(const std::string& system_path) {
  return system_path.substr(0, system_path.rfind('\\'));
}

std::string Contents() {
  std::ifstream file(kLayout, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void BM_LoadLayout(benchmark::State& state) {
  const std::string path = SystemPath(kLayout);
  const std::int64_t size = static_cast<std::int64_t>(Contents().size());
  tsl::TSLLayoutHeader header;
  tsl::TSLObjectRecord record;
  for (auto _ : state) {
    tsl::TSLLayoutDetail detail;
    if (detail.LoadFile(path.c_str()) != tsl::kOk) {
      state.SkipWithError("the sample layout does not load");
      break;
    }
    detail.GetInfo(&header);
    int type = 0;
    for (int i = 0; i < header.object_count; ++i) detail.GetObjectRecord(i, &type, &record);
    benchmark::DoNotOptimize(header);
    benchmark::DoNotOptimize(record);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_LoadLayout);

void BM_ReadLayoutBytes(benchmark::State& state) {
  const std::string path = SystemPath(kLayout);
  std::vector<char> buffer;
  std::int64_t bytes = 0;
  for (auto _ : state) {
    tsl::TSL_FileUtil file(path.c_str(), false, false);
    std::uint32_t size = 0;
    file.GetSize(&size);
    buffer.resize(size);
    if (size == 0 || file.Read(size, buffer.data()) != tsl::kOk) {
      state.SkipWithError("the sample layout cannot be read");
      break;
    }
    benchmark::DoNotOptimize(buffer.data());
    bytes += size;
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_ReadLayoutBytes);

void BM_ParseLayoutText(benchmark::State& state) {
  const std::string text = Contents();
  for (auto _ : state) {
    tsl::TSLParser parser;
    if (parser.Parse(text.data(), text.size()) != tsl::kOk) {
      state.SkipWithError("the sample layout does not parse");
      break;
    }
    benchmark::DoNotOptimize(parser.SectionCount());
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseLayoutText);

void BM_LoadLayoutFromMemory(benchmark::State& state) {
  const std::string text = Contents();
  const std::string folder = FolderOf(SystemPath(kLayout));
  for (auto _ : state) {
    tsl::TSLLayoutDetail detail;
    if (detail.LoadMemory(folder.c_str(), text.data(), text.size()) != tsl::kOk) {
      state.SkipWithError("the sample layout does not load");
      break;
    }
    benchmark::DoNotOptimize(detail.header().object_count);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_LoadLayoutFromMemory);

}  // namespace

BENCHMARK_MAIN();
