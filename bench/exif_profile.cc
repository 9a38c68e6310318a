// SPDX-License-Identifier: Apache-2.0
// Profile of ReadImageInfo over a folder of camera-like JPEGs, in-process.
//
// The folder holds kPhotoCount camera-like JPEGs of about 300 KB each, the
// ones compare/exif_compare.cc reads (camera_photo.h).
// BM_ReadImageInfoFolder calls ReadImageInfo on every file per iteration.
// The comparison with exiv2 runs whole processes: compare/exif_compare.cc.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/camera_photo.h"
#include "platform/host_path.h"
#include "sdk/image/read_image_info.h"

namespace {

constexpr int kPhotoCount = 300;

struct Folder {
  Folder() {
    host = std::filesystem::temp_directory_path() / ("layoutdesk-exif-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(host);
    for (int i = 0; i < kPhotoCount; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "IMG_%04d.JPG", i);
      const std::filesystem::path path = host / name;
      std::ofstream(path, std::ios::binary) << bench::CameraPhotoBytes(i);
      std::string system;
      if (!platform::ToSystemPath(path.string(), &system)) std::abort();
      system_paths.push_back(system);
    }
  }
  ~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(host, ignored);
  }
  std::filesystem::path host;
  std::vector<std::string> system_paths;
};

Folder& Photos() {
  static Folder folder;
  return folder;
}

void BM_ReadImageInfoFolder(benchmark::State& state) {
  const Folder& folder = Photos();
  tsl::ImageInfo info;
  for (auto _ : state) {
    for (const std::string& path : folder.system_paths) {
      const std::int32_t code = tsl::ReadImageInfo(path.c_str(), &info);
      if (code != tsl::kImageExifNew || info.exposure[0] == '\0') {
        state.SkipWithError("a bench photo did not read as expected");
        return;
      }
      benchmark::DoNotOptimize(info);
    }
  }
  state.counters["files_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kPhotoCount, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadImageInfoFolder)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
