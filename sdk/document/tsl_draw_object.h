// SPDX-License-Identifier: Apache-2.0
// The base of the drawing objects a layout's PAGE commands become.
//
// The layout detail creates one object per drawing command, in page order,
// and hands it the command text (its name and parenthesised arguments); the
// object parses its own arguments and keeps a fixed record of them.
// Coordinates are dots at 360 dots per inch on the unrotated page.
#ifndef LAYOUTDESK_SDK_DOCUMENT_TSL_DRAW_OBJECT_H_
#define LAYOUTDESK_SDK_DOCUMENT_TSL_DRAW_OBJECT_H_

#include <cstddef>
#include <cstdint>

namespace tsl {

// Object types, as the layout detail reports them.
inline constexpr std::uint8_t kObjectPicture = 0;
inline constexpr std::uint8_t kObjectLine = 1;
inline constexpr std::uint8_t kObjectString = 2;
inline constexpr std::uint8_t kObjectNone = 255;

class TSLDrawObject {
 public:
  TSLDrawObject() = default;
  virtual ~TSLDrawObject();

  TSLDrawObject(const TSLDrawObject&) = delete;
  TSLDrawObject& operator=(const TSLDrawObject&) = delete;

  // The object's type: 0 picture, 1 line, 2 string; 255 for this base.
  virtual std::uint8_t type() const;

  // Parses the command text text[0, length) (read no further than a NUL).
  // Returns 0, 6001 for a malformed argument list, 5000 for anything else.
  // The base accepts anything.
  virtual std::int32_t Parse(const char* text, std::size_t length);
};

}  // namespace tsl

#endif  // LAYOUTDESK_SDK_DOCUMENT_TSL_DRAW_OBJECT_H_
