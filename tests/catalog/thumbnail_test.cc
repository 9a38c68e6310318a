// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "tests/catalog/catalog_fixture.h"
#include "tests/support/jpeg_writer.h"
#include "catalog/thumbnail_picture.h"

namespace catalog_test {
namespace {

using catalog::BoxRect;
using catalog::MakeThumbnailPicture;
using catalog::ThumbnailImage;
using catalog::ThumbnailList;
using catalog::ThumbnailSource;
using testing_support::EncodeJpeg;
using testing_support::JpegKind;

// The smallest rectangle holding every opaque pixel, and whether the mask is
// opaque exactly inside it.
BoxRect OpaqueBox(const ThumbnailImage& image, bool* solid) {
  // Starts inside out, with left and top at their maximum and right and bottom at 0, so the first
  // opaque pixel sets all four sides. Right and bottom are exclusive. If no pixel is opaque, the
  // box stays inverted, the second pass does not run and solid remains true.
  BoxRect box{64, 64, 0, 0};
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      if (!image.opaque(x, y)) continue;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x + 1);
      box.bottom = std::max(box.bottom, y + 1);
    }
  }
  *solid = true;
  // The first pass has already put every opaque pixel inside the box, so only holes within it are
  // left to look for.
  for (int y = box.top; y < box.bottom; ++y) {
    for (int x = box.left; x < box.right; ++x) *solid = *solid && image.opaque(x, y);
  }
  return box;
}

bool IsBlank(const ThumbnailImage& image) {
  return image.mask == ThumbnailImage::Blank().mask && image.rgb == ThumbnailImage::Blank().rgb;
}

// A picture whose left half is one colour and right half another, in the
// samples of the kind's input colour space.
std::vector<std::uint8_t> Halves(int width, int height, const JpegKind& kind) {
  // The callback fills the samples of one pixel; only x matters, so all rows are alike.
  return EncodeJpeg(width, height, kind, [&](int x, int, std::uint8_t* s) {
    const bool left = x < width / 2;
    if (kind.input == JCS_GRAYSCALE) {
      s[0] = left ? 230 : 30;
    } else if (kind.input == JCS_CMYK) {  // inverted inks, as libjpeg's Adobe marker says
      // Inverted, 255 means no ink. The left half is 255, 0, 0, 255: no cyan or black but full
      // magenta and yellow, which gives red. The right half gives blue the same way.
      s[0] = left ? 255 : 0;
      s[1] = 0;
      s[2] = left ? 0 : 255;
      s[3] = 255;
    } else {
      s[0] = left ? 220 : 20;
      s[1] = 20;
      s[2] = left ? 20 : 220;
    }
  });
}

TEST(ThumbnailPicture, FitsInsideTwoPixelsToThePixel) {
  struct Case {
    int width, height;
    BoxRect drawn;
  };
  // The source is first fitted to the 64-pixel box and centred, then two pixels are taken off each
  // side. For 128 x 64 that is 64 x 32 at top 16, so rows 16 to 48 shrink to 18 to 46. In the last
  // case 47 rows from top 8 end at 55, which leaves 10 to 53.
  const Case cases[] = {
      {128, 64, {2, 18, 62, 46}},  // 60 x 28, centred vertically
      {64, 128, {18, 2, 46, 62}},  // 28 x 60, centred horizontally
      {640, 640, {2, 2, 62, 62}},
      {1601, 1200, {2, 10, 62, 53}},  // h = 1200 * 64 / 1601 = 47, top (64 - 47) / 2 = 8
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    ThumbnailImage image;
    ASSERT_TRUE(MakeThumbnailPicture(Halves(c.width, c.height, JpegKind{}), &image));
    bool solid = false;
    const BoxRect box = OpaqueBox(image, &solid);
    EXPECT_TRUE(solid);
    EXPECT_EQ(box.left, c.drawn.left);
    EXPECT_EQ(box.top, c.drawn.top);
    EXPECT_EQ(box.right, c.drawn.right);
    EXPECT_EQ(box.bottom, c.drawn.bottom);
    // Outside the picture everything stays white.
    EXPECT_EQ(image.pixel(0, 0)[0], 255);
    EXPECT_EQ(image.pixel(63, 63)[2], 255);
  }
}

TEST(ThumbnailPicture, GreyCmykAndProgressivePicturesComeOutInColour) {
  struct Case {
    const char* name;
    JpegKind kind;
    std::uint8_t left[3], right[3];
  };
  const Case cases[] = {
      {"rgb", {}, {220, 20, 20}, {20, 20, 220}},
      {"grey", {JCS_GRAYSCALE, JCS_UNKNOWN, false}, {230, 230, 230}, {30, 30, 30}},
      {"cmyk", {JCS_CMYK, JCS_UNKNOWN, false}, {255, 0, 0}, {0, 0, 255}},
      {"progressive", {JCS_RGB, JCS_UNKNOWN, true}, {220, 20, 20}, {20, 20, 220}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ThumbnailImage image;
    ASSERT_TRUE(MakeThumbnailPicture(Halves(256, 256, c.kind), &image));
    for (int i = 0; i < 3; ++i) {
      // Columns 10 and 53 lie well inside their halves, away from the colour change in the middle,
      // and the tolerance of 12 absorbs JPEG loss.
      EXPECT_NEAR(image.pixel(10, 32)[i], c.left[i], 12);
      EXPECT_NEAR(image.pixel(53, 32)[i], c.right[i], 12);
    }
  }
}

TEST(ThumbnailPicture, WhatIsNoPictureGivesTheBlankImageQuietly) {
  std::vector<std::uint8_t> good = Halves(64, 64, JpegKind{});
  // Keeps the first third of a good file, so the data ends too early.
  std::vector<std::uint8_t> cut(good.begin(), good.begin() + good.size() / 3);
  // A header that declares 65000 x 65000 pixels over a few bytes of data:
  // even its smallest scale is more than a thumbnail may cost.
  std::vector<std::uint8_t> huge = good;
  // Looks for the first start-of-frame marker, baseline or progressive. Height and width are two
  // big-endian bytes each, from offsets 5 and 7 after the marker's start, and 0xFD 0xE8 is 65000.
  // The loop bound keeps the write at offset 8 inside the vector.
  for (std::size_t i = 0; i + 8 < huge.size(); ++i) {
    if (huge[i] == 0xFF && (huge[i + 1] == 0xC0 || huge[i + 1] == 0xC2)) {
      huge[i + 5] = huge[i + 7] = 0xFD;
      huge[i + 6] = huge[i + 8] = 0xE8;
      break;
    }
  }
  std::vector<std::uint8_t> not_jpeg = {'G', 'I', 'F', '8', '9', 'a'};
  for (const auto* bytes : {&cut, &huge, &not_jpeg}) {
    ThumbnailImage image;
    EXPECT_FALSE(MakeThumbnailPicture(std::span<const std::uint8_t>(*bytes), &image));
    EXPECT_TRUE(IsBlank(image));
  }

  testing_support::TempDir dir;
  dir.Write("folder/x", "");
  // Opening a pipe for reading normally waits for a writer, and none ever comes here. An
  // implementation that simply opened the path would hang the test.
  ASSERT_EQ(mkfifo((dir.host() / "fifo.jpg").c_str(), 0600), 0);
  for (const char* name : {"missing.jpg", "folder", "fifo.jpg"}) {
    SCOPED_TRACE(name);
    ThumbnailImage image;
    EXPECT_FALSE(MakeThumbnailPicture(dir.system() + "\\" + name, &image));  // never blocks
    EXPECT_TRUE(IsBlank(image));
  }
}

TEST_F(CatalogTest, AnUnreadableThumbnailGetsAnIndexAndStaysBlankWithoutDecodingAgain) {
  dir_.Write("f/Bad.usd", Layout("Bad", "A4", kNormal, ".\\Bad\\t.jpg"));
  dir_.Write("f/Bad/t.jpg", "not a jpeg");
  dir_.Write("f/None.usd", Layout("None", "A4", kNormal));
  // The index is given from the header alone, before anyone has tried to decode the file, so a bad
  // picture gets one too.
  const std::int32_t bad = catalog_->GetEntry(Sys("f\\Bad.usd"))->thumbnail_index;
  ASSERT_GT(bad, 0);
  const catalog::ThumbnailList& list = catalog_->thumbnails();
  EXPECT_TRUE(IsBlank(list.Picture(bad)));
  EXPECT_EQ(catalog_->GetEntry(Sys("f\\None.usd"))->thumbnail_index, catalog::kNoThumbnail);

  const std::int64_t added = catalog_->counts().thumbnails_added;
  // The path differs in case from the one used above and must still find the same entry, without
  // adding a second image.
  EXPECT_EQ(catalog_->GetThumbnailIndex(Sys("f\\BAD.usd")), bad);
  EXPECT_EQ(catalog_->counts().thumbnails_added, added);
  // The blank picture is remembered, even once the file would decode.
  WriteJpeg(dir_, "f/Bad/t.jpg", 16, 16, 0, 0, 0);
  // Taken after the file has become a valid JPEG, so an unchanged count shows that the failed
  // result was kept and not tried again.
  const std::int64_t decodes = list.decodes();
  EXPECT_TRUE(IsBlank(list.Picture(bad)));
  EXPECT_EQ(list.decodes(), decodes);
}

// Adds `count` images to `*list`, image i + 1 a JPEG file of shade Shade(i).
std::uint8_t Shade(int i) { return static_cast<std::uint8_t>(20 + 30 * i); }
// The list must be new: its placeholder holds index 0, so image i lands at i + 1. Shades are 30
// apart, far more than the tolerance of 8 used on them, and fit a byte up to i = 7, which is 230.
// L.usd is never written; its path only gives the folder the relative names start from.
void AddShades(const testing_support::TempDir& dir, int count, ThumbnailList* list) {
  for (int i = 0; i < count; ++i) {
    const std::string name = "t" + std::to_string(i) + ".jpg";
    WriteJpeg(dir, name, 16, 16, Shade(i), Shade(i), Shade(i));
    const ThumbnailSource source{ThumbnailSource::Kind::kHeaderValue, dir.system() + "\\L.usd",
                                 ".\\" + name};
    ASSERT_EQ(list->Add(source), i + 1);
  }
}

TEST(ThumbnailList, KeepsABoundedNumberOfPicturesAndDecodesADroppedOneAgainToTheSamePixels) {
  testing_support::TempDir dir;
  ThumbnailList list(2);
  AddShades(dir, 4, &list);
  EXPECT_EQ(list.decodes(), 0);  // adding reads nothing
  std::vector<ThumbnailImage> first;
  // Stores copies, so the pixels can still be compared after the list has dropped its own. With
  // room for two, images 3 and 4 are the ones left.
  for (int index = 1; index <= 4; ++index) first.push_back(list.Picture(index));
  EXPECT_EQ(list.decodes(), 4);
  EXPECT_EQ(list.held_pictures(), 2u);
  // The two asked for last are kept...
  list.Picture(3);
  list.Picture(4);
  EXPECT_EQ(list.decodes(), 4);
  // ...the first is decoded again, to the same pixels, and drops the one
  // asked for longest ago.
  const ThumbnailImage again = list.Picture(1);
  EXPECT_EQ(list.decodes(), 5);
  EXPECT_EQ(again.rgb, first[0].rgb);
  EXPECT_EQ(again.mask, first[0].mask);
  EXPECT_NEAR(again.pixel(32, 32)[0], Shade(0), 8);
  // Image 3 was asked for before 4, so decoding image 1 dropped 3. Image 4 is still held and costs
  // nothing, while 3 below needs the sixth decode.
  list.Picture(4);
  EXPECT_EQ(list.decodes(), 5);
  list.Picture(3);
  EXPECT_EQ(list.decodes(), 6);
  EXPECT_EQ(list.held_pictures(), 2u);
}

TEST(ThumbnailList, RemovingMovesLaterImagesDownWithTheirKeptPictures) {
  testing_support::TempDir dir;
  // Has room for more pictures than there are images, so none is dropped for space and the decode
  // count at the end depends on Remove alone.
  ThumbnailList list(8);
  AddShades(dir, 4, &list);
  for (int index = 1; index <= 4; ++index) list.Picture(index);
  // Images 3 and 4 move down to 2 and 3, which is why index 4 no longer exists two lines later.
  // The size of 4 includes the placeholder.
  list.Remove(2);
  list.Remove(0);  // the placeholder stays
  list.Remove(4);  // out of range now
  EXPECT_EQ(list.size(), 4);
  EXPECT_EQ(list.held_pictures(), 3u);
  EXPECT_EQ(list.Picture(0).mask, catalog::PlaceholderImage().mask);
  // Shades of the survivors in their new order; shade 1 belonged to the removed image.
  const int shades[] = {0, 2, 3};
  for (int index = 1; index <= 3; ++index) {
    SCOPED_TRACE(index);
    EXPECT_NEAR(list.Picture(index).pixel(32, 32)[0], Shade(shades[index - 1]), 8);
  }
  EXPECT_EQ(list.decodes(), 4);  // the kept pictures moved with their images
  list.Clear();
  // The placeholder survives even this.
  EXPECT_EQ(list.size(), 1);
  EXPECT_EQ(list.held_pictures(), 0u);
}

TEST(ThumbnailList, WorkersDecodingSideBySideEachGetTheirImagesOwnPicture) {
  testing_support::TempDir dir;
  constexpr int kImages = 8;
  ThumbnailList list(3);  // fewer than asked for at once: pictures are dropped and decoded again
  AddShades(dir, kImages, &list);
  // One counter for each worker, so the threads never write to the same element; they are read
  // only after all have been joined.
  std::vector<int> wrong(4, 0);
  std::vector<std::thread> workers;
  for (int worker = 0; worker < 4; ++worker) {
    workers.emplace_back([&, worker] {
      for (int round = 0; round < 3; ++round) {
        for (int n = 0; n < kImages; ++n) {
          // Each worker walks with its own stride and a start shifted by the round, so they ask in
          // different orders. Worker 1 in round 0 asks for 0, 2, 4, 6 and then the same again,
          // while worker 0 goes through all eight.
          const int i = (n * (worker + 1) + round) % kImages;
          const std::uint8_t value = list.Picture(i + 1).pixel(32, 32)[0];
          if (std::abs(value - Shade(i)) > 8) ++wrong[static_cast<std::size_t>(worker)];
        }
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
  // The limit must hold after concurrent decoding too, when several threads may have brought in
  // pictures at once.
  EXPECT_LE(list.held_pictures(), 3u);
}

}  // namespace
}  // namespace catalog_test
