// SPDX-License-Identifier: Apache-2.0
#include "sdk/document/tsl_line_object.h"

#include <string>
#include <utility>

#include "sdk/document/command_cursor.h"
#include "sdk/document/layout_values.h"
#include "sdk/library/tsl_error.h"

namespace tsl {

TSLLineObject::TSLLineObject() = default;

TSLLineObject::~TSLLineObject() = default;

std::uint8_t TSLLineObject::type() const { return kObjectLine; }

// A Raise inside the lambda ends parsing and comes back as the return code. Fields go straight
// into the record, so a rejected width leaves the new coordinates and width stored.
std::int32_t TSLLineObject::Parse(const char* text, std::size_t length) {
  return ReturnCode([&] {
    CommandCursor cursor(text, length);
    std::string args[8];
    if (!cursor.SkipPast('(') || !cursor.ReadFinalArguments(args, 8)) Raise(kErrFormat);
    LocationChange::Rect& rect = record_.rect;
    rect.x1 = DecimalValue(args[0].c_str());
    rect.y1 = DecimalValue(args[1].c_str());
    rect.x2 = DecimalValue(args[2].c_str());
    rect.y2 = DecimalValue(args[3].c_str());
    record_.width = DecimalValue(args[4].c_str());
    // This check also keeps the widening below from moving an edge backwards, since width - 1 is
    // at least 0.
    if (record_.width < kMinLineWidth || record_.width > kMaxLineWidth) Raise(kErrFormat);
    for (int i = 0; i < 3; ++i) {
      record_.colour[i] = static_cast<std::uint8_t>(DecimalValue(args[i + 5].c_str()));
    }
    // Each axis is ordered on its own, so (0,10)-(10,0) becomes (0,0)-(10,10): the bounding
    // rectangle stays, the slant's direction does not.
    if (rect.x2 < rect.x1) std::swap(rect.x1, rect.x2);
    if (rect.y2 < rect.y1) std::swap(rect.y1, rect.y2);
    // Widening in 64 bits: a coordinate near the end of the int range must
    // not overflow; the far edge is kept at the range's end.
    auto widened = [&](std::int32_t from) {
      // Both edges count as covered, hence the - 1: from 100 with width 5 gives 104.
      std::int64_t edge = static_cast<std::int64_t>(from) + record_.width - 1;
      return static_cast<std::int32_t>(edge > INT32_MAX ? INT32_MAX : edge);
    };
    // A single point matches both tests and grows only in y.
    if (rect.y1 == rect.y2) {
      rect.y2 = widened(rect.y1);
    } else if (rect.x1 == rect.x2) {
      rect.x2 = widened(rect.x1);
    }
  });
}

void TSLLineObject::GetRecord(TSLLineRecord* record) const {
  if (record != nullptr) *record = record_;
}

}  // namespace tsl
