// SPDX-License-Identifier: Apache-2.0
#include "bench/compare/fixtures.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "tests/support/jpeg_writer.h"

namespace bench {

namespace {

namespace fs = std::filesystem;

// The four related files of layout `number`: thumbnail and three pictures.
// A package keeps file names without their folders, so every layout's
// names are its own.
std::vector<std::string> RelatedNames(long number) {
  // The order matters: LayoutText uses the first name as the thumbnail and the other three as
  // pictures. Number 1 gives T00001.JPG, A00001.JPG, B00001.JPG and C00001.JPG.
  std::vector<std::string> names;
  for (char kind : {'T', 'A', 'B', 'C'}) {
    char name[32];
    std::snprintf(name, sizeof name, "%c%05ld.JPG", kind, number);
    names.push_back(name);
  }
  return names;
}

std::string LayoutText(const std::string& name, long number) {
  // Relative to the layout file itself, so a "D0001" subfolder never appears here: the layout and
  // its relation folder lie side by side in it. Layout 1 names its thumbnail
  // ".\L00001\T00001.JPG".
  const std::string folder = ".\\" + name + "\\";
  const std::vector<std::string> related = RelatedNames(number);
  std::string text =
      "[HEADER]\r\nHdRevision=2.01\r\nHdTitle=Album page " + std::to_string(number) +
      "\r\nHdAuthor=LayoutDesk bench\r\nHdCopyright=Written for LayoutDesk\r\n"
      "HdCopyFlag=Possible\r\nHdChangeFlag=Possible\r\nHdKeyWord=album\r\n"
      "HdComment=Two photos and three pictures\r\nHdApplication=LayoutDesk\r\n"
      "HdPhysicalPaperSize=A4\r\nHdDirection=Vertical\r\nHdMargines=42,42,42,42\r\n"
      "HdThumbnail=" + folder + related[0] + "\r\n\r\n[PAGE]\r\n"
      "DrawStrings(\"\",0,\"Our summer\",179,253,2797,505,0,\"Serif\",0,90,60,40)\r\n"
      "DrawPicture(\"\",1,179,673,1443,1978,4,1,4)\r\n"
      "DrawPicture(\"\",2,1533,673,2797,1978,4,1,4)\r\n"
      "DrawLine(179,3620,2797,3620,34,90,60,40)\r\n"
      "DrawPicture(\"" + folder + related[1] + "\",0,0,0,300,300,0,2,0)\r\n"
      "DrawPicture(\"" + folder + related[2] + "\",0,2676,3909,2976,4209,2,2,8)\r\n"
      "DrawPicture(\"" + folder + related[3] + "\",0,2676,0,2976,300,2,2,8)\r\n";
  return text;
}

}  // namespace

void WriteFileOfSize(const std::string& path, std::size_t bytes, unsigned seed) {
  std::mt19937 random(seed);
  // At most 1 MiB of random bytes is made and then reused, so large files cost little time and
  // memory. The same seed and size give the same file. For 0 bytes the block is empty, but the
  // loop that touches its first byte does not run either.
  std::string block(std::min<std::size_t>(bytes, std::size_t{1} << 20), '\0');
  for (char& c : block) c = static_cast<char>(random() & 0xFF);
  std::ofstream out(path, std::ios::binary);
  for (std::size_t done = 0; done < bytes;) {
    // The last step may be shorter: 2.5 MiB is written as 1, 1 and 0.5 MiB, with first bytes 0, 1
    // and 2.
    const std::size_t step = std::min(block.size(), bytes - done);
    block[0] = static_cast<char>(done >> 20);  // no two blocks alike
    out.write(block.data(), static_cast<std::streamsize>(step));
    done += step;
  }
}

std::vector<LayoutFiles> WriteLayouts(const std::string& folder, long count, long per_folder,
                                      long first) {
  std::vector<LayoutFiles> files;
  for (long i = 0; i < count; ++i) {
    const long number = first + i;
    char name[32];
    std::snprintf(name, sizeof name, "L%05ld", number);
    std::string sub;
    if (per_folder > 0) {
      char sub_name[32];
      // Grouping follows the position `i`, not the layout's number: with 100 per folder, positions
      // 0 to 99 go to D0001 and 100 starts D0002.
      std::snprintf(sub_name, sizeof sub_name, "D%04ld", 1 + i / per_folder);
      sub = std::string(sub_name) + "/";
    }
    const fs::path relation = fs::path(folder) / (sub + name);
    // Also creates `folder` and the subfolder, which must exist before the layout file is opened
    // beside its relation folder.
    fs::create_directories(relation);
    std::ofstream(relation.string() + ".usd", std::ios::binary) << LayoutText(name, number);
    const std::vector<std::string> related = RelatedNames(number);
    for (unsigned k = 0; k < related.size(); ++k) {
      // The sizes are 1024, 1088, 1152 and 1216 bytes. Four seeds belong to each number, 4 to 7
      // for layout 1 and 8 to 11 for layout 2, so neighbouring layouts do not share contents.
      WriteFileOfSize((relation / related[k]).string(), 1024 + 64 * k,
                      static_cast<unsigned>(number * 4 + k));
    }
    files.push_back({sub + name + ".usd", sub + name});
  }
  return files;
}

void WriteThumbnailPictures(const std::string& folder) {
  fs::create_directories(folder);
  for (unsigned seed = 0; seed < 8; ++seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> noise(-6, 6);
    const std::string path = folder + "/p" + std::to_string(seed) + ".jpg";
    testing_support::WriteJpeg(path, 320, 240, [&](int x, int y, std::uint8_t* rgb) {
      // Red rises from left to right, green from top to bottom and blue along the diagonal,
      // shifted by the seed: for seed 3 it starts at 291 % 256 = 35. The clamp matters at the
      // ends, where noise could turn 0 into -6, which would wrap to 250 in a byte.
      rgb[0] = static_cast<std::uint8_t>(std::clamp((x * 255) / 320 + noise(random), 0, 255));
      rgb[1] = static_cast<std::uint8_t>(std::clamp((y * 255) / 240 + noise(random), 0, 255));
      rgb[2] = static_cast<std::uint8_t>(
          std::clamp(((x + y + static_cast<int>(seed) * 97) % 256) + noise(random), 0, 255));
    });
  }
}

std::vector<std::string> WriteThumbnailedLayouts(const std::string& folder, long count,
                                                 const std::string& pictures) {
  // Making a hard link fails when the name already exists, so a repeated call needs the old folder
  // gone. `pictures` must therefore lie outside `folder`.
  fs::remove_all(folder);
  fs::create_directories(folder);
  std::vector<std::string> thumbnails;
  for (long i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof(name), "L%05ld", i);
    fs::create_directories(fs::path(folder) / name);
    // Layout 10 gets p2.jpg. The eight pictures must have been written already, on the same file
    // system, since a hard link cannot cross to another; otherwise this throws.
    fs::create_hard_link(fs::path(pictures) / ("p" + std::to_string(i % 8) + ".jpg"),
                         fs::path(folder) / name / "THUMB.JPG");
    std::ofstream(fs::path(folder) / (std::string(name) + ".usd"), std::ios::binary)
        << "[HEADER]\r\nHdRevision=2.00\r\nHdTitle=Layout " << name
        << "\r\nHdPhysicalPaperSize=A4\r\nHdDirection=Vertical\r\nHdMargines=42,42,42,42\r\n"
        << "HdThumbnail=.\\" << name
        << "\\THUMB.JPG\r\n[PAGE]\r\nDrawLine(0,0,100,100,8,0,0,0)\r\n";
    thumbnails.push_back(std::string(name) + "/THUMB.JPG");
  }
  return thumbnails;
}

std::vector<long> Sizes(long low, long high, long max_size) {
  std::vector<long> sizes;
  // `low` must be above 0, or multiplying would never reach `high`. From 10 to 500 the sizes are
  // 10 and 100; a `max_size` of 50 leaves 10, and one below `low` leaves none.
  for (long size = low; size <= high; size *= 10) {
    if (max_size < 0 || size <= max_size) sizes.push_back(size);
  }
  return sizes;
}

}  // namespace bench
