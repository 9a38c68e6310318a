// SPDX-License-Identifier: Apache-2.0
// Profile of drawing a 4-photo layout from 12-megapixel JPEGs, in-process.
//
// (The comparison with ImageMagick runs whole processes:
// compare/render_compare.cc.)
//
// The four photos (4000 x 3000, about 3 MB each, a different picture in
// each) are written once into a temporary folder. BM_RenderPreview and
// BM_RenderPrint run the render command in-process per iteration, at the
// resolution in the benchmark's argument; each also reports "peak_rss_MiB",
// the peak resident memory of a separate process that runs the same render
// once (so earlier iterations cannot inflate it). BM_DecodeJpeg decodes one
// photo at the size a 150-dpi frame needs (argument 1) and at full size
// (argument 0), the saving scaled decoding brings.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

#include "cli/draw/render_drawing.h"
#include "cli/lib/cli.h"
#include "cli/lib/render_command.h"
#include "sdk/image/jpeg_decoder.h"
#include "tests/support/jpeg_writer.h"

namespace {

constexpr int kPhotoWidth = 4000;
constexpr int kPhotoHeight = 3000;

// A4 portrait, a 2 x 2 grid of photo slots fitted to their frames, a rule
// and a date stamp.
const char kLayout[] =
    "[HEADER]\r\nHdRevision=2.00\r\nHdTitle=Four photos\r\nHdPhysicalPaperSize=A4\r\n"
    "HdDirection=Vertical\r\nHdMargines=42,42,42,42\r\n[PAGE]\r\n"
    "DrawPicture(\"\",1,179,300,1443,1900,4,0,4)\r\n"
    "DrawPicture(\"\",2,1533,300,2797,1900,4,0,4)\r\n"
    "DrawPicture(\"\",3,179,2000,1443,3600,4,1,4)\r\n"
    "DrawPicture(\"\",4,1533,2000,2797,3600,4,1,4)\r\n"
    "DrawLine(179,3700,2797,3700,12,90,60,40)\r\n"
    "DrawStrings(\"\",1,\"%Y.%L.%D\",179,3800,2797,4000,0,\"Sans\",0,40,40,40)\r\n";

struct Fixture {
  std::filesystem::path folder;
  std::string layout;
  std::vector<std::string> photos;

  Fixture() {
    folder = std::filesystem::temp_directory_path() /
             ("layoutdesk-render-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    layout = (folder / "FOUR.usd").string();
    std::ofstream(layout, std::ios::binary) << kLayout;
    for (int i = 0; i < 4; ++i) {
      const std::string path = (folder / ("PHOTO" + std::to_string(i + 1) + ".JPG")).string();
      // Smooth colour fields with fine texture: compresses like a photo.
      testing_support::WriteJpeg(path, kPhotoWidth, kPhotoHeight,
                                 [i](int x, int y, std::uint8_t* rgb) {
                                   const int t = ((x * 7 + y * 13) ^ (x * y)) & 15;
                                   rgb[0] = static_cast<std::uint8_t>((x / 16 + 60 * i + t) & 255);
                                   rgb[1] = static_cast<std::uint8_t>((y / 12 + 40 * i + t) & 255);
                                   rgb[2] = static_cast<std::uint8_t>(((x + y) / 28 + t) & 255);
                                 });
      photos.push_back(path);
    }
  }
  ~Fixture() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

std::vector<std::string> RenderArguments(bool print, int dpi) {
  Fixture& f = TheFixture();
  std::vector<std::string> args = {"layoutdesk-cli", "render", f.layout};
  args.insert(args.end(), f.photos.begin(), f.photos.end());
  args.insert(args.end(), {"-o", (f.folder / "OUT.png").string(), "--dpi", std::to_string(dpi)});
  if (print) args.insert(args.end(), {"--print", "--band", "256", "--max-page", "100000"});
  return args;
}

// The drawing runs in this process, as it does in the tool's helper program.
int Render(std::vector<std::string> args) {
  cli::LinkRenderDrawing(&cli::DrawRender);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::ostringstream out, err;
  return cli::Run(static_cast<int>(args.size()), argv.data(), out, err);
}

// Peak resident memory, in MiB, of a child process that renders once; -1
// when the child fails.
double PeakMemoryOfOneRender(const std::vector<std::string>& args) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) _exit(Render(args) == 0 ? 0 : 1);
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    return -1;
  }
  return usage.ru_maxrss / 1024.0;  // kilobytes on Linux
}

// The renders the benchmarks run, as (print, dpi).
const std::pair<bool, int> kRenders[] = {{false, 150}, {false, 300}, {true, 300}};

std::map<std::pair<bool, int>, double>& PeakMemory() {
  static std::map<std::pair<bool, int>, double> peaks;
  return peaks;
}

void RunRenderBenchmark(benchmark::State& state, bool print) {
  const int dpi = static_cast<int>(state.range(0));
  const std::vector<std::string> args = RenderArguments(print, dpi);
  const double peak = PeakMemory()[{print, dpi}];
  for (auto _ : state) {
    if (Render(args) != 0) {
      state.SkipWithError("render failed");
      return;
    }
  }
  state.counters["peak_rss_MiB"] = peak;
  state.counters["photo_MP"] = 4 * kPhotoWidth * kPhotoHeight / 1e6;
}

void BM_RenderPreview(benchmark::State& state) { RunRenderBenchmark(state, false); }
void BM_RenderPrint(benchmark::State& state) { RunRenderBenchmark(state, true); }

// A frame of 1264 x 1600 layout dots at 150 dpi is about 527 x 667 pixels.
void BM_DecodeJpeg(benchmark::State& state) {
  const bool scaled = state.range(0) == 1;
  std::ifstream in(TheFixture().photos[0], std::ios::binary);
  const std::vector<std::uint8_t> photo((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  tsl::JpegDecodeRequest request;
  request.min_width = scaled ? 667 : kPhotoWidth;
  request.min_height = scaled ? 527 : kPhotoHeight;
  tsl::RgbPicture picture;
  for (auto _ : state) {
    if (tsl::DecodeJpeg(photo, request, &picture) != tsl::JpegStatus::kOk) {
      state.SkipWithError("decode failed");
      return;
    }
    benchmark::DoNotOptimize(picture.pixels.data());
  }
  state.counters["decoded_MP"] = picture.width * static_cast<double>(picture.height) / 1e6;
}

BENCHMARK(BM_RenderPreview)->Arg(150)->Arg(300)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RenderPrint)->Arg(300)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DecodeJpeg)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

// The memory of each render is measured in a child before any render runs in
// this process, so every child starts without a drawing set-up (or threads)
// of its own.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (const auto& render : kRenders) {
    PeakMemory()[render] = PeakMemoryOfOneRender(RenderArguments(render.first, render.second));
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
