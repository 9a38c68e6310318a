// SPDX-License-Identifier: Apache-2.0
#include "sdk/document/photo_placement.h"

#include "sdk/document/picture_codes.h"

namespace tsl {

// Accepts a placement request by range tests alone; an empty frame (x2 equal to x1) passes, and
// the unsigned codes need only an upper bound.
bool IsPlacementRequestValid(const PlacementRequest& request) {
  return request.height > 0 && request.width > 0 && request.size_policy <= kAlwaysFit &&
         request.frame.x2 >= request.frame.x1 && request.frame.y2 >= request.frame.y1 &&
         request.rotation <= 3 && request.fit <= kMaxFitCode &&
         request.anchor <= kMaxAnchorCode;
}

}  // namespace tsl
