// SPDX-License-Identifier: Apache-2.0
// The drawing callbacks an SDK caller implements, and the records they get.
//
// Drawing a loaded layout walks its drawing objects in page order and calls
// the caller's picture, line and string callbacks with ready-made records in
// device coordinates: the preview callbacks for output channel 1, the print
// callbacks (with the page and band being printed) for channel 0, and the
// page and band callbacks around each page and band. Every callback returns
// an error code; anything other than 0 stops the drawing with that code.
// The SDK never owns the callback object.
#ifndef LAYOUTDESK_SDK_DOCUMENT_DRAW_CALLBACKS_H_
#define LAYOUTDESK_SDK_DOCUMENT_DRAW_CALLBACKS_H_

#include <cstdint>

#include "sdk/document/location_change.h"
#include "sdk/document/photo_record.h"

namespace tsl {

// One printed page: absent when the layout is not cut into pages.
struct PageRecord {
  std::int32_t offset = 0;    // sum of the lengths of the pages before
  LocationChange::Rect area;  // printable area on channel 0
  std::int32_t number = 0;    // from 1
};

// One band of a page: absent when there are no bands.
struct BandRecord {
  std::int32_t offset = 0;    // the page's offset plus the bands before
  LocationChange::Rect area;
  std::int32_t count = 0;     // bands of the page
  std::int32_t number = 0;    // from 1
  std::int32_t reserved = 0;  // always 0
};

// Where and how a picture is drawn on the drawing channel.
struct PicturePlacement {
  LocationChange::Rect rect;
  LocationChange::Codes codes;  // orientation 0-4 after automatic orientation
  std::uint8_t completes = 0;   // 1 when this call finishes the picture
};

struct LineRecord {
  LocationChange::Rect rect;
  std::int32_t width = 0;
  std::uint8_t colour[3] = {};
};

struct StringRecord {
  char text[64] = {};  // expanded text, at most 63 characters
  LocationChange::Rect rect;
  double scale = 0.0;
  std::uint8_t orientation = 0;
  char font[33] = {};
  std::int32_t writing_mode = 0;
  std::uint8_t colour[3] = {};
};

class DrawCallbacks {
 public:
  virtual ~DrawCallbacks() = default;

  // Channel 1. `value` is the picture's value, which the callback may change.
  virtual std::int32_t PreviewPicture(const PhotoRecord& photo, void* argument,
                                      const PicturePlacement& placement, std::int32_t* value) = 0;
  virtual std::int32_t PreviewLine(void* argument, const LineRecord& line) = 0;
  virtual std::int32_t PreviewString(void* argument, const StringRecord& string) = 0;

  // Channel 0. `page` and `band` are null when the layout is not cut so.
  virtual std::int32_t PrintPicture(const PhotoRecord& photo, void* argument,
                                    const PicturePlacement& placement, std::int32_t* value,
                                    const PageRecord* page, const BandRecord* band,
                                    std::uint8_t completes) = 0;
  virtual std::int32_t PrintLine(void* argument, const LineRecord& line, const PageRecord* page,
                                 const BandRecord* band) = 0;
  virtual std::int32_t PrintString(void* argument, const StringRecord& string,
                                   const PageRecord* page, const BandRecord* band) = 0;

  // Around bands and pages. A shift other than 0 moves what follows back by
  // that many device dots.
  virtual std::int32_t BeginBand(void* argument, const BandRecord& band) = 0;
  virtual std::int32_t EndBand(void* argument, const BandRecord& band, std::int32_t* shift) = 0;
  virtual std::int32_t BeginPage(void* argument, const PageRecord& page) = 0;
  virtual std::int32_t EndPage(void* argument, const PageRecord& page, std::int32_t* shift) = 0;
};

}  // namespace tsl

#endif  // LAYOUTDESK_SDK_DOCUMENT_DRAW_CALLBACKS_H_
