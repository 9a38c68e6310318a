// SPDX-License-Identifier: Apache-2.0
// A line of a layout: DrawLine(x1, y1, x2, y2, width, colour 1, colour 2,
// colour 3).
//
// The rectangle is normalised on both axes and then widened to the area the
// line covers: a horizontal line (y1 = y2) grows to y2 = y1 + width - 1, else
// a vertical one (x1 = x2) to x2 = x1 + width - 1; slanted lines keep their
// rectangle.
#ifndef LAYOUTDESK_SDK_DOCUMENT_TSL_LINE_OBJECT_H_
#define LAYOUTDESK_SDK_DOCUMENT_TSL_LINE_OBJECT_H_

#include <cstddef>
#include <cstdint>

#include "sdk/document/location_change.h"
#include "sdk/document/tsl_draw_object.h"

namespace tsl {

inline constexpr std::int32_t kMinLineWidth = 1;
inline constexpr std::int32_t kMaxLineWidth = 1280;

// What a line hands to callers. The channel fields are zero in the object.
struct TSLLineRecord {
  LocationChange::Rect rect;
  LocationChange::Rect rect_channel1;
  LocationChange::Rect rect_channel0;
  std::int32_t width = 0;  // 1-1280
  std::int32_t width_channel1 = 0;
  std::int32_t width_channel0 = 0;
  std::uint8_t colour[3] = {};
};

class TSLLineObject : public TSLDrawObject {
 public:
  TSLLineObject();
  ~TSLLineObject() override;

  std::uint8_t type() const override;

  // Parses a DrawLine command. Returns 6001 unless there are exactly eight
  // numbers closed by ")" with a width of 1-1280, each number at most 128
  // characters.
  std::int32_t Parse(const char* text, std::size_t length) override;

  // Copies the record into `*record` (ignored when null).
  void GetRecord(TSLLineRecord* record) const;
  const TSLLineRecord& record() const { return record_; }

 private:
  TSLLineRecord record_;
};

}  // namespace tsl

#endif  // LAYOUTDESK_SDK_DOCUMENT_TSL_LINE_OBJECT_H_
