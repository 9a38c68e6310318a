// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

#include "tests/catalog/catalog_fixture.h"
#include "tests/cli/cli_test_support.h"
#include "tests/support/temp_dir.h"

namespace catalog_test {
namespace {

using cli_testing::Lines;
using cli_testing::RunCli;

// The shipped text table names the papers HAGAKI and A4 among others.
TEST(ListCommand, RowsInListOrderAsJsonAndWords) {
  testing_support::TempDir dir;
  // The set names A.usd as its member, so that layout gets no row of its own: four files give
  // three rows.
  dir.Write("S.usm", Set("Set", "01.00", {"A.usd"}));
  dir.Write("A.usd", Layout("Member", "A4", kNormal));
  dir.Write("Z.usd", Layout("Alone", "HAGAKI", kExtended, ".\\Z\\t.jpg"));
  dir.Write("Q.usd", Layout("Query", "B5", kNormal));
  WriteJpeg(dir, "Z/t.jpg", 20, 10, 0, 128, 0);
  const std::string folder = dir.host().string();

  const auto json = RunCli({"list", "--json", folder});
  ASSERT_EQ(json.status, 0) << json.err;
  const std::vector<std::string> rows = Lines(json.out);
  ASSERT_EQ(rows.size(), 3u);
  // HAGAKI is the first paper of the shipped table, and index 0 plus 1 gives the position 1. That
  // puts this row after the set, whose position is 0, and before the unsupported B5. Margin value
  // 2 is what the tip spells out as "Narrow margins". Thumbnail numbers start at 1 for real
  // pictures.
  EXPECT_EQ(rows[1], "{\"path\":\"" + folder +
                         "/Z.usd\",\"name\":\"Z.usd\",\"kind\":0,\"class_caption\":\"\","
                         "\"title\":\"Alone\",\"papers\":[{\"id\":\"HAGAKI\",\"display_name\":"
                         "\"Postcard (100 x 148 mm)\","
                         "\"margins\":2}],\"paper_position\":1,\"tip\":\"Postcard (100 x 148 mm) : "
                         "Narrow margins\","
                         "\"link\":false,\"thumbnail\":1}");
  EXPECT_NE(rows[0].find("\"name\":\"S.usm\",\"kind\":1,"), std::string::npos) << rows[0];
  // B5 is not in the shipped table, so the row carries the NotSupported identifier in place of its
  // own. Its position 24 is the highest, which sorts it last.
  EXPECT_NE(rows[2].find("\"papers\":[{\"id\":\"NotSupported\",\"display_name\":\"Not supported\","
                         "\"margins\":128}],\"paper_position\":24"),
            std::string::npos)
      << rows[2];

  const auto words = RunCli({"list", "--sort", "title", folder});
  ASSERT_EQ(words.status, 0) << words.err;
  const std::vector<std::string> lines = Lines(words.out);
  // One line for the count and one for each of the three rows.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "3 entries in " + folder);
  // Compares just the first 19 characters, up to the blank after the quoted title, so the rest of
  // the row may change without breaking this test.
  EXPECT_EQ(lines[1].substr(0, 19), "0  layout  \"Alone\" ");

  // Status 2 answers a command line that cannot be understood, status 1 a folder that cannot be
  // listed.
  EXPECT_EQ(RunCli({"list", "--sort", "size", folder}).status, 2);
  EXPECT_EQ(RunCli({"list", folder + "/none"}).status, 1);
}

TEST(ThumbnailCommand, WritesThePictureWithItsMaskAsAlpha) {
  testing_support::TempDir dir;
  dir.Write("Z.usd", Layout("Wide", "A4", kNormal, ".\\Z\\t.jpg"));
  WriteJpeg(dir, "Z/t.jpg", 128, 64, 0, 0, 255);
  const std::string out = (dir.host() / "z.png").string();
  const auto run = RunCli({"thumbnail", (dir.host() / "Z.usd").string(), "-o", out});
  ASSERT_EQ(run.status, 0) << run.err;

  // libpng's simplified reader requires a zeroed structure with the version filled in before the
  // first call, and otherwise refuses to read.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, out.c_str()));
  image.format = PNG_FORMAT_RGBA;
  std::vector<png_byte> rgba(PNG_IMAGE_SIZE(image));
  // The null background is allowed because the requested format keeps the alpha channel, and a row
  // stride of 0 means rows packed without gaps, which the index arithmetic below relies on.
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr));
  ASSERT_EQ(image.width, 64u);
  ASSERT_EQ(image.height, 64u);
  auto alpha = [&](int x, int y) { return rgba[(y * 64 + x) * 4 + 3]; };
  // The 128 x 64 source covers columns 2 to 61 and rows 18 to 45. The four points lie on both
  // sides of that border: row 17 and column 62 are the first ones outside.
  EXPECT_EQ(alpha(32, 17), 0);  // above the 60 x 28 picture
  EXPECT_EQ(alpha(2, 18), 255);
  EXPECT_EQ(alpha(61, 45), 255);
  EXPECT_EQ(alpha(62, 45), 0);
  // Byte 2 of a pixel is blue. The source is pure blue, and the limit of 200 leaves room for JPEG
  // loss.
  EXPECT_GT(rgba[(32 * 64 + 32) * 4 + 2], 200);

  EXPECT_EQ(RunCli({"thumbnail", (dir.host() / "none.usd").string(), "-o", out}).status, 1);
  const auto no_output = RunCli({"thumbnail", (dir.host() / "Z.usd").string()});
  EXPECT_EQ(no_output.status, 2);
  EXPECT_NE(no_output.err.find("missing -o OUT.png"), std::string::npos) << no_output.err;
}

// A PNG file as RGBA rows; width 0 when it cannot be read.
struct Picture {
  unsigned width = 0;
  std::vector<png_byte> rgba;
  // Nothing is checked here: x and y must be below the width, so a picture of width 0 must not be
  // asked. The pointer is good only while the vector is unchanged.
  const png_byte* at(unsigned x, unsigned y) const { return &rgba[(y * width + x) * 4]; }
};

// The width is set last, after both reads have succeeded and the image has proved square. On a
// late failure the pixel vector may already have its size, so callers must test the width and not
// the vector.
Picture ReadPng(const std::string& path) {
  Picture picture;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
  image.format = PNG_FORMAT_RGBA;
  picture.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr) ||
      image.width != image.height) {
    return picture;
  }
  picture.width = image.width;
  return picture;
}

// File managers ask for their own sizes: the list's picture scaled, in the
// same place of the box, with the transparent border's white never mixed
// into the picture's edge.
TEST(ThumbnailCommand, ScaledPicturesKeepThePicturesPlaceAndColourUpToItsEdge) {
  testing_support::TempDir dir;
  dir.Write("Z.usd", Layout("Wide", "A4", kNormal, ".\\Z\\t.jpg"));
  WriteJpeg(dir, "Z/t.jpg", 128, 64, 0, 0, 255);
  const std::string out = (dir.host() / "z.png").string();
  // In the 64-pixel picture the blue picture covers x 2-61 and y 18-45.
  for (unsigned size : {32u, 256u}) {
    const auto run = RunCli(
        {"thumbnail", "--size", std::to_string(size), (dir.host() / "Z.usd").string(), "-o", out});
    ASSERT_EQ(run.status, 0) << run.err;
    const Picture picture = ReadPng(out);
    ASSERT_EQ(picture.width, size);
    // Converts a coordinate of the 64-pixel box, rounding down. Column 63 becomes 31 at size 32
    // and 252 at size 256, both right of the picture, which ends before 31 and 248.
    auto scaled = [size](unsigned v) { return v * size / 64; };
    EXPECT_EQ(picture.at(size / 2, scaled(16))[3], 0) << size;     // above the picture
    EXPECT_EQ(picture.at(size / 2, scaled(32))[3], 255) << size;   // inside
    EXPECT_EQ(picture.at(scaled(63), scaled(32))[3], 0) << size;   // right of it
    EXPECT_EQ(picture.at(scaled(3), scaled(32))[3], 255) << size;  // near its left edge
    int edge_pixels = 0;
    for (unsigned y = 0; y < size; ++y) {
      const png_byte* pixel = picture.at(size / 2, y);
      // The colour of a fully transparent pixel is never seen, so it may be anything.
      if (pixel[3] == 0) continue;
      // The source has no red. An edge pixel mixed half and half with the white border would show
      // about 127 here and fail.
      EXPECT_LT(pixel[0], 40) << size << " row " << y << " alpha " << int(pixel[3]);
      EXPECT_GT(pixel[2], 200) << size << " row " << y;
      edge_pixels += pixel[3] < 255;
    }
    // Only the enlarged picture must have half-transparent pixels. At size 32 the rows 18 and 46
    // fall exactly on 9 and 23, so its edge needs none.
    if (size > 64) {
      EXPECT_GT(edge_pixels, 0) << "a grown picture's edge is smoothed";
    }
  }
  // The layout and the output path are good in every round, so the size text alone causes status
  // 2: two numbers out of range and two texts that are not numbers.
  for (const char* size : {"15", "1025", "big", ""}) {
    EXPECT_EQ(
        RunCli({"thumbnail", "--size", size, (dir.host() / "Z.usd").string(), "-o", out}).status, 2)
        << size;
  }
}

}  // namespace
}  // namespace catalog_test
