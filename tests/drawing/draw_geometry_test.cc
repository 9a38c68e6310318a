// SPDX-License-Identifier: Apache-2.0
#include "sdk/document/draw_geometry.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "sdk/library/tsl_error.h"

namespace tsl {
namespace {

using Rect = LocationChange::Rect;

std::vector<std::int32_t> Pages(const PageSplit& split) {
  std::vector<std::int32_t> pages;
  for (std::int32_t i = 0; i < split.count; ++i) pages.push_back(PageLength(split, i));
  return pages;
}

TEST(RollSplitTest, PagesFollowTheRemainderSharingAndEvenRules) {
  struct Case {
    std::int32_t length, max, min;
    std::vector<std::int32_t> pages;
  };
  const Case cases[] = {
      {900, 1000, 300, {900}},                // fits one page
      {2500, 1000, 300, {1000, 1000, 500}},   // remainder above the minimum
      {3000, 1000, 300, {1000, 1000, 1000}},  // exact multiple: the remainder is a full page
      {2100, 1000, 300, {1000, 550, 550}},    // short remainder shared with the page before
      {2100, 1000, 600, {700, 700, 700}},     // sharing falls short: even split
      {3101, 1000, 700, {775, 775, 776, 775}},  // even split, the rest on the last two pages
      {1500, 1000, 600, {750, 750}},          // two pages: always the even split
      {1501, 1000, 600, {751, 750}},
      {5000, 0, 0, {5000}},                   // no maximum: no pages
      {1000, 1000, 1000, {1000}},
  };
  for (const Case& c : cases) {
    PageSplit split;
    ASSERT_EQ(SplitRoll(c.length, c.max, c.min, &split), kOk) << c.length << "/" << c.min;
    EXPECT_EQ(Pages(split), c.pages) << c.length << "/" << c.min;
  }
}

TEST(RollSplitTest, NoLengthsWithinTheBoundsFailWith6100) {
  PageSplit split;
  EXPECT_EQ(SplitRoll(200, 1000, 300, &split), kErrArgument);   // shorter than a page
  EXPECT_EQ(SplitRoll(1100, 1000, 900, &split), kErrArgument);  // two pages of 550
  EXPECT_EQ(SplitRoll(2050, 1000, 990, &split), kErrArgument);  // three of 683
}

TEST(RollSplitTest, HugeLengthDoesNotOverflowThePageCount) {
  PageSplit split;
  const std::int32_t huge = std::numeric_limits<std::int32_t>::max();
  ASSERT_EQ(SplitRoll(huge, huge - 1, 1, &split), kOk);
  EXPECT_EQ(split.count, 2);
  EXPECT_EQ(PageLength(split, 0), huge - 1);
  EXPECT_EQ(PageLength(split, 1), 1);
}

TEST(BandCountTest, LastBandTakesTheRestAndNoHeightMeansNoBands) {
  EXPECT_EQ(BandCount(250, 100), 3);
  EXPECT_EQ(BandCount(300, 100), 3);
  EXPECT_EQ(BandCount(1, 100), 1);
  EXPECT_EQ(BandCount(250, 0), 0);
  EXPECT_EQ(BandCount(0, 100), 0);
  EXPECT_EQ(BandCount(std::numeric_limits<std::int32_t>::max(), 2), 1 << 30);
}

TEST(AutomaticOrientationTest, TurnsAPhotoThatDoesNotSuitItsFrame) {
  const Rect portrait{0, 0, 999, 1999};
  const Rect landscape{0, 0, 1999, 999};
  const Rect square{0, 0, 999, 999};
  struct Case {
    std::uint8_t code;
    bool auto_height;
    Rect frame;
    std::int32_t h, w;
    bool rotates;
    std::uint8_t direction;
    std::int32_t degrees;
  };
  const Case cases[] = {
      {4, false, portrait, 1200, 1600, false, 0, 90},   // landscape photo, portrait frame
      {4, false, portrait, 1200, 1600, true, 0, 270},   // the same on a rotating channel
      {4, true, portrait, 1200, 1600, false, 0, 0},     // automatic height never turns
      {4, false, portrait, 1600, 1200, false, 0, 0},
      {4, false, landscape, 1200, 1600, false, 0, 0},
      {4, false, landscape, 1600, 1200, true, 0, 270},
      {4, false, square, 1600, 1200, false, 0, 0},      // square: rotation matches direction
      {4, false, square, 1600, 1200, false, 1, 90},
      {4, false, square, 1600, 1200, true, 1, 0},
      {4, false, portrait, 1000, 1000, true, 0, 270},   // square photo
      {2, false, portrait, 1200, 1600, true, 0, 180},   // fixed codes give their turn
      {3, true, portrait, 1200, 1600, false, 0, 270},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AutomaticOrientation(c.code, c.auto_height, c.frame, c.h, c.w, c.rotates,
                                   c.direction),
              c.degrees)
        << int{c.code} << " frame " << c.frame.x2 << "x" << c.frame.y2 << " photo " << c.h
        << "x" << c.w << " rotates " << c.rotates;
  }
}

TEST(AutomaticHeightTest, LengthFollowsThePhotoProportionsAtTheFrameWidth) {
  // 1000 wide, a 90-degree photo of H 1200, W 1600: 1000 x 1600 / 1200.
  Rect out = AutomaticHeight({100, 50, 1099, 50}, 90, 1200, 1600, false);
  EXPECT_EQ(out.y2, 50 + 1333 - 1);
  EXPECT_EQ(out.x2, 1099);
  out = AutomaticHeight({100, 50, 1099, 50}, 180, 1200, 1600, false);
  EXPECT_EQ(out.y2, 50 + 750 - 1);
  // A rotating channel grows the right edge from the height across.
  out = AutomaticHeight({100, 50, 100, 1049}, 0, 1200, 1600, true);
  EXPECT_EQ(out.x2, 100 + 1333 - 1);
  EXPECT_EQ(out.y2, 1049);
}

TEST(AutomaticHeightTest, DegenerateSizesNeitherDivideByZeroNorInvert) {
  const Rect frame{0, 10, 9, 10};
  Rect out = AutomaticHeight(frame, 0, 0, 0, false);
  EXPECT_EQ(out.y2, 10);
  out = AutomaticHeight(frame, 0, 1, 100000, false);  // 0.0001 dots long
  EXPECT_EQ(out.y2, 10);
  out = AutomaticHeight(frame, 0, std::numeric_limits<std::int32_t>::max(), 1, false);
  EXPECT_EQ(out.y2, std::numeric_limits<std::int32_t>::max());
}

PlacementRequest Request(std::int32_t h, std::int32_t w, Rect frame, std::uint8_t fit,
                         std::uint8_t anchor, std::uint8_t rotation = 0,
                         std::uint8_t policy = kAlwaysFit) {
  PlacementRequest request;
  request.height = h;
  request.width = w;
  request.size_policy = policy;
  request.frame = frame;
  request.rotation = rotation;
  request.fit = fit;
  request.anchor = anchor;
  return request;
}

void ExpectRect(const Rect& actual, const Rect& expected, const char* what) {
  EXPECT_EQ(actual.x1, expected.x1) << what;
  EXPECT_EQ(actual.y1, expected.y1) << what;
  EXPECT_EQ(actual.x2, expected.x2) << what;
  EXPECT_EQ(actual.y2, expected.y2) << what;
}

TEST(PlacePhotoTest, CoverCropsTheOverhangAtTheAnchor) {
  const Rect frame{10, 20, 109, 119};  // 100 x 100
  struct Case {
    std::uint8_t anchor;
    Rect source;
  };
  // A landscape photo scaled by height to 100 x 200: 100 of 200 columns show.
  const Case cases[] = {{1, {0, 0, 99, 99}}, {4, {50, 0, 149, 99}}, {7, {100, 0, 199, 99}}};
  for (const Case& c : cases) {
    PlacementResult r = PlacePhotoInFrame(Request(200, 400, frame, 0, c.anchor));
    EXPECT_EQ(r.height, 100);
    EXPECT_EQ(r.width, 200);
    ExpectRect(r.source, c.source, "source");
    ExpectRect(r.destination, frame, "destination");
  }
  // A portrait photo scaled by width: rows are cropped by the anchor's row.
  PlacementResult r = PlacePhotoInFrame(Request(400, 200, frame, 0, 5));
  EXPECT_EQ(r.height, 200);
  EXPECT_EQ(r.width, 100);
  ExpectRect(r.source, {0, 100, 99, 199}, "bottom row");
}

TEST(PlacePhotoTest, ContainLetterboxesAtTheAnchor) {
  const Rect frame{0, 0, 99, 99};
  PlacementResult r = PlacePhotoInFrame(Request(200, 400, frame, 1, 4));
  EXPECT_EQ(r.height, 50);
  EXPECT_EQ(r.width, 100);
  ExpectRect(r.source, {0, 0, 99, 49}, "whole photo");
  ExpectRect(r.destination, {0, 25, 99, 74}, "middle");
  r = PlacePhotoInFrame(Request(200, 400, frame, 1, 5));
  ExpectRect(r.destination, {0, 50, 99, 99}, "bottom");
  r = PlacePhotoInFrame(Request(400, 200, frame, 1, 6));
  ExpectRect(r.destination, {50, 0, 99, 99}, "right");
}

TEST(PlacePhotoTest, StretchFillsTheFrame) {
  PlacementResult r = PlacePhotoInFrame(Request(200, 400, {0, 0, 99, 49}, 2, 0));
  EXPECT_EQ(r.height, 50);
  EXPECT_EQ(r.width, 100);
  ExpectRect(r.source, {0, 0, 99, 49}, "source");
  ExpectRect(r.destination, {0, 0, 99, 49}, "destination");
}

TEST(PlacePhotoTest, RotatedPhotoIsSizedTurnedAndItsCropMappedBack) {
  // H 400, W 200 turned a quarter shows 200 high and 400 wide: in a 100 x 100
  // frame it is covered by height, drawn as 200 x 100 unrotated.
  const Rect frame{0, 0, 99, 99};
  struct Case {
    std::uint8_t rotation, anchor;
    Rect source;
  };
  // The visible columns 0-99 (anchor left) of the shown photo, in the
  // unrotated photo's rows and columns.
  const Case cases[] = {
      {1, 1, {0, 100, 99, 199}},  // turned clockwise: shown left is unrotated bottom
      {3, 1, {0, 0, 99, 99}},     // turned back: shown left is unrotated top
  };
  for (const Case& c : cases) {
    PlacementResult r = PlacePhotoInFrame(Request(400, 200, frame, 0, c.anchor, c.rotation));
    EXPECT_EQ(r.height, 200);
    EXPECT_EQ(r.width, 100);
    ExpectRect(r.source, c.source, "rotated");
  }
  PlacementResult r = PlacePhotoInFrame(Request(200, 400, frame, 0, 1, 2));
  ExpectRect(r.source, {100, 0, 199, 99}, "half turn: left becomes right");
}

TEST(PlacePhotoTest, SizePoliciesKeepThePhotoSizeWhenTheFitGoesTheWrongWay) {
  const Rect frame{0, 0, 99, 99};
  // Fitting shrinks 200 x 400 to 100 x 200: shrink-only and always take it.
  EXPECT_EQ(PlacePhotoInFrame(Request(200, 400, frame, 0, 4, 0, kShrinkOnly)).height, 100);
  EXPECT_EQ(PlacePhotoInFrame(Request(200, 400, frame, 0, 4, 0, kEnlargeOnly)).height, 200);
  // Fitting enlarges 20 x 40 to 100 x 200.
  EXPECT_EQ(PlacePhotoInFrame(Request(20, 40, frame, 0, 4, 0, kShrinkOnly)).height, 20);
  EXPECT_EQ(PlacePhotoInFrame(Request(20, 40, frame, 0, 4, 0, kEnlargeOnly)).height, 100);
  PlacementResult keep = PlacePhotoInFrame(Request(20, 40, frame, 0, 4, 0, kKeepSize));
  EXPECT_EQ(keep.height, 20);
  EXPECT_EQ(keep.width, 40);
  // Kept smaller than the frame, the crop never reaches outside the photo.
  EXPECT_GE(keep.source.x1, 0);
  EXPECT_LE(keep.source.x2, 39);
  EXPECT_LE(keep.source.y2, 19);
}

TEST(PlacePhotoTest, ExtremeProportionsKeepADrawnSizeOfAtLeastOneDot) {
  // A 1 x 100000 strip in a 10 x 10 frame would round to 0 rows when fitted.
  PlacementResult r = PlacePhotoInFrame(Request(1, 100000, {0, 0, 9, 9}, 1, 4));
  EXPECT_GE(r.height, 1);
  EXPECT_EQ(r.width, 10);
  EXPECT_LE(r.destination.y1, r.destination.y2);
  r = PlacePhotoInFrame(Request(1, 100000, {0, 0, 0, 0}, 0, 4));  // a one-dot frame
  EXPECT_GE(r.width, 1);
  EXPECT_LE(r.source.x1, r.source.x2);
}

}  // namespace
}  // namespace tsl
