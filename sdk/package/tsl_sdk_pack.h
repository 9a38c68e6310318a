// SPDX-License-Identifier: Apache-2.0
// The layout document interface of the packaging code.
//
// A TSL_SDK_PACK is a TSL_SDK that can also open a layout from text in memory
// (a layout found inside a package) as if it were read from a file of a given
// name, and that hands out the related names the packer stores: the layout's
// HdThumbnail and HdSound values as written, and the file name written in
// each picture command.
#ifndef LAYOUTDESK_SDK_PACKAGE_TSL_SDK_PACK_H_
#define LAYOUTDESK_SDK_PACKAGE_TSL_SDK_PACK_H_

#include <cstddef>
#include <cstdint>

#include "sdk/package/tsl_sdk.h"

namespace tsl {

class TSL_SDK_PACK : public TSL_SDK {
 public:
  TSL_SDK_PACK();
  ~TSL_SDK_PACK() override;

  // Loads the layout text text[0, length) as if read from the file `name` (a
  // path record): related names resolve against its folder. 6200 when busy;
  // 6100 for a name that is not a terminated path record, a negative length
  // or a null text with a length; else the load's code (6000, 6001). A
  // failed load leaves no layout open.
  virtual std::int32_t OpenLayoutFromMemory(const char* name, std::int32_t length,
                                            const char* text);

  // The open layout's HdThumbnail or HdSound value as written (quotes
  // removed, not resolved; empty when absent), into out[0, size), cut and
  // terminated. 6200 without a layout; 6100 when `out` cannot take a text.
  std::int32_t GetThumbnailName(char* out, std::size_t size);
  std::int32_t GetSoundName(char* out, std::size_t size);

  // The file name written in the picture command of drawing object `index`,
  // into out[0, size) as above. 6200 without a layout; 6102 when that object
  // is not a picture.
  std::int32_t GetPictureFileName(std::int32_t index, char* out, std::size_t size);
};

}  // namespace tsl

#endif  // LAYOUTDESK_SDK_PACKAGE_TSL_SDK_PACK_H_
