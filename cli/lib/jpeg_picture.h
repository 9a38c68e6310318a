// Reading JPEG photos for drawing: their size, and their pixels decoded no
// larger than they are drawn.
//
// A 12-megapixel photo drawn into a 500-pixel frame needs a fraction of its
// pixels; libjpeg can decode at 1/8 to 8/8 of the full size directly, which
// saves most of the decoding time and all but a fraction of the memory. A
// damaged or truncated file is a failure, never a crash: libjpeg's errors
// come back as a false result. Four-colour (CMYK) photos come out as RGB.
#ifndef LAYOUTDESK_CLI_LIB_JPEG_PICTURE_H_
#define LAYOUTDESK_CLI_LIB_JPEG_PICTURE_H_

#include <cstdint>
#include <string>
#include <vector>

namespace cli {

// 8-bit RGB pixels, row after row without padding.
struct RgbPicture {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> pixels;  // width x height x 3
};

// Reads the pixel size of the JPEG file `host_path` from its header. False
// when the file cannot be opened or is not a JPEG libjpeg can read.
bool ReadJpegSize(const std::string& host_path, std::int32_t* width, std::int32_t* height);

// Decodes `host_path` at the smallest of libjpeg's scales (n/8 of the full
// size, n = 1..8) that is at least `min_width` x `min_height` pixels, or at
// full size when even that is smaller. False when the file cannot be opened
// or decoded; `*picture` is then empty.
bool DecodeJpeg(const std::string& host_path, std::int32_t min_width, std::int32_t min_height,
                RgbPicture* picture);

// The scale numerator (over 8) DecodeJpeg uses for a photo of `width` x
// `height` wanted at least `min_width` x `min_height`.
int JpegScaleFor(std::int32_t width, std::int32_t height, std::int32_t min_width,
                 std::int32_t min_height);

}  // namespace cli

#endif  // LAYOUTDESK_CLI_LIB_JPEG_PICTURE_H_
