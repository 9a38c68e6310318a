// SPDX-License-Identifier: Apache-2.0
// render beside ImageMagick drawing the same photos into the same frames,
// as whole processes.
//
// The sample album page (A4, three photo slots, slot 3 shown twice) filled
// with three 12-megapixel JPEGs and drawn at 300 dpi with "layoutdesk-cli
// render", beside one ImageMagick run that decodes each photo with a size
// hint (-define jpeg:size=) at the size its frame needs, fits it to the frame
// (fill and crop to the centre), places it on a white page of the same size
// and writes the page as PNG.
#include <filesystem>
#include <string>
#include <vector>

#include "bench/compare/comparison.h"
#include "tests/support/jpeg_writer.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPhotoWidth = 4000;
constexpr int kPhotoHeight = 3000;
constexpr int kDpi = 300;
constexpr int kLayoutDpi = 360;  // the layout's own dots

int Pixels(int layout_dots) { return layout_dots * kDpi / kLayoutDpi; }

// A photo frame of the album page in layout dots, and the photo it shows.
struct Frame {
  int x1, y1, x2, y2;
  int photo;
};

const Frame kFrames[] = {
    {179, 673, 1443, 1978, 0},
    {1533, 673, 2797, 1978, 1},
    {179, 2147, 1443, 3451, 2},
    {1533, 2147, 2797, 3451, 2},
};

// ImageMagick's command-line program: "magick" (version 7) or the version 6
// "convert" under its own name.
std::optional<std::string> ImageMagick() {
  for (const char* name : {"magick", "convert-im6.q16", "convert-im6.q16hdri"}) {
    if (auto path = bench::FindProgram(name)) return path;
  }
  return std::nullopt;
}

std::vector<std::string> ImageMagickArguments(const std::string& program,
                                              const std::vector<std::string>& photos,
                                              const std::string& out) {
  std::vector<std::string> args = {program, "-size",
                                   std::to_string(Pixels(2976)) + "x" + std::to_string(Pixels(4209)),
                                   "xc:white"};
  for (const Frame& frame : kFrames) {
    const int w = Pixels(frame.x2 - frame.x1), h = Pixels(frame.y2 - frame.y1);
    // Filling the frame from a landscape photo: the scaled photo's height is the frame's.
    const double scale = std::max(static_cast<double>(w) / kPhotoWidth,
                                  static_cast<double>(h) / kPhotoHeight);
    const std::string hint = std::to_string(static_cast<int>(kPhotoWidth * scale + 0.5)) + "x" +
                             std::to_string(static_cast<int>(kPhotoHeight * scale + 0.5));
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    args.insert(args.end(), {"(", "-define", "jpeg:size=" + hint, photos[frame.photo], "-resize",
                             size + "^", "-gravity", "center", "-extent", size, ")", "-gravity",
                             "northwest", "-geometry",
                             "+" + std::to_string(Pixels(frame.x1)) + "+" +
                                 std::to_string(Pixels(frame.y1)),
                             "-composite"});
  }
  args.push_back(out);
  return args;
}

}  // namespace

int main(int argc, char** argv) {
  const bench::Settings settings = bench::ParseSettings(argc, argv);
  bench::PrintHeading("render ALBUM at 300 dpi vs ImageMagick with a size hint", settings);
  const std::optional<std::string> magick = ImageMagick();
  if (!magick) {
    bench::PrintSkipped("render ALBUM 300 dpi",
                        "ImageMagick is not installed (Debian package imagemagick)");
    return 0;
  }
  const std::string work = bench::FixtureFolder(settings, "render-compare");
  const fs::path samples = fs::path(LAYOUTDESK_SOURCE_DIR) / "resources" / "samples";
  fs::copy_file(samples / "ALBUM.usd", fs::path(work) / "ALBUM.usd");
  fs::copy(samples / "ALBUM", fs::path(work) / "ALBUM", fs::copy_options::recursive);
  std::vector<std::string> photos;
  for (int i = 0; i < 3; ++i) {
    const std::string path = work + "/PHOTO" + std::to_string(i + 1) + ".JPG";
    // Smooth colour fields with fine texture: compresses like a photo.
    testing_support::WriteJpeg(path, kPhotoWidth, kPhotoHeight, [i](int x, int y, std::uint8_t* rgb) {
      const int t = ((x * 7 + y * 13) ^ (x * y)) & 15;
      rgb[0] = static_cast<std::uint8_t>((x / 16 + 60 * i + t) & 255);
      rgb[1] = static_cast<std::uint8_t>((y / 12 + 40 * i + t) & 255);
      rgb[2] = static_cast<std::uint8_t>(((x + y) / 28 + t) & 255);
    });
    photos.push_back(path);
  }
  bench::Command ours{{bench::CliPath(), "render", "-o", work + "/OURS.png", "--dpi",
                       std::to_string(kDpi), work + "/ALBUM.usd"},
                      "", {}};
  ours.argv.insert(ours.argv.end(), photos.begin(), photos.end());
  const bench::Command anchor{ImageMagickArguments(*magick, photos, work + "/THEIRS.png"), "", {}};
  for (bench::Cache cache : settings.caches) {
    bench::Compare("render ALBUM 300 dpi", "3 photos 12 MP", cache, ours, anchor, settings);
  }
  return 0;
}
