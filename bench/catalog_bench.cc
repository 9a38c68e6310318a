// SPDX-License-Identifier: Apache-2.0
// The catalog's speed on big folders: filling a local list from cold (every
// entry built, no picture decoded), then asking for every row's picture (each
// decoded, as a window scrolled through the whole list would), against
// decoding the same thumbnails with `djpeg -scale 1/8`, the floor of what
// showing them must do, and a refill from the warm cache, at 100, 1,000 and
// 10,000 layouts.
//
// Usage: catalog_bench [--runs N] [--max-size N] [--dir PATH]
//   --runs      measurements per figure (median printed; default 3)
//   --max-size  leave out folders larger than N layouts
//   --dir       where the folders are written (default: the temp folder)
//
// Each layout is an A4 layout naming a 1600 x 1200 JPEG thumbnail of about
// 300 KB in its relation folder. Eight distinct pictures are hard-linked
// round-robin, so a 10,000-layout folder costs 2.4 MB of disk while every
// layout's thumbnail is decoded on its own. The djpeg floor runs one djpeg
// process per thumbnail, sequentially, as a user's script would; the
// in-process floor decodes each thumbnail at 1/8 with the SDK's decoder and
// nothing else. Files are in the page cache for all of them.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/layout_desk_app.h"
#include "app/text_table.h"
#include "platform/file.h"
#include "platform/host_path.h"
#include "sdk/image/jpeg_decoder.h"
#include "tests/support/jpeg_writer.h"
#include "catalog/catalog.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kPictures = 8;

struct Options {
  int runs = 3;
  long max_size = -1;
  fs::path dir = fs::temp_directory_path();
};

double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

std::string SystemPath(const fs::path& host) {
  std::string system;
  if (!platform::ToSystemPath(host.string(), &system)) {
    std::fprintf(stderr, "no system path for %s\n", host.c_str());
    std::exit(1);
  }
  return system;
}

// A photo-like picture: smooth gradients with fine noise, so that it
// compresses as a photo does (about 300 KB at quality 90).
void WritePicture(const fs::path& path, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> noise(-6, 6);
  testing_support::WriteJpeg(path.string(), 1600, 1200, [&](int x, int y, std::uint8_t* rgb) {
    rgb[0] = static_cast<std::uint8_t>(std::clamp((x * 255) / 1600 + noise(random), 0, 255));
    rgb[1] = static_cast<std::uint8_t>(std::clamp((y * 255) / 1200 + noise(random), 0, 255));
    rgb[2] = static_cast<std::uint8_t>(
        std::clamp(((x + y + static_cast<int>(seed) * 97) % 256) + noise(random), 0, 255));
  });
}

// Writes `count` layouts into `folder` and returns the host paths of their
// thumbnails.
std::vector<fs::path> WriteFolder(const fs::path& folder, long count, const fs::path& pictures) {
  fs::remove_all(folder);
  fs::create_directories(folder);
  std::vector<fs::path> thumbnails;
  for (long i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof(name), "L%05ld", i);
    fs::create_directories(folder / name);
    const fs::path thumbnail = folder / name / "THUMB.JPG";
    fs::create_hard_link(pictures / ("p" + std::to_string(i % kPictures) + ".jpg"), thumbnail);
    std::ofstream(folder / (std::string(name) + ".usd"), std::ios::binary)
        << "[HEADER]\r\nHdRevision=2.00\r\nHdTitle=Layout " << name
        << "\r\nHdPhysicalPaperSize=A4\r\nHdDirection=Vertical\r\nHdMargines=42,42,42,42\r\n"
        << "HdThumbnail=.\\" << name
        << "\\THUMB.JPG\r\n[PAGE]\r\nDrawLine(0,0,100,100,8,0,0,0)\r\n";
    thumbnails.push_back(thumbnail);
  }
  return thumbnails;
}

// Runs `djpeg -scale 1/8 -outfile /dev/null FILE` once per file.
void RunDjpeg(const std::vector<fs::path>& files) {
  for (const fs::path& file : files) {
    std::string arguments[] = {"djpeg", "-scale", "1/8", "-outfile", "/dev/null", file.string()};
    char* argv[] = {arguments[0].data(),
                    arguments[1].data(),
                    arguments[2].data(),
                    arguments[3].data(),
                    arguments[4].data(),
                    arguments[5].data(),
                    nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "djpeg", nullptr, nullptr, argv, environ) != 0) {
      std::fprintf(stderr, "djpeg cannot be run (apt-get install libjpeg-turbo-progs)\n");
      std::exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "djpeg failed on %s\n", file.c_str());
      std::exit(1);
    }
  }
}

// Decodes each file at 1/8 in this process.
void DecodeAll(const std::vector<fs::path>& files) {
  for (const fs::path& file : files) {
    platform::File open;
    tsl::RgbPicture picture;
    if (open.Open(SystemPath(file), platform::File::Mode::kRead) ||
        tsl::DecodeJpeg(open, tsl::JpegDecodeRequest{}, &picture) != tsl::JpegStatus::kOk) {
      std::fprintf(stderr, "cannot decode %s\n", file.c_str());
      std::exit(1);
    }
  }
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--runs") == 0) {
      options.runs = std::max(1, std::atoi(argv[i + 1]));
    } else if (std::strcmp(argv[i], "--max-size") == 0) {
      options.max_size = std::atol(argv[i + 1]);
    } else if (std::strcmp(argv[i], "--dir") == 0) {
      options.dir = argv[i + 1];
    } else {
      std::fprintf(stderr, "usage: catalog_bench [--runs N] [--max-size N] [--dir PATH]\n");
      std::exit(2);
    }
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);
  const fs::path root = options.dir / ("catalog_bench_" + std::to_string(getpid()));
  const fs::path pictures = root / "pictures";
  fs::create_directories(pictures);
  for (int i = 0; i < kPictures; ++i)
    WritePicture(pictures / ("p" + std::to_string(i) + ".jpg"), i);
  const auto picture_bytes = fs::file_size(pictures / "p0.jpg");

  app::CLayoutDeskApp app;
  app.SetTextTable(app::CTextTable::AtPath(
      SystemPath(fs::path(LAYOUTDESK_SOURCE_DIR) / "resources/layoutdesk.INI")));

  std::printf(
      "catalog FillList, local list of N layouts with %.0f KB 1600x1200 thumbnails; median of %d "
      "runs\n",
      picture_bytes / 1024.0, options.runs);
  std::printf("%8s %12s %12s %12s %12s %8s %8s %14s %12s\n", "N", "cold fill s", "pictures s",
              "djpeg s", "decode s", "all/dj", "all/dec", "refill ms", "ms/1000 rows");
  for (long count : {100L, 1000L, 10000L}) {
    if (options.max_size >= 0 && count > options.max_size) continue;
    const fs::path folder = root / ("n" + std::to_string(count));
    const std::vector<fs::path> thumbnails = WriteFolder(folder, count, pictures);
    const std::string system_folder = SystemPath(folder);
    std::vector<double> cold, pictures_all, djpeg, decode, refill;
    for (int run = 0; run < options.runs; ++run) {
      catalog::Catalog catalog(app);
      catalog::LayoutList list;
      list.SetFolder(system_folder);
      list.set_local(true);
      cold.push_back(Seconds([&] { catalog.FillList(&list); }));
      const catalog::CatalogCounts after_cold = catalog.counts();
      if (list.row_count() != count || after_cold.thumbnails_added != count ||
          catalog.thumbnails().decodes() != 0) {
        std::fprintf(stderr, "fill listed %d rows, added %lld thumbnails, decoded %lld\n",
                     list.row_count(), static_cast<long long>(after_cold.thumbnails_added),
                     static_cast<long long>(catalog.thumbnails().decodes()));
        return 1;
      }
      pictures_all.push_back(Seconds([&] {
        for (const catalog::ListRow& row : list.rows()) {
          catalog.thumbnails().Picture(catalog.FindEntry(row.path)->thumbnail_index);
        }
      }));
      if (catalog.thumbnails().decodes() != count) {
        std::fprintf(stderr, "decoded %lld pictures\n",
                     static_cast<long long>(catalog.thumbnails().decodes()));
        return 1;
      }
      refill.push_back(Seconds([&] { catalog.FillList(&list); }));
      if (catalog.counts().entries_built != after_cold.entries_built ||
          catalog.counts().thumbnails_added != after_cold.thumbnails_added) {
        std::fprintf(stderr, "the refill built entries or added thumbnails\n");
        return 1;
      }
      djpeg.push_back(Seconds([&] { RunDjpeg(thumbnails); }));
      decode.push_back(Seconds([&] { DecodeAll(thumbnails); }));
    }
    const double c = Median(cold), p = Median(pictures_all), d = Median(djpeg), e = Median(decode),
                 r = Median(refill);
    std::printf("%8ld %12.3f %12.3f %12.3f %12.3f %8.2f %8.2f %14.2f %12.2f\n", count, c, p, d, e,
                (c + p) / d, (c + p) / e, r * 1000, r * 1000 * 1000 / count);
    fs::remove_all(folder);
  }
  fs::remove_all(root);
  return 0;
}
