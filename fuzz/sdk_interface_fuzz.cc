// SPDX-License-Identifier: Apache-2.0
// Fuzzes the layout document interface the packaging code reads packed
// layouts through: arbitrary bytes become two output channel records and a
// layout text opened from memory, and every read of the open layout is made,
// the object records with their channel conversions included. Layout values
// (margins, coordinates at the ends of the int range, roll paper without a
// length) and channel values must never overflow, divide by zero or leave a
// converted rectangle unordered.
//
// Input: byte 0 picks the code page, bytes 1-32 the two channel records
// (16 bytes each: mode, rotate, then a resolution, a scale factor and two
// device sizes as little-endian 24-bit numbers), the rest is the layout text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <variant>

#include "platform/code_page.h"
#include "sdk/package/tsl_sdk_pack.h"

namespace {

constexpr std::size_t kChannelBytes = 16;

std::int32_t Int24(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16); }

tsl::ChannelRecord ChannelFrom(const std::uint8_t* p) {
  tsl::ChannelRecord record;
  record.mode = p[0] % 5;  // 4: a mode the coordinate change leaves alone
  record.rotate = p[1] % 3;  // 2: refused
  record.origin_x = Int24(p + 2) - 0x800000;
  record.origin_y = static_cast<std::int8_t>(p[5]) * 1000;
  record.device_resolution = Int24(p + 6) / 16.0;
  record.scale = Int24(p + 9) / 4096.0;
  record.device_length = Int24(p + 12);
  record.device_width = p[15] * 100;
  return record;
}

void CheckOrdered(const tsl::LocationChange::Rect& rect) {
  if (rect.x1 > rect.x2 || rect.y1 > rect.y2) std::abort();
}

void ReadEverything(tsl::TSL_SDK_PACK& sdk) {
  tsl::TSLLayoutHeader header;
  if (sdk.GetHeader(&header) != 0) std::abort();
  for (std::int32_t i = 0; i <= header.object_count; ++i) {
    tsl::TSLObjectRecord record;
    const std::int32_t code = sdk.GetObjectInfo(i, &record);
    if ((code == 0) != (i < header.object_count)) std::abort();
    if (code != 0) continue;
    if (auto* p = std::get_if<tsl::TSLPictureRecord>(&record)) {
      CheckOrdered(p->rect_channel0);
      CheckOrdered(p->rect_channel1);
    } else if (auto* l = std::get_if<tsl::TSLLineRecord>(&record)) {
      CheckOrdered(l->rect_channel0);
      CheckOrdered(l->rect_channel1);
      if (l->width_channel0 < 1 || l->width_channel1 < 1) std::abort();
    } else if (auto* s = std::get_if<tsl::TSLStringRecord>(&record)) {
      CheckOrdered(s->rect_channel0);
      CheckOrdered(s->rect_channel1);
    }
    char name[256];
    if (sdk.GetPictureFileName(i, name, sizeof(name)) == 0 &&
        std::memchr(name, '\0', sizeof(name)) == nullptr) {
      std::abort();
    }
  }
  for (std::int32_t number = -1; number <= 4; ++number) {
    tsl::LocationChange::Rect frame;
    tsl::LocationChange::Codes codes;
    sdk.GetPictureFrame(number, &frame);
    sdk.GetPictureOptions(number, &codes);
    sdk.GetPictureOptionsInForce(number, &codes);
    sdk.SetPictureValue(number, number);
  }
  char name[256];
  sdk.GetThumbnailName(name, sizeof(name));
  sdk.GetSoundName(name, sizeof(name));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 + 2 * kChannelBytes) return 0;
  platform::SetCodePage((data[0] & 1) != 0 ? platform::kCodePageShiftJis
                                           : platform::kCodePageUtf8);
  const tsl::ChannelRecord channels[2] = {ChannelFrom(data + 1),
                                          ChannelFrom(data + 1 + kChannelBytes)};
  const char* text = reinterpret_cast<const char*>(data + 1 + 2 * kChannelBytes);
  const std::size_t length = size - 1 - 2 * kChannelBytes;

  tsl::TSL_SDK_PACK sdk;
  if (sdk.OpenLayoutFromMemory("C:\\UDL\\Spring\\packed.usd", static_cast<std::int32_t>(length),
                               text) != 0) {
    return 0;
  }
  ReadEverything(sdk);
  for (int selector = 0; selector < 2; ++selector) sdk.SetConversion(selector, &channels[selector]);
  const tsl::LocationChange::Codes turn{4, 2, 8};
  sdk.SetPictureOptions(data[0] % 3, 1, &turn);
  ReadEverything(sdk);
  return 0;
}
