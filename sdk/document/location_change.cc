// SPDX-License-Identifier: Apache-2.0
#include "sdk/document/location_change.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "sdk/document/int_clamp.h"
#include "sdk/document/layout_values.h"
#include "sdk/document/picture_codes.h"

namespace tsl {
namespace {

// Quarter turn of the orientation code (4, automatic, stays) and of the
// anchor grid; the second table of each pair undoes the first.
constexpr std::uint8_t kOrientationTo[5] = {3, 0, 1, 2, 4};
constexpr std::uint8_t kOrientationFrom[5] = {1, 2, 3, 0, 4};
// The new column is the old row and the new row is 2 minus the old column, matching the turn in
// PointToDevice. Code 1 (column 0, row 1) becomes 3 x 1 + 2 = 5, and the centre, 4, stays.
constexpr std::uint8_t kAnchorTo[kMaxAnchorCode + 1] = {2, 5, 8, 1, 4, 7, 0, 3, 6};
constexpr std::uint8_t kAnchorFrom[kMaxAnchorCode + 1] = {6, 3, 0, 7, 4, 1, 8, 5, 2};

// The range checks guard the table lookups, so a code out of range is returned as it came. The fit
// code is never turned.
LocationChange::Codes TurnCodes(const LocationChange::Codes& codes,
                                const std::uint8_t (&orientation)[5],
                                const std::uint8_t (&anchor)[kMaxAnchorCode + 1]) {
  LocationChange::Codes out = codes;
  if (codes.orientation < 5) out.orientation = orientation[codes.orientation];
  if (codes.anchor <= kMaxAnchorCode) out.anchor = anchor[codes.anchor];
  return out;
}

}  // namespace

LocationChange::LocationChange(std::int32_t length, std::int32_t width,
                               const std::int32_t margins[4], double resolution, bool roll)
    : length_(length), width_(width), resolution_(resolution), roll_(roll) {
  std::copy(margins, margins + 4, margins_);
  // Origin, rotation and mode keep the record's defaults, which are 0, 0 and identity.
  for (ChannelRecord& channel : channels_) {
    channel.device_resolution = resolution_;
    channel.scale = 1.0;
    channel.device_length = length_;
    channel.device_width = width_;
  }
}

LocationChange::~LocationChange() = default;

// Only the fields the mode names are read from `record`; the others are derived from the layout's
// size and resolution, so stale values in them do no harm.
std::int32_t LocationChange::SetChannel(int selector, const ChannelRecord& record) {
  ChannelRecord& channel = channels_[ChannelIndex(selector)];
  channel.origin_x = record.origin_x;
  channel.origin_y = record.origin_y;
  channel.rotate = record.rotate;
  channel.mode = record.mode;
  switch (record.mode) {
    case kModeDeviceResolution:
      channel.device_resolution = record.device_resolution;
      channel.scale = record.device_resolution / resolution_;
      // Truncated, not rounded: a length of 4209 at scale 0.5 gives 2104.
      channel.device_length = TruncToInt(length_ * channel.scale);
      channel.device_width = TruncToInt(width_ * channel.scale);
      break;
    case kModeScale:
      channel.scale = record.scale;
      channel.device_resolution = record.scale * resolution_;
      channel.device_length = TruncToInt(length_ * channel.scale);
      channel.device_width = TruncToInt(width_ * channel.scale);
      break;
    case kModeDeviceSize:
      // Roll paper has no paper length to divide by, whether or not the roll
      // flag is set (the flag also needs a picture of automatic height): the
      // width gives the scale then.
      if ((roll_ || length_ == 0) && width_ != 0) {
        // The cast avoids integer division: a device width of 1488 for a layout width of 2976
        // gives 0.5, not 0.
        channel.scale = static_cast<double>(record.device_width) / width_;
      } else if (length_ != 0) {
        channel.scale = static_cast<double>(record.device_length) / length_;
      } else {
        channel.scale = 1.0;
      }
      // This single scale still serves WidthToDevice and GetScale when PointToDevice scales the
      // axes separately. On cut paper it is then the scale along the length.
      channel.device_resolution = resolution_ * channel.scale;
      channel.device_length = record.device_length;
      channel.device_width = record.device_width;
      break;
    case kModeIdentity:
      channel.scale = 1.0;
      channel.device_resolution = resolution_;
      channel.device_length = length_;
      channel.device_width = width_;
      break;
    // Scale, resolution and sizes stay as the previous setting left them, and conversions go on
    // using that scale.
    default:
      break;
  }
  return 0;
}

std::int32_t LocationChange::GetChannel(int selector, ChannelRecord* record) const {
  *record = channels_[ChannelIndex(selector)];
  return 0;
}

bool LocationChange::ScalesAxesSeparately(const ChannelRecord& channel) const {
  // Both sizes must be nonzero because PointToDevice divides by each of them.
  return channel.mode == kModeDeviceSize && !roll_ && length_ != 0 && width_ != 0;
}

// Works in a fixed order: turn in layout dots, scale, then add the origin, so the origin is in
// device dots and is neither turned nor scaled.
std::int32_t LocationChange::PointToDevice(int selector, std::int32_t x, std::int32_t y,
                                           std::int32_t* out_x, std::int32_t* out_y) const {
  const ChannelRecord& channel = channels_[ChannelIndex(selector)];
  std::int64_t u = x;
  std::int64_t v = y;
  if (channel.rotate == 1) {
    u = y;
    // Mirrors x within the width left between the side margins. With a width of 2976 and margins
    // of 42 and 42, x = 100 becomes 2792. The sum is formed in 64 bits and clamped, which keeps
    // the products below in range.
    v = ClampToInt(std::int64_t{width_} - margins_[kMarginLeft] - margins_[kMarginRight] - x);
  }
  if (ScalesAxesSeparately(channel)) {
    // Both factors are within the int range, so the products fit 64 bits.
    if (channel.rotate == 1) {
      // After the turn u runs along the paper length, so it takes the length ratio and v the width
      // ratio. Integer division truncates: with a device length of 2104 for 4209 layout dots, u =
      // 1000 gives 499.
      u = channel.device_length * u / length_;
      v = channel.device_width * v / width_;
    } else {
      u = channel.device_width * u / width_;
      v = channel.device_length * v / length_;
    }
  } else {
    u = TruncToInt(static_cast<double>(u) * channel.scale);
    v = TruncToInt(static_cast<double>(v) * channel.scale);
  }
  *out_x = ClampToInt(ClampToInt(u) + std::int64_t{channel.origin_x});
  *out_y = ClampToInt(ClampToInt(v) + std::int64_t{channel.origin_y});
  return 0;
}

std::int32_t LocationChange::RectToDevice(int selector, const Rect& rect, Rect* out) const {
  // Filled as a local and copied out last, so `out` may be the same object as `rect`.
  Rect converted;
  PointToDevice(selector, rect.x1, rect.y1, &converted.x1, &converted.y1);
  PointToDevice(selector, rect.x2, rect.y2, &converted.x2, &converted.y2);
  // A turn mirrors layout x into device y, so the corner with the smaller x gets the larger device
  // y and the pair must be swapped back into order.
  if (converted.x2 < converted.x1) std::swap(converted.x1, converted.x2);
  if (converted.y2 < converted.y1) std::swap(converted.y1, converted.y2);
  *out = converted;
  return 0;
}

void LocationChange::CodesToDevice(int selector, const Codes& codes, Codes* out) const {
  // Only the value 1 turns, the same test PointToDevice uses, so codes and points turn together.
  const bool rotate = channels_[ChannelIndex(selector)].rotate == 1;
  *out = rotate ? TurnCodes(codes, kOrientationTo, kAnchorTo) : codes;
}

void LocationChange::CodesFromDevice(int selector, const Codes& codes, Codes* out) const {
  const bool rotate = channels_[ChannelIndex(selector)].rotate == 1;
  *out = rotate ? TurnCodes(codes, kOrientationFrom, kAnchorFrom) : codes;
}

std::int32_t LocationChange::WidthToDevice(int selector, std::int32_t width,
                                           std::int32_t* out) const {
  const double scale = channels_[ChannelIndex(selector)].scale;
  // Adding 0.5 before truncating rounds positive widths: 3 at scale 0.5 gives 2. A width of 1 at
  // scale 0.3 truncates to 0 and is raised to 1 below.
  const std::int32_t device = TruncToInt(width * scale + 0.5);
  *out = device == 0 ? 1 : device;
  return 0;
}

double LocationChange::GetScale(int selector) const {
  return channels_[ChannelIndex(selector)].scale;
}

// Each access to `channels_` by selector goes through here, which keeps the index within the two
// records.
int LocationChange::ChannelIndex(int selector) const { return selector == 0 ? 0 : 1; }

}  // namespace tsl
