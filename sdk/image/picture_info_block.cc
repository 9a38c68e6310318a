// SPDX-License-Identifier: Apache-2.0
#include "sdk/image/picture_info_block.h"

#include <string>

#include "sdk/image/tiff_structure.h"
#include "sdk/image/value_text.h"

namespace tsl {
namespace {

constexpr std::size_t kMaxLine = 128;

// The cameras known to write the block. Two of them write the aperture as a
// step number on an "Aperture" line instead of an "FNumber" line.
constexpr CameraType kCameraTypes[] = {
    {"DC10 ", "Digital Compact 10", false},
    {"DC20 ", "Digital Compact 20", false},
    {"DC30 ", "Digital Compact 30", false},
    {"ZM40", "Zoom Compact 40", true},
    {"ZM50", nullptr, true},
};

// A decimal number written with nothing else, or -1.
long DecimalOrMinus(std::string_view text) {
  if (text.empty() || text.size() > 9) return -1;
  long number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    number = number * 10 + (c - '0');
  }
  return number;
}

}  // namespace

const CameraType* FindCameraType(std::string_view code) {
  for (const CameraType& type : kCameraTypes) {
    if (type.code == code) return &type;
  }
  return nullptr;
}

void ReadPictureInfoBlock(FileCursor& file, std::uint64_t position, ImageInfo* info) {
  std::uint16_t length = 0;
  file.Seek(position);
  if (!file.ReadU16(ByteOrder::kBig, &length) || length < 2) return;
  // The length counts its own two bytes, as every JPEG segment length does.
  const std::uint64_t end = position + length;
  bool aperture_key = false;
  std::uint64_t at = position + 2;
  while (at < end) {
    // A line is read through its line feed, at most 128 bytes, and never past
    // the segment.
    char line[kMaxLine];
    std::size_t read = 0;
    const std::uint64_t room = end - at < kMaxLine ? end - at : kMaxLine;
    while (read < room) {
      if (!file.ReadAt(at + read, &line[read], 1)) return;
      if (line[read++] == '\n') break;
    }
    at += read;
    // The line's text is without its CR LF.
    const std::string_view text(line, read >= 2 ? read - 2 : 0);
    if (text == "[diag info]" || text == "[end]") return;
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = text.substr(0, equals);
    const std::string_view value = text.substr(equals + 1);
    if (key == "Type") {
      if (const CameraType* camera = FindCameraType(value)) {
        if (camera->model != nullptr) AppendText(info->model, camera->model);
        if (camera->has_aperture_key) aperture_key = true;
      }
    } else if (key == "Shutter") {
      const std::string exposure = MicrosecondsText(value);
      if (!exposure.empty()) StoreText(info->exposure, exposure);
    } else if (key == "Flash") {
      const long flash = DecimalOrMinus(value);
      info->flash = flash == 0 ? kFlashNotFired : (flash >= 1 && flash <= 3 ? kFlashFired : kFlashNotGiven);
    } else if (key == "FNumber") {
      if (value != "0" && !value.empty() && value.size() <= 19) AppendText(info->fnumber, value);
    } else if (key == "Aperture" && aperture_key) {
      static constexpr const char* kSteps[] = {"F2.3", "F4", "F5.6", "F11"};
      const long step = DecimalOrMinus(value);
      if (step >= 0 && step <= 3) AppendText(info->fnumber, kSteps[step]);
    }
  }
}

}  // namespace tsl
