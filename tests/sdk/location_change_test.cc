// SPDX-License-Identifier: Apache-2.0
#include "sdk/document/location_change.h"

#include <gtest/gtest.h>

#include <limits>

namespace tsl {
namespace {

// Paper sizes in dots at the 360 dots per inch used below: 297 mm / 25.4 x 360 is 4209.4 and 210
// mm gives 2976.4, both cut to whole dots.
constexpr std::int32_t kA4Length = 4209;
constexpr std::int32_t kA4Width = 2976;
constexpr std::int32_t kNoMargins[4] = {0, 0, 0, 0};
// The printable width with these margins is 2976 - 42 - 42 = 2892; the 198 plays no part in it.
constexpr std::int32_t kWideMargins[4] = {42, 198, 42, 42};

ChannelRecord Record(std::uint8_t mode, std::uint8_t rotate = 0) {
  ChannelRecord record;
  record.mode = mode;
  record.rotate = rotate;
  return record;
}

struct Point {
  std::int32_t x;
  std::int32_t y;
};

// Converts one point and also checks that the call returns 0, so the tests can look at the
// coordinates alone.
Point Convert(const LocationChange& change, int selector, std::int32_t x, std::int32_t y) {
  Point p{};
  EXPECT_EQ(change.PointToDevice(selector, x, y, &p.x, &p.y), 0);
  return p;
}

TEST(LocationChangeTest, NewChangeIsTheIdentityOnBothChannels) {
  LocationChange change(kA4Length, kA4Width, kNoMargins, 360.0, false);
  for (int selector : {0, 1}) {
    Point p = Convert(change, selector, 100, 200);
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.y, 200);
    ChannelRecord record;
    change.GetChannel(selector, &record);
    EXPECT_EQ(record.mode, kModeIdentity);
    EXPECT_EQ(record.scale, 1.0);
    EXPECT_EQ(record.device_resolution, 360.0);
    EXPECT_EQ(record.device_length, kA4Length);
    EXPECT_EQ(record.device_width, kA4Width);
  }
}

TEST(LocationChangeTest, ModesDeriveScaleResolutionAndDeviceSize) {
  struct Case {
    const char* name;
    ChannelRecord record;
    double scale;
    double resolution;
    std::int32_t length;
    std::int32_t width;
  };
  // Each record sets the one field, or pair of fields, that its mode reads. The remaining values
  // must be derived from it and the paper size.
  ChannelRecord by_resolution = Record(kModeDeviceResolution);
  by_resolution.device_resolution = 720.0;
  ChannelRecord by_scale = Record(kModeScale);
  by_scale.scale = 0.5;
  ChannelRecord by_size = Record(kModeDeviceSize);
  by_size.device_length = 1000;
  by_size.device_width = 500;
  // Copied from by_scale so that it still carries scale 0.5. The expected 1.0 shows that identity
  // mode ignores the scale in the record.
  ChannelRecord identity = by_scale;
  identity.mode = kModeIdentity;
  // The resolution case gives 720 / 360 = 2, hence 8418 by 5952. In the size case the scale comes
  // from the length, 1000 / 4209 or about 0.238, and not from the width, 500 / 2976 or about
  // 0.168.
  const Case cases[] = {
      {"resolution", by_resolution, 2.0, 720.0, 8418, 5952},
      {"scale", by_scale, 0.5, 180.0, 2104, 1488},  // 4209 x 0.5 truncated
      {"size", by_size, 1000.0 / 4209, 360.0 * 1000 / 4209, 1000, 500},
      {"identity", identity, 1.0, 360.0, kA4Length, kA4Width},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new object for each case keeps the scaling of one case from leaking into the next.
    LocationChange change(kA4Length, kA4Width, kNoMargins, 360.0, false);
    EXPECT_EQ(change.SetChannel(0, c.record), 0);
    ChannelRecord got;
    change.GetChannel(0, &got);
    EXPECT_DOUBLE_EQ(got.scale, c.scale);
    EXPECT_DOUBLE_EQ(got.device_resolution, c.resolution);
    EXPECT_EQ(got.device_length, c.length);
    EXPECT_EQ(got.device_width, c.width);
    EXPECT_DOUBLE_EQ(change.GetScale(0), c.scale);
    // The other channel is untouched.
    EXPECT_EQ(change.GetScale(1), 1.0);
  }
}

TEST(LocationChangeTest, ResolutionModeScalesPointsAndAddsOrigin) {
  LocationChange change(kA4Length, kA4Width, kNoMargins, 360.0, false);
  ChannelRecord record = Record(kModeDeviceResolution);
  record.device_resolution = 720.0;
  change.SetChannel(0, record);
  Point p = Convert(change, 0, 100, 200);
  EXPECT_EQ(p.x, 200);
  EXPECT_EQ(p.y, 400);
  // The origin is in device dots and is added after scaling: 100 x 2 - 10 = 190 and 200 x 2 + 7 =
  // 407. Added before scaling it would give 180 and 414.
  record.origin_x = -10;
  record.origin_y = 7;
  change.SetChannel(0, record);
  p = Convert(change, 0, 100, 200);
  EXPECT_EQ(p.x, 190);
  EXPECT_EQ(p.y, 407);
}

TEST(LocationChangeTest, RotationTurnsAcrossThePrintableWidth) {
  LocationChange change(kA4Length, kA4Width, kWideMargins, 360.0, false);
  change.SetChannel(1, Record(kModeIdentity, 1));
  Point p = Convert(change, 1, 0, 0);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 2892);  // 2976 - 42 - 42 - 0
  // The old y becomes x, and the new y counts back from the printable width: 2892 - 100 = 2792.
  p = Convert(change, 1, 100, 300);
  EXPECT_EQ(p.x, 300);
  EXPECT_EQ(p.y, 2792);
  // Channel 0 still keeps the page as it is.
  p = Convert(change, 0, 100, 300);
  EXPECT_EQ(p.x, 100);
  EXPECT_EQ(p.y, 300);
}

TEST(LocationChangeTest, DeviceSizeModeScalesEachAxisOnCutSheets) {
  LocationChange change(kA4Length, kA4Width, kNoMargins, 360.0, false);
  ChannelRecord record = Record(kModeDeviceSize);
  record.device_length = 1000;
  record.device_width = 500;
  change.SetChannel(0, record);
  // Each axis has its own ratio here. The single scale that GetScale reports, 1000 / 4209, would
  // put x at 707 instead of 500.
  Point p = Convert(change, 0, 2976, 4209);
  EXPECT_EQ(p.x, 500);
  EXPECT_EQ(p.y, 1000);
  p = Convert(change, 0, 1488, 0);  // half the width: half the device's
  EXPECT_EQ(p.x, 250);
  // 100 of 2976 dots across 500 is 16.8 device dots, 200 of 4209 along 1000
  // is 47.5: a point lands on the device dot it lies in, never the next one.
  p = Convert(change, 0, 100, 200);
  EXPECT_EQ(p.x, 16);
  EXPECT_EQ(p.y, 47);
  // Rotated, the paper length runs across the device.
  record.rotate = 1;
  change.SetChannel(0, record);
  // The point's y of 4209 is the full length and gives x = 1000. Its x of 0 turns into the full
  // width of 2976, which gives y = 500.
  p = Convert(change, 0, 0, 4209);
  EXPECT_EQ(p.x, 1000);
  EXPECT_EQ(p.y, 500);
}

// Roll paper has paper length 0. With the roll flag clear (no picture of
// automatic height) the device-size mode must not divide by that length.
TEST(LocationChangeTest, DeviceSizeModeOnRollPaperWithoutRollFlagScalesByWidth) {
  for (bool roll : {false, true}) {
    SCOPED_TRACE(roll);
    LocationChange change(0, kA4Width, kNoMargins, 360.0, roll);
    ChannelRecord record = Record(kModeDeviceSize);
    // The device length must not matter on roll paper. The scale is 1488 / 2976 = 0.5 for both
    // axes, so a y of 8000 becomes 4000 whatever stands here.
    record.device_length = 9000;
    record.device_width = 1488;
    change.SetChannel(0, record);
    EXPECT_DOUBLE_EQ(change.GetScale(0), 0.5);
    Point p = Convert(change, 0, 2976, 8000);
    EXPECT_EQ(p.x, 1488);
    EXPECT_EQ(p.y, 4000);
    record.rotate = 1;
    change.SetChannel(0, record);
    // Turned, x is 8000 x 0.5 = 4000 and y is (2976 - 0) x 0.5 = 1488.
    p = Convert(change, 0, 0, 8000);
    EXPECT_EQ(p.x, 4000);
    EXPECT_EQ(p.y, 1488);
  }
}

TEST(LocationChangeTest, DeviceSizeModeWithoutAnyPaperSizeKeepsScaleOne) {
  // With length and width both 0 there is no ratio to form, so the scale has to fall back to 1
  // instead of a division by zero.
  LocationChange change(0, 0, kNoMargins, 360.0, false);
  ChannelRecord record = Record(kModeDeviceSize);
  record.device_length = 100;
  record.device_width = 100;
  change.SetChannel(0, record);
  EXPECT_EQ(change.GetScale(0), 1.0);
  Point p = Convert(change, 0, 5, 6);
  EXPECT_EQ(p.x, 5);
  EXPECT_EQ(p.y, 6);
}

TEST(LocationChangeTest, UnknownModeKeepsTheScaling) {
  LocationChange change(kA4Length, kA4Width, kNoMargins, 360.0, false);
  ChannelRecord record = Record(kModeScale);
  record.scale = 2.0;
  change.SetChannel(0, record);
  // Mode 7 is none of the known modes. Mode, rotation and origin of the record are taken over, but
  // its scale of 9 is dropped and the 2.0 set before stays, so the device length remains 4209 x 2
  // = 8418.
  ChannelRecord odd = Record(7, 1);
  odd.origin_x = 5;
  odd.scale = 9.0;
  change.SetChannel(0, odd);
  ChannelRecord got;
  change.GetChannel(0, &got);
  EXPECT_EQ(got.mode, 7);
  EXPECT_EQ(got.rotate, 1);
  EXPECT_EQ(got.origin_x, 5);
  EXPECT_EQ(got.scale, 2.0);
  EXPECT_EQ(got.device_length, 8418);
}

TEST(LocationChangeTest, HugeValuesClampInsteadOfOverflowing) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  // Subtracting these two margins from the width adds 2^31 twice, which no longer fits in 32 bits.
  const std::int32_t margins[4] = {0, 0, kMin, kMin};
  LocationChange change(kA4Length, kA4Width, margins, 360.0, false);
  ChannelRecord record = Record(kModeScale, 1);
  record.scale = 1e300;
  record.origin_x = kMax;
  change.SetChannel(0, record);
  // The rotated x starts from kMax, is multiplied by 1e300 and gets kMax added. The rotated y
  // subtracts kMin and so grows as well. Both must stop at kMax, since converting an out-of-range
  // double to an integer is undefined in C++.
  Point p = Convert(change, 0, kMin, kMax);
  EXPECT_EQ(p.x, kMax);
  EXPECT_EQ(p.y, kMax);
  std::int32_t width = 0;
  change.WidthToDevice(0, kMax, &width);
  EXPECT_EQ(width, kMax);
}

TEST(LocationChangeTest, RectIsOrderedAfterRotation) {
  LocationChange change(kA4Length, kA4Width, kNoMargins, 360.0, false);
  change.SetChannel(0, Record(kModeIdentity, 1));
  LocationChange::Rect out;
  // Turning maps x 100 to y 2876 and x 300 to y 2676, so the corners change order. They have to be
  // swapped back to keep y1 below y2.
  change.RectToDevice(0, {100, 200, 300, 400}, &out);
  EXPECT_EQ(out.x1, 200);
  EXPECT_EQ(out.x2, 400);
  EXPECT_EQ(out.y1, 2976 - 300);
  EXPECT_EQ(out.y2, 2976 - 100);
}

TEST(LocationChangeTest, CodesTurnWithTheChannelAndBack) {
  LocationChange change(kA4Length, kA4Width, kNoMargins, 360.0, false);
  change.SetChannel(1, Record(kModeIdentity, 1));
  LocationChange::Codes out;
  change.CodesToDevice(1, {0, 2, 0}, &out);
  // The codes are given as orientation, fit, anchor. A turned channel maps orientation 0 to 3 and
  // anchor 0 to 2, while the fit passes through unchanged.
  EXPECT_EQ(out.orientation, 3);
  EXPECT_EQ(out.fit, 2);
  EXPECT_EQ(out.anchor, 2);
  // Orientation 4 and anchor 4 map to themselves under the turn.
  change.CodesToDevice(1, {4, 0, 4}, &out);
  EXPECT_EQ(out.orientation, 4);
  EXPECT_EQ(out.anchor, 4);
  // Runs through the 5 x 9 valid pairs to show that CodesFromDevice undoes CodesToDevice, which
  // holds only if the turn never maps two codes to one.
  for (std::uint8_t orientation = 0; orientation <= 4; ++orientation) {
    for (std::uint8_t anchor = 0; anchor <= 8; ++anchor) {
      LocationChange::Codes there, back;
      change.CodesToDevice(1, {orientation, 1, anchor}, &there);
      change.CodesFromDevice(1, there, &back);
      EXPECT_EQ(back.orientation, orientation);
      EXPECT_EQ(back.anchor, anchor);
    }
  }
  // Without rotation, and for codes out of range, nothing changes.
  change.CodesToDevice(0, {1, 1, 1}, &out);
  EXPECT_EQ(out.orientation, 1);
  EXPECT_EQ(out.anchor, 1);
  change.CodesToDevice(1, {9, 0, 200}, &out);
  EXPECT_EQ(out.orientation, 9);
  EXPECT_EQ(out.anchor, 200);
}

TEST(LocationChangeTest, WidthRoundsAndNeverVanishes) {
  LocationChange change(kA4Length, kA4Width, kNoMargins, 360.0, false);
  ChannelRecord record = Record(kModeScale);
  // 0.5 x 3 = 1.5 rounds up to 2. 0.1 x 4 = 0.4 would round to 0 and is raised to 1, so a thin
  // line stays visible at a small scale.
  const struct {
    double scale;
    std::int32_t width;
    std::int32_t expected;
  } cases[] = {{0.25, 1, 1}, {0.5, 3, 2}, {2.0, 3, 6}, {0.1, 4, 1}};
  for (const auto& c : cases) {
    record.scale = c.scale;
    change.SetChannel(0, record);
    std::int32_t width = 0;
    change.WidthToDevice(0, c.width, &width);
    EXPECT_EQ(width, c.expected) << c.scale << " x " << c.width;
  }
}

TEST(LocationChangeTest, AnySelectorButZeroAddressesChannelOne) {
  LocationChange change(kA4Length, kA4Width, kNoMargins, 360.0, false);
  ChannelRecord record = Record(kModeScale);
  record.scale = 3.0;
  // The class maps selectors instead of refusing them; TSL_SDK_PACK::SetConversion is stricter and
  // turns 2 and -1 away.
  change.SetChannel(5, record);
  EXPECT_EQ(change.GetScale(1), 3.0);
  EXPECT_EQ(change.GetScale(-1), 3.0);
  EXPECT_EQ(change.GetScale(0), 1.0);
  EXPECT_EQ(change.ChannelIndex(5), 1);
}

}  // namespace
}  // namespace tsl
