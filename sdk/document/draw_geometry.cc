// SPDX-License-Identifier: Apache-2.0
#include "sdk/document/draw_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "sdk/document/int_clamp.h"
#include "sdk/document/picture_codes.h"
#include "sdk/library/tsl_error.h"

namespace tsl {
namespace {

// Truncates toward zero, clamping what does not fit an int.
std::int64_t Trunc(double value) { return TruncToInt(value); }

std::int64_t Round(double value) { return Trunc(value + 0.5); }

bool WithinBounds(std::int64_t length, std::int32_t min_length, std::int32_t max_length) {
  return length >= min_length && length <= max_length;
}

// The offset of an extent in a span with `slack` dots to spare, for the
// grid position kAnchorStart, kAnchorMiddle or kAnchorEnd.
std::int64_t AnchorOffset(std::int64_t slack, int position) {
  switch (position) {
    case kAnchorStart:
      return 0;
    case kAnchorMiddle:
      // An odd spare dot falls after the extent: a slack of 5 puts 2 dots before it and 3 behind.
      return slack / 2;
    default:
      return slack;
  }
}

}  // namespace

// Tries three layouts in order of preference: full pages with the remainder last, full pages with
// the last two sharing, and nearly equal pages. The result is written just before each successful
// return, so a refused length leaves *split untouched.
std::int32_t SplitRoll(std::int32_t length, std::int32_t max_length, std::int32_t min_length,
                       PageSplit* split) {
  PageSplit out;
  out.last = length;
  // Without a maximum the roll stays whole, and the minimum is not applied either.
  if (max_length <= 0) {
    *split = out;
    return kOk;
  }
  if (length < min_length) return kErrArgument;
  if (length <= max_length) {
    *split = out;
    return kOk;
  }
  const std::int64_t total = length;
  const std::int64_t max = max_length;
  // Rounds the division up, in 64 bits so that the sum cannot overflow: 2500 at a maximum of 1000
  // gives 3 pages and a rest of 500. An exact multiple such as 2000 gives 2 pages and a rest of
  // 1000, not 0.
  const std::int64_t count = (total + max - 1) / max;
  const std::int64_t rest = total % max == 0 ? max : total % max;
  out.count = static_cast<std::int32_t>(count);
  // The rest is long enough to stand alone: 2500 with bounds 300 and 1000 becomes 1000, 1000 and
  // 500.
  if (rest >= min_length) {
    out.leading = max_length;
    out.second_to_last = max_length;
    out.last = static_cast<std::int32_t>(rest);
    *split = out;
    return kOk;
  }
  // Joins the short rest to the last full page and halves the sum: 2100 with bounds 300 and 1000
  // has a rest of 100, so 1100 becomes two pages of 550 after one of 1000. With two pages this
  // equals the even split below, so it is tried from three on.
  if (count >= 3) {
    const std::int64_t shared = max + rest;
    const std::int64_t last = shared / 2;
    const std::int64_t second_to_last = shared - last;
    if (WithinBounds(last, min_length, max_length) &&
        WithinBounds(second_to_last, min_length, max_length)) {
      out.leading = max_length;
      out.second_to_last = static_cast<std::int32_t>(second_to_last);
      out.last = static_cast<std::int32_t>(last);
      *split = out;
      return kOk;
    }
  }
  // Spreads the whole length evenly and lets the last two pages absorb the remainder. With bounds
  // 700 and 1000, 3103 makes four pages: even is 775 and extra 3, giving 775, 775, 777 and 776,
  // which add up to 3103.
  const std::int64_t even = total / count;
  const std::int64_t extra = total % count;
  const std::int64_t last = even + extra / 2;
  const std::int64_t second_to_last = 2 * even + extra - last;
  // The even length is checked from three pages on, because a split in two has no leading page. A
  // roll of 1100 with bounds 600 and 1000 fails here, as its halves of 550 are too short.
  if (!WithinBounds(last, min_length, max_length) ||
      !WithinBounds(second_to_last, min_length, max_length) ||
      (count > 2 && !WithinBounds(even, min_length, max_length))) {
    return kErrArgument;
  }
  out.leading = static_cast<std::int32_t>(even);
  out.second_to_last = static_cast<std::int32_t>(second_to_last);
  out.last = static_cast<std::int32_t>(last);
  *split = out;
  return kOk;
}

// The last page is tested first, so the sole page of an uncut roll gets its full length. In a
// split of two, index 0 is the second to last and leading is not used.
std::int32_t PageLength(const PageSplit& split, std::int32_t index) {
  if (index == split.count - 1) return split.last;
  if (index == split.count - 2) return split.second_to_last;
  return split.leading;
}

// Rounds up, so a shorter final band is counted: 1000 in bands of 300 gives 4. The early return
// also keeps a height of 0 out of the division.
std::int32_t BandCount(std::int32_t page_length, std::int32_t band_height) {
  if (band_height < 1 || page_length < 1) return 0;
  return static_cast<std::int32_t>((std::int64_t{page_length} + band_height - 1) / band_height);
}

// Returns degrees, not a code, so callers can add the photo's rotation. Codes 0 to 3 are written
// turns, 4 asks for a choice by shape, and higher ones count as 0. With automatic height the frame
// takes its shape from the photo, so there is nothing to compare and the answer is 0.
std::int32_t AutomaticOrientation(std::uint8_t code, bool auto_height,
                                  const LocationChange::Rect& frame, std::int32_t photo_height,
                                  std::int32_t photo_width, bool channel_rotates,
                                  std::uint8_t direction) {
  if (code < 4) return code * 90;
  if (code > 4 || auto_height) return 0;
  const std::int32_t turn = channel_rotates ? 270 : 90;
  // Both differences are one dot short of the true extent, which does not matter as they are just
  // compared with each other.
  const std::int64_t frame_width = std::int64_t{frame.x2} - frame.x1;
  const std::int64_t frame_height = std::int64_t{frame.y2} - frame.y1;
  // A square has no long side to match, so direction decides. Direction 1 gives 90 on a channel
  // that does not rotate and 0 on one that does; direction 0 gives 0 and 270.
  if (frame_width == frame_height || photo_height == photo_width) {
    return (channel_rotates ? 1 : 0) == direction ? 0 : turn;
  }
  const bool portrait_frame = frame_height > frame_width;
  const bool portrait_photo = photo_height > photo_width;
  // Turns the photo when one shape is upright and the other lies flat: a photo 600 wide and 800
  // high in a frame 600 by 400 gets a turn.
  return portrait_frame == portrait_photo ? 0 : turn;
}

// Reduces any sum of quarter turns to 0 to 3: 450 degrees gives 1. The remainder keeps the sign in
// C++, so -90 first gives -1 and needs the added 4 to become 3.
std::uint8_t DegreesToCode(std::int32_t degrees) {
  const std::int32_t turns = (degrees / 90) % 4;
  return static_cast<std::uint8_t>(turns < 0 ? turns + 4 : turns);
}

// Keeps the side across the paper and derives the other from the photo's proportions. A frame 600
// wide with an upright photo 800 wide and 600 high gets a height of 450, so y2 is y1 + 449. On a
// rotating channel the paper's length lies along device x, so x2 moves instead.
LocationChange::Rect AutomaticHeight(const LocationChange::Rect& frame, std::int32_t degrees,
                                     std::int32_t photo_height, std::int32_t photo_width,
                                     bool channel_rotates) {
  const bool upright = DegreesToCode(degrees) % 2 == 0;
  const std::int32_t h = upright ? photo_height : photo_width;
  const std::int32_t w = upright ? photo_width : photo_height;
  // A photo without usable sides leaves the frame as written and avoids a division by zero.
  if (h < 1 || w < 1) return frame;
  LocationChange::Rect out = frame;
  // A frame keeps at least one dot of length, so that nothing downstream gets
  // an inverted rectangle from a photo of extreme proportions.
  if (channel_rotates) {
    const double across = static_cast<double>(std::int64_t{frame.y2} - frame.y1 + 1);
    const std::int64_t extent = std::max<std::int64_t>(1, Trunc(across / h * w));
    out.x2 = ClampToInt(std::int64_t{frame.x1} + extent - 1);
  } else {
    const double across = static_cast<double>(std::int64_t{frame.x2} - frame.x1 + 1);
    const std::int64_t extent = std::max<std::int64_t>(1, Trunc(across / w * h));
    out.y2 = ClampToInt(std::int64_t{frame.y1} + extent - 1);
  }
  return out;
}

namespace {

// The frame a placement fills, as extents.
struct FrameExtent {
  std::int64_t height;
  std::int64_t width;
};

// The drawn size a placement fills its frame with.
struct DrawnSize {
  std::int64_t height;  // of the unrotated photo
  std::int64_t width;
  bool by_width;        // the width decided the scale (cover and contain)
};

bool IsTurned(const PlacementRequest& request) {
  return request.rotation == 1 || request.rotation == 3;
}

// Step 1: the drawn size, first as it appears, then as the unrotated photo.
DrawnSize SizeInFrame(const PlacementRequest& request, FrameExtent frame) {
  const bool turned = IsTurned(request);
  // The photo as it appears in the frame, after its own rotation.
  const double shown_height = turned ? request.width : request.height;
  const double shown_width = turned ? request.height : request.width;
  DrawnSize size{request.height, request.width, false};
  if (request.size_policy == kKeepSize) {
    size.by_width = frame.height / shown_height < frame.width / shown_width;
    return size;
  }
  const double rx = frame.width / shown_width;
  const double ry = frame.height / shown_height;
  // These starting values stretch the photo to the whole frame, and they stand when the fit is
  // neither cover nor contain.
  std::int64_t fitted_height = frame.height;
  std::int64_t fitted_width = frame.width;
  // Cover scales by the larger ratio, so no part of the frame stays bare. A photo 1000 wide and
  // 500 high in a frame 600 by 400 has ratios 0.6 and 0.8, so it is fitted at 800 by 400.
  if (request.fit == kFitCover) {
    if (rx > ry) {
      size.by_width = true;
      fitted_height = Round(shown_height * rx);
    } else {
      fitted_width = Round(shown_width * ry);
    }
  } else if (request.fit == kFitContain) {
    // Compares the rounded height rather than the ratios, so rounding cannot push the photo out of
    // the frame. The same photo gives 300, which is within 400, so it is fitted at 600 by 300.
    const std::int64_t candidate = Round(shown_height * rx);
    if (candidate <= frame.height) {
      size.by_width = true;
      fitted_height = candidate;
    } else {
      fitted_width = Round(shown_width * ry);
    }
  }
  // A photo of extreme proportions still covers one dot each way.
  fitted_height = std::clamp<std::int64_t>(fitted_height, 1, kIntMax);
  fitted_width = std::clamp<std::int64_t>(fitted_width, 1, kIntMax);
  // Back to the unrotated sides, which has to happen before the policy test below compares them
  // with the photo's own.
  if (turned) std::swap(fitted_height, fitted_width);
  bool keep = true;
  if (request.size_policy == kShrinkOnly) {
    // Both sides must qualify: a stretch that shrinks one side and enlarges the other leaves the
    // photo at its own size.
    keep = fitted_height <= request.height && fitted_width <= request.width;
  } else if (request.size_policy == kEnlargeOnly) {
    keep = fitted_height >= request.height && fitted_width >= request.width;
  }
  if (keep) {
    size.height = fitted_height;
    size.width = fitted_width;
  }
  return size;
}

// Step 2: the part of the drawn photo that shows, in its rotated
// coordinates (x1, y1, x2, y2).
void VisiblePart(const PlacementRequest& request, FrameExtent frame, const DrawnSize& size,
                 std::int64_t part[4]) {
  const bool turned = IsTurned(request);
  const std::int64_t drawn_height = turned ? size.width : size.height;
  const std::int64_t drawn_width = turned ? size.height : size.width;
  part[0] = 0;
  part[1] = 0;
  part[2] = drawn_width - 1;
  part[3] = drawn_height - 1;
  // Just cover hides part of the photo; the other fits show the whole drawn size set above.
  if (request.fit != kFitCover) return;
  if (size.by_width) {
    const std::int64_t visible = std::clamp<std::int64_t>(
        Trunc(static_cast<double>(drawn_width) / frame.width * frame.height), 1, drawn_height);
    part[1] = AnchorOffset(drawn_height - visible, AnchorRow(request.anchor));
    part[3] = part[1] + visible - 1;
  } else {
    // Scales the frame's proportions to the drawn photo. For the 800 by 400 photo in a 600 by 400
    // frame, 600 columns show, and centring the 200 to spare gives 100 to 699.
    const std::int64_t visible = std::clamp<std::int64_t>(
        Trunc(static_cast<double>(drawn_height) / frame.height * frame.width), 1, drawn_width);
    part[0] = AnchorOffset(drawn_width - visible, AnchorColumn(request.anchor));
    part[2] = part[0] + visible - 1;
  }
}

// Step 3: where the drawn photo lands in the frame.
LocationChange::Rect Destination(const PlacementRequest& request, FrameExtent frame,
                                 const DrawnSize& size) {
  const bool turned = IsTurned(request);
  const std::int64_t drawn_height = turned ? size.width : size.height;
  const std::int64_t drawn_width = turned ? size.height : size.width;
  LocationChange::Rect destination = request.frame;
  if (request.fit != kFitContain) return destination;
  // The contained photo fills one side of the frame and is anchored along the other. At 600 by 300
  // in a height of 400, the middle anchor leaves 50 dots above it, so y1 moves down by 50 and y2
  // is 299 below that.
  if (size.by_width) {
    const std::int64_t top =
        request.frame.y1 + AnchorOffset(frame.height - drawn_height, AnchorRow(request.anchor));
    destination.y1 = ClampToInt(top);
    destination.y2 = ClampToInt(top + drawn_height - 1);
  } else {
    const std::int64_t left =
        request.frame.x1 + AnchorOffset(frame.width - drawn_width, AnchorColumn(request.anchor));
    destination.x1 = ClampToInt(left);
    destination.x2 = ClampToInt(left + drawn_width - 1);
  }
  return destination;
}

// Step 4: the visible part in the unrotated drawn photo's coordinates.
LocationChange::Rect UnrotatedSource(const PlacementRequest& request, const DrawnSize& size,
                                     const std::int64_t part[4]) {
  const std::int64_t h = size.height;
  const std::int64_t w = size.width;
  const std::int64_t sx1 = part[0], sy1 = part[1], sx2 = part[2], sy2 = part[3];
  std::int64_t x1 = sx1, y1 = sy1, x2 = sx2, y2 = sy2;
  // A reversed axis swaps the ends, so the larger shown edge yields the smaller source edge and
  // the result stays in order. With rotation 1 and an unrotated photo 400 wide and 800 high, shown
  // columns 0 to 599 become source rows 200 to 799.
  switch (request.rotation) {
    case 1:
      x1 = sy1, y1 = h - 1 - sx2, x2 = sy2, y2 = h - 1 - sx1;
      break;
    case 2:
      x1 = w - 1 - sx2, y1 = h - 1 - sy2, x2 = w - 1 - sx1, y2 = h - 1 - sy1;
      break;
    case 3:
      x1 = w - 1 - sy2, y1 = sx1, x2 = w - 1 - sy1, y2 = sx2;
      break;
    default:
      break;
  }
  return {ClampToInt(x1), ClampToInt(y1), ClampToInt(x2), ClampToInt(y2)};
}

}  // namespace

// The size must come first, since the other steps read it, and the visible part must precede the
// source made from it. The request has to be valid: the photo's sides and the frame's extents are
// divisors and are not checked here.
PlacementResult PlacePhotoInFrame(const PlacementRequest& request) {
  // Edges are inclusive, hence the added 1: from 100 to 199 is 100 dots. Widening first keeps the
  // subtraction from overflowing.
  const FrameExtent frame{std::int64_t{request.frame.y2} - request.frame.y1 + 1,
                          std::int64_t{request.frame.x2} - request.frame.x1 + 1};
  const DrawnSize size = SizeInFrame(request, frame);
  std::int64_t part[4];
  VisiblePart(request, frame, size, part);
  PlacementResult result;
  result.height = static_cast<std::int32_t>(size.height);
  result.width = static_cast<std::int32_t>(size.width);
  result.destination = Destination(request, frame, size);
  result.source = UnrotatedSource(request, size, part);
  return result;
}

}  // namespace tsl
