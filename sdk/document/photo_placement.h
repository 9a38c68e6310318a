// SPDX-License-Identifier: Apache-2.0
// How a photo fills a frame: the request and the result of placing it.
//
// The photo is scaled by a size policy and a fit code (cover, contain,
// stretch), turned by its rotation code and anchored on a 3 x 3 grid; the
// result says which part of the drawn photo lands where in the frame.
#ifndef LAYOUTDESK_SDK_DOCUMENT_PHOTO_PLACEMENT_H_
#define LAYOUTDESK_SDK_DOCUMENT_PHOTO_PLACEMENT_H_

#include <cstdint>

#include "sdk/document/location_change.h"

namespace tsl {

enum SizePolicy : std::uint8_t {
  kKeepSize = 0,
  kShrinkOnly = 1,
  kEnlargeOnly = 2,
  kAlwaysFit = 3,
};

struct PlacementRequest {
  std::int32_t height = 0;       // photo height in device dots, above 0
  std::int32_t width = 0;        // photo width in device dots, above 0
  std::uint8_t size_policy = 0;  // a SizePolicy
  LocationChange::Rect frame;    // x2 >= x1, y2 >= y1
  std::uint8_t rotation = 0;     // 0-3 quarter turns
  std::uint8_t fit = 0;          // kFitCover, kFitContain or kFitStretch (picture_codes.h)
  std::uint8_t anchor = 0;       // 0-8: 3 x column + row (picture_codes.h)
};

struct PlacementResult {
  std::int32_t height = 0;           // drawn size
  std::int32_t width = 0;
  LocationChange::Rect source;       // within the unrotated drawn photo
  LocationChange::Rect destination;  // within the frame
};

// True when the request has a positive size, a frame that is not inverted
// and every code within its range.
bool IsPlacementRequestValid(const PlacementRequest& request);

}  // namespace tsl

#endif  // LAYOUTDESK_SDK_DOCUMENT_PHOTO_PLACEMENT_H_
