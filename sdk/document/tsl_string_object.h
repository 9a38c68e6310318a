// SPDX-License-Identifier: Apache-2.0
// A text of a layout: DrawStrings("file", photo number, "text", x1, y1, x2,
// y2, orientation, "font", writing mode, colour 1, colour 2, colour 3).
//
// The text (with its % sequences as written, expanded only when drawn) refers
// to the file the command names when the photo number is 0, resolved against
// the current layout folder, or to the photo in slot n for n >= 1. The
// rectangle is normalised on both axes.
#ifndef LAYOUTDESK_SDK_DOCUMENT_TSL_STRING_OBJECT_H_
#define LAYOUTDESK_SDK_DOCUMENT_TSL_STRING_OBJECT_H_

#include <cstddef>
#include <cstdint>

#include "sdk/document/location_change.h"
#include "sdk/document/tsl_draw_object.h"
#include "sdk/library/tsl_path.h"

namespace tsl {

inline constexpr std::size_t kStringTextSize = 65;  // 64 bytes and the terminator
inline constexpr std::size_t kStringFontSize = 33;  // 32 bytes and the terminator

// What a string hands to callers. The channel fields are zero in the object.
struct TSLStringRecord {
  TSLPath path;  // resolved file path; empty for a photo number other than 0
  std::int32_t photo_number = 0;
  char text[kStringTextSize] = {};
  LocationChange::Rect rect;
  LocationChange::Rect rect_channel1;
  LocationChange::Rect rect_channel0;
  double scale_channel1 = 0.0;
  double scale_channel0 = 0.0;
  std::uint8_t orientation = 0;  // 0-4
  std::uint8_t orientation_channel1 = 0;
  std::uint8_t orientation_channel0 = 0;
  char font[kStringFontSize] = {};
  std::int32_t writing_mode = 0;  // 0 or 1
  std::uint8_t colour[3] = {};
};

class TSLStringObject : public TSLDrawObject {
 public:
  TSLStringObject();
  ~TSLStringObject() override;

  std::uint8_t type() const override;

  // Parses a DrawStrings command. Returns 6001 when a quoted argument has no
  // closing quote, an argument is missing or extra, the orientation is not
  // 0-4, the writing mode not 0 or 1, or a number is longer than 128
  // characters. Texts longer than their fields are cut.
  std::int32_t Parse(const char* text, std::size_t length) override;

  // Copies the record into `*record` (ignored when null).
  void GetRecord(TSLStringRecord* record) const;
  const TSLStringRecord& record() const { return record_; }

 private:
  TSLStringRecord record_;
};

}  // namespace tsl

#endif  // LAYOUTDESK_SDK_DOCUMENT_TSL_STRING_OBJECT_H_
