// SPDX-License-Identifier: Apache-2.0
#include "draw/layout_preview.h"

#include <algorithm>
#include <cstring>

#include "platform/file.h"
#include "sdk/document/layout_values.h"
#include "sdk/document/photo_record.h"
#include "sdk/image/jpeg_decoder.h"
#include "sdk/library/tsl_error.h"

namespace draw {

// Draws a layout's preview into one image in memory. The photos are registered with the painter
// first, then the layout is opened and its two conversions set, and the SDK's output size decides
// the canvas that the painter fills during DrawAll. Each step runs only if the one before
// succeeded, and the first failing code is returned. The quarter turn chosen on opening also
// decides which output dimension becomes the width.
std::int32_t OpenForDrawing(const std::string& layout, std::int32_t dpi, tsl::TSL_SDK* sdk,
                            LayoutPainter* painter, bool* preview_turns) {
  if (std::int32_t code = sdk->OpenLayout(layout.c_str()); code != tsl::kOk) return code;
  tsl::TSLLayoutHeader header;
  if (std::int32_t code = sdk->GetHeader(&header); code != tsl::kOk) return code;
  *preview_turns = header.direction == tsl::kDirectionHorizontal;
  tsl::ChannelRecord channel;
  channel.mode = tsl::kModeDeviceResolution;
  channel.device_resolution = dpi;
  // Channel 0 is set before the turn is added to the record, so only channel 1 gets the rotation
  // and the shifted origin.
  if (std::int32_t code = sdk->SetConversion(0, &channel); code != tsl::kOk) return code;
  if (*preview_turns) {
    // The turn maps x to W - m3 - m4 - x: moving the origin by the side
    // margins brings the whole paper width into the picture.
    const double scale = dpi / tsl::kLayoutResolution;
    channel.rotate = 1;
    channel.origin_y = static_cast<std::int32_t>(
        (header.margins[tsl::kMarginLeft] + header.margins[tsl::kMarginRight]) * scale);
  }
  if (std::int32_t code = sdk->SetConversion(1, &channel); code != tsl::kOk) return code;
  return sdk->SetCallbacks(painter);
}

LayoutPreview DrawLayoutPreview(const std::string& layout, const std::vector<std::string>& photos,
                                std::int32_t dpi, std::int64_t max_pixels) {
  LayoutPreview preview;
  tsl::TSL_SDK sdk;
  // The painter keeps a pointer to `sdk`, which is therefore declared first and destroyed last.
  LayoutPainter painter(&sdk);
  painter.SetOutlineEmptySlots(true);
  std::vector<tsl::PhotoRecord> records;
  for (const std::string& system_path : photos) {
    tsl::PhotoRecord record;
    if (!painter.AddPhoto(system_path, &record)) {
      preview.code = tsl::kErrFile;
      preview.error_path = system_path;
      preview.error_detail = "cannot read the photo as a JPEG";
      return preview;
    }
    records.push_back(record);
  }
  bool turns = false;
  preview.code = OpenForDrawing(layout, dpi, &sdk, &painter, &turns);
  if (preview.code == tsl::kOk) preview.code = sdk.GetHeader(&preview.header);
  if (preview.code != tsl::kOk) return preview;
  // Slots beyond the photos given are drawn empty, and so outlined.
  const auto slot_count = static_cast<std::size_t>(std::max(preview.header.photo_slot_count, 0));
  while (records.size() < slot_count) {
    tsl::PhotoRecord empty;
    empty.empty = 1;
    records.push_back(empty);
  }
  const auto count = static_cast<std::int32_t>(records.size());
  std::int32_t size[2] = {};
  preview.code = sdk.GetOutputSize(size, 1, count, records.data());
  if (preview.code != tsl::kOk) return preview;
  // The size comes along the paper first; a turned preview lies across it.
  const std::int32_t width = turns ? size[0] : size[1];
  const std::int32_t height = turns ? size[1] : size[0];
  // Multiplied in 64 bits, since 50000 x 50000 already overflows 32.
  if (width < 1 || height < 1 || std::int64_t{width} * height > max_pixels) {
    preview.code = tsl::kErrArgument;
    preview.error_detail = "the drawing would be " + std::to_string(width) + " x " +
                           std::to_string(height) + " pixels, which cannot be drawn";
    return preview;
  }
  QImage canvas(width, height, QImage::Format_RGB32);
  if (canvas.isNull()) {
    preview.code = tsl::kErrUnexpected;
    return preview;
  }
  // A new QImage holds uninitialised pixels.
  canvas.fill(Qt::white);
  painter.SetCanvas(&canvas);
  preview.code = sdk.DrawAll(count, records.data(), nullptr);
  // Detached on success and failure alike, because the painter outlives this local canvas.
  painter.SetCanvas(nullptr);
  if (preview.code != tsl::kOk) {
    preview.error_path = painter.error_path();
    preview.error_detail = painter.error_detail();
    return preview;
  }
  preview.image = std::move(canvas);
  return preview;
}

}  // namespace draw
