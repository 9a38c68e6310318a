// SPDX-License-Identifier: Apache-2.0
// A layout's preview drawn into one image: what layoutdesk-cli render writes
// without --print, and what the preview pane of the windows shows.
//
// Opening the layout for the drawing is shared by both; DrawLayoutPreview
// does the whole drawing for a caller that wants the image in memory. Both
// run on any thread, each drawing with its own SDK object, once a
// QGuiApplication exists.
#ifndef LAYOUTDESK_DRAW_LAYOUT_PREVIEW_H_
#define LAYOUTDESK_DRAW_LAYOUT_PREVIEW_H_

#include <QImage>

#include <cstdint>
#include <string>
#include <vector>

#include "draw/layout_painter.h"
#include "sdk/document/tsl_layout_detail.h"
#include "sdk/package/tsl_sdk.h"

namespace draw {

// Opens the layout at `layout` (a system path) in `sdk`, drawn at `dpi`
// through `painter`; the preview channel turns a Horizontal layout a
// quarter turn to be seen as meant, and `*preview_turns` says whether it
// does. Returns an SDK code.
std::int32_t OpenForDrawing(const std::string& layout, std::int32_t dpi, tsl::TSL_SDK* sdk,
                            LayoutPainter* painter, bool* preview_turns);

// What DrawLayoutPreview made of a layout.
struct LayoutPreview {
  std::int32_t code = 0;  // SDK code; tsl::kOk when `image` holds the drawing
  QImage image;
  tsl::TSLLayoutHeader header;  // read once the layout opened
  std::string error_path;       // a picture or photo at fault (system path); empty for the layout
  std::string error_detail;     // what is known beyond the code, or empty
};

// Draws the preview of the layout at `layout` (a system path) at `dpi`, its
// slots 1, 2, ... filled with the JPEG photos `photos` (system paths) and
// the slots beyond them outlined. A drawing larger than `max_pixels` is
// refused with tsl::kErrArgument.
LayoutPreview DrawLayoutPreview(const std::string& layout, const std::vector<std::string>& photos,
                                std::int32_t dpi, std::int64_t max_pixels);

}  // namespace draw

#endif  // LAYOUTDESK_DRAW_LAYOUT_PREVIEW_H_
