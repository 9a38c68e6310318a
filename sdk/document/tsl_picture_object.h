// SPDX-License-Identifier: Apache-2.0
// A picture of a layout: DrawPicture("file", number, x1, y1, x2, y2 or N,
// orientation, fit, anchor).
//
// Number 0 is a fixed picture drawn from the file the command names, resolved
// against the current layout folder. Numbers 1 and up (any number but 0) are
// photo slots for the user's photos; their file name is kept as written but
// not resolved. A y2 written as N gives the picture an automatic height
// (y2 = y1), which only photo pictures may have. The rectangle is normalised
// (x1 <= x2, and y1 <= y2 unless the height is automatic).
#ifndef LAYOUTDESK_SDK_DOCUMENT_TSL_PICTURE_OBJECT_H_
#define LAYOUTDESK_SDK_DOCUMENT_TSL_PICTURE_OBJECT_H_

#include <cstddef>
#include <cstdint>

#include "sdk/document/location_change.h"
#include "sdk/document/picture_codes.h"
#include "sdk/document/tsl_draw_object.h"
#include "sdk/library/tsl_path.h"

namespace tsl {

inline constexpr std::size_t kPictureFileNameSize = 256;
inline constexpr std::size_t kMaxQuotedFileName = 128;  // bytes taken from the command

// Highest orientation code a picture may carry (fit and anchor codes:
// picture_codes.h).
inline constexpr int kMaxOrientationCode = 4;  // 0, 90, 180, 270 degrees; 4 automatic

// What a picture hands to callers. The channel fields are zero in the object;
// the SDK interface fills them in the copies it returns.
struct TSLPictureRecord {
  std::int32_t number = 0;
  LocationChange::Rect rect;
  LocationChange::Rect rect_channel1;
  LocationChange::Rect rect_channel0;
  LocationChange::Codes codes;  // as written
  LocationChange::Codes codes_channel1;
  LocationChange::Codes codes_channel0;
  TSLPath path;                 // resolved file path; empty for a photo picture
  std::uint8_t auto_height = 0;
};

class TSLPictureObject : public TSLDrawObject {
 public:
  TSLPictureObject();
  ~TSLPictureObject() override;

  std::uint8_t type() const override;

  // Parses a DrawPicture command. Returns 6001 when the file name has no
  // closing quote, there are not exactly eight numbers closed by ")", N is
  // given for a fixed picture, a code is out of range or a number is longer
  // than 128 characters. A file name that cannot be resolved leaves the path
  // empty without failing.
  std::int32_t Parse(const char* text, std::size_t length) override;

  // Copies the record into `*record` (ignored when null).
  void GetRecord(TSLPictureRecord* record) const;
  const TSLPictureRecord& record() const { return record_; }

  std::int32_t number() const { return record_.number; }
  bool fixed() const { return fixed_ != 0; }
  bool photo() const { return fixed_ == 0; }
  bool effect() const { return effect_ != 0; }
  bool auto_height() const { return auto_height_ != 0; }

  // The file name as written in the command (at most 128 bytes).
  const char* file_name() const { return file_name_; }

  // Position among the photo pictures (by number, then page order); -1 for a
  // fixed picture and until the layout detail numbers the pictures.
  std::int32_t sequence() const { return sequence_; }
  void set_sequence(std::int32_t sequence) { sequence_ = sequence; }

  // The codes in force: as written after parsing, then as last set.
  const LocationChange::Codes& current_codes() const { return current_codes_; }
  void set_current_codes(const LocationChange::Codes& codes) { current_codes_ = codes; }

  // A value the drawing and the SDK interface keep with the picture; 0 after
  // parsing.
  std::int32_t value() const { return value_; }
  void set_value(std::int32_t value) { value_ = value; }

 private:
  std::int32_t sequence_ = -1;
  TSLPictureRecord record_;
  LocationChange::Codes current_codes_;
  std::int32_t value_ = 0;
  std::uint8_t auto_height_ = 0;
  std::uint8_t fixed_ = 0;
  std::uint8_t effect_ = 0;
  char file_name_[kPictureFileNameSize] = {};
};

}  // namespace tsl

#endif  // LAYOUTDESK_SDK_DOCUMENT_TSL_PICTURE_OBJECT_H_
