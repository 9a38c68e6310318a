// SPDX-License-Identifier: Apache-2.0
// exif beside exiv2 reading the same tags of the same photos, as whole
// processes.
//
// 10 and 100 camera-like JPEGs of about 300 KB (an Exif segment with the
// usual tags, a thumbnail and a maker note, then the picture data), read
// with "layoutdesk-cli exif" beside one "exiv2 -g" run over the same files
// that prints the same tags.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench/camera_photo.h"
#include "bench/compare/fixtures.h"
#include "bench/compare/comparison.h"

int main(int argc, char** argv) {
  const bench::Settings settings = bench::ParseSettings(argc, argv);
  bench::PrintHeading("exif vs exiv2 -g of the same tags", settings);
  if (!bench::FindProgram("exiv2")) {
    bench::PrintSkipped("exif", "exiv2 is not installed (Debian package exiv2)");
    return 0;
  }
  const std::string work = bench::FixtureFolder(settings, "exif-compare");
  // The tags the shooting information is made of.
  const char* const kTags[] = {
      "Exif.Photo.ExposureTime",      "Exif.Photo.FNumber",  "Exif.Photo.ISOSpeedRatings",
      "Exif.Image.Model",             "Exif.Photo.Flash",    "Exif.Photo.DateTimeOriginal",
      "Exif.Photo.DateTimeDigitized", "Exif.Image.DateTime", "Exif.Photo.ExifVersion",
  };
  const std::vector<long> sizes = bench::Sizes(10, 100, settings.max_size);
  std::vector<std::optional<bench::Figures>> figures;
  int written = 0;
  std::vector<std::string> photos;
  for (long count : sizes) {
    for (; written < count; ++written) {
      char name[32];
      std::snprintf(name, sizeof name, "IMG_%04d.JPG", written);
      std::ofstream(work + "/" + name, std::ios::binary) << bench::CameraPhotoBytes(written);
      photos.push_back(name);
    }
    bench::Command ours{{bench::CliPath(), "exif"}, work, {}};
    bench::Command exiv2{{"exiv2", "-q", "-Pv"}, work, {}};
    for (const char* tag : kTags) exiv2.argv.insert(exiv2.argv.end(), {"-g", tag});
    ours.argv.insert(ours.argv.end(), photos.begin(), photos.end());
    exiv2.argv.insert(exiv2.argv.end(), photos.begin(), photos.end());
    for (bench::Cache cache : settings.caches) {
      auto result = bench::Compare("exif", std::to_string(count) + " photos", cache, ours, exiv2,
                                   settings);
      if (cache == bench::Cache::kWarm) figures.push_back(result);
    }
  }
  bench::PrintGrowth("exif", sizes, figures);
  return 0;
}
