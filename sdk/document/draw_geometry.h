// SPDX-License-Identifier: Apache-2.0
// The arithmetic of drawing a layout: cutting a roll into pages, cutting a
// page into bands, turning and sizing photos to suit their frames, and
// placing a photo inside a frame.
//
// These are pure functions of their arguments, so the drawing assistant and
// its callers get the same answers. None of them divides by a size or count
// that a layout or a photo could make 0: such inputs give the results their
// contracts name instead. Rectangles are inclusive device rectangles
// (x1 <= x2, y1 <= y2 cover x2 - x1 + 1 by y2 - y1 + 1 dots).
#ifndef LAYOUTDESK_SDK_DOCUMENT_DRAW_GEOMETRY_H_
#define LAYOUTDESK_SDK_DOCUMENT_DRAW_GEOMETRY_H_

#include <cstdint>

#include "sdk/document/location_change.h"
#include "sdk/document/photo_placement.h"

namespace tsl {

// The page lengths a printable length is cut into: `count` pages, all of
// `leading` dots but the last two, which are `second_to_last` and `last`. A
// single page has only `last`; two pages have no leading pages.
struct PageSplit {
  std::int32_t count = 1;
  std::int32_t leading = 0;
  std::int32_t second_to_last = 0;
  std::int32_t last = 0;
};

// Cuts `length` device dots into pages of at most `max_length` and at least
// `min_length` dots (a `max_length` of 0 or less: one page). The last page
// takes the remainder; a remainder below the minimum is first shared with the
// page before it, then the whole length is shared out evenly. Returns 0 with
// `*split` filled, or 6100 when no lengths within the bounds exist.
std::int32_t SplitRoll(std::int32_t length, std::int32_t max_length, std::int32_t min_length,
                       PageSplit* split);

// The length of page `index` (from 0) of `split`.
std::int32_t PageLength(const PageSplit& split, std::int32_t index);

// The number of bands of `band_height` dots a page of `page_length` dots
// needs: the last band takes the rest. 0 for a band height below 1 (no
// bands) or a page shorter than 1 dot.
std::int32_t BandCount(std::int32_t page_length, std::int32_t band_height);

// The degrees (0, 90, 180 or 270) a photo of `photo_height` x `photo_width`
// pixels turns in the device rectangle `frame` for the picture orientation
// code `code` on a channel that rotates (`channel_rotates`) or not. Codes 0-3
// give their quarter turns. Code 4 (automatic) gives 0 for a picture of
// automatic height; otherwise 0 when frame and photo are both portrait or
// both landscape, and a turn (270 on a rotating channel, 90 otherwise) when
// they differ. A square frame or square photo turns only when the channel's
// rotation differs from the layout's `direction` (0 vertical, 1 horizontal).
std::int32_t AutomaticOrientation(std::uint8_t code, bool auto_height,
                                  const LocationChange::Rect& frame, std::int32_t photo_height,
                                  std::int32_t photo_width, bool channel_rotates,
                                  std::uint8_t direction);

// The orientation code (0-3) of a turn of `degrees` (any multiple of 90,
// negative ones included).
std::uint8_t DegreesToCode(std::int32_t degrees);

// `frame` with the length a photo of `photo_height` x `photo_width` pixels,
// turned by `degrees`, needs at the frame's width: the bottom edge moves on a
// channel that does not rotate, the right edge on one that does. A photo
// size below 1 leaves the frame as it is; results beyond the int range are
// clamped.
LocationChange::Rect AutomaticHeight(const LocationChange::Rect& frame, std::int32_t degrees,
                                     std::int32_t photo_height, std::int32_t photo_width,
                                     bool channel_rotates);

// Places a photo in a frame (photo_placement.h). `request` must be valid
// (IsPlacementRequestValid); the drawn size is never below 1 x 1 and the
// source rectangle never leaves the drawn photo.
PlacementResult PlacePhotoInFrame(const PlacementRequest& request);

}  // namespace tsl

#endif  // LAYOUTDESK_SDK_DOCUMENT_DRAW_GEOMETRY_H_
