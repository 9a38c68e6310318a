// SPDX-License-Identifier: Apache-2.0
// Decoding JPEG pictures into RGB pixels, no larger than they are shown.
//
// A 12-megapixel photo drawn into a 500-pixel frame or a 64-pixel thumbnail
// needs a fraction of its pixels; libjpeg decodes at n/8 of the full size
// (n = 1..8) directly, which saves most of the decoding time and all but a
// fraction of the memory. Grey pictures come out as RGB, four-colour (CMYK
// and YCCK) pictures are converted, progressive pictures decode like the
// others.
//
// The bytes come from anywhere, so the decoder trusts none of them: it reads
// only the bytes it is given (a buffer, or an open regular file up to its
// end), a damaged or truncated picture is a failure and never a crash, and
// nothing is printed. The memory libjpeg may use is bounded, and a picture
// whose declared size cannot be decoded within the bound is refused before
// anything of that size is allocated.
#ifndef LAYOUTDESK_SDK_IMAGE_JPEG_DECODER_H_
#define LAYOUTDESK_SDK_IMAGE_JPEG_DECODER_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/file.h"

namespace tsl {

// What a JPEG's header says, read without decoding its pixels.
struct JpegHeader {
  std::int32_t width = 0;        // pixels as stored, at least 1
  std::int32_t height = 0;       // pixels as stored, at least 1
  std::int32_t components = 0;   // 1 grey, 3 colour, 4 four-colour
  bool progressive = false;
  std::uint8_t orientation = 1;  // Exif orientation 1-8; 1 when none is given or it is out of range
};

// 8-bit RGB pixels, row after row without padding.
struct RgbPicture {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> pixels;  // width x height x 3
};

enum class JpegStatus {
  kOk,
  kUnreadable,  // the file could not be read
  kDamaged,     // not a JPEG, or one that is damaged, truncated or of a kind libjpeg cannot decode
  kTooLarge,    // decoding at the size asked for needs more memory than the limit allows
};

// Memory a decoding may use unless the request says otherwise: room for the
// whole-picture buffers of a progressive photo of about 100 megapixels.
inline constexpr std::size_t kDefaultJpegMemoryLimit = std::size_t{512} << 20;

struct JpegDecodeRequest {
  // The decoded picture is at least this large, unless even the full size is
  // smaller; 0 asks for nothing (the smallest scale, 1/8).
  std::int32_t min_width = 0;
  std::int32_t min_height = 0;
  // Flips the picture left to right while decoding (mirrored Exif orientations).
  bool mirror = false;
  // Bytes the decoding may allocate, the output picture included.
  std::size_t memory_limit = kDefaultJpegMemoryLimit;
};

// How a picture stored with Exif orientation `orientation` is turned to be
// seen upright: first flipped left to right when `mirrored`, then turned
// `quarter_turns` quarter turns clockwise. Orientations outside 1-8 count as 1.
struct ExifTurn {
  std::uint8_t quarter_turns = 0;  // 0-3
  bool mirrored = false;
};
ExifTurn TurnForOrientation(std::uint8_t orientation);

// Reads the header of the JPEG in `bytes` (not kept) into `*header`.
// kDamaged when the bytes are not a JPEG header libjpeg reads.
JpegStatus ReadJpegHeader(std::span<const std::uint8_t> bytes, JpegHeader* header);

// Reads the header of the JPEG in `file` (open, not owned), from its start.
// kUnreadable when reading the file fails. The file's position is left
// anywhere.
JpegStatus ReadJpegHeader(platform::File& file, JpegHeader* header);

// Decodes the JPEG in `bytes` (not kept) at the smallest scale whose output
// covers the request's minimum size (JpegScaleFor). On success `*picture`
// holds the pixels and `*header` (when given) the header; on failure
// `*picture` is empty. kTooLarge is decided from the header alone, before the
// picture's buffers are allocated.
JpegStatus DecodeJpeg(std::span<const std::uint8_t> bytes, const JpegDecodeRequest& request,
                      RgbPicture* picture, JpegHeader* header = nullptr);

// As above, reading the JPEG in `file` (open, not owned) from its start.
JpegStatus DecodeJpeg(platform::File& file, const JpegDecodeRequest& request,
                      RgbPicture* picture, JpegHeader* header = nullptr);

// The scale numerator (over 8) that DecodeJpeg uses for a picture of `width`
// x `height` asked to be at least `min_width` x `min_height`: the smallest
// whose output is at least that large, or 8 when none is.
int JpegScaleFor(std::int32_t width, std::int32_t height, std::int32_t min_width,
                 std::int32_t min_height);

}  // namespace tsl

#endif  // LAYOUTDESK_SDK_IMAGE_JPEG_DECODER_H_
