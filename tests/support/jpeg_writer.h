// SPDX-License-Identifier: Apache-2.0
// Writes plain JPEG photos for tests and benchmarks that draw them.
//
// Header-only so that benchmarks can use it without the test support
// library; the including target must link libjpeg.
#ifndef LAYOUTDESK_TESTS_SUPPORT_JPEG_WRITER_H_
#define LAYOUTDESK_TESTS_SUPPORT_JPEG_WRITER_H_

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace testing_support {

// Colour of pixel (x, y): three bytes R, G, B written to `rgb`.
using PixelFunction = std::function<void(int x, int y, std::uint8_t* rgb)>;

// Writes a `width` x `height` baseline JPEG of quality 90 to `host_path`.
// False when the file cannot be created. libjpeg's own errors end the
// process, which is what a test fixture wants.
inline bool WriteJpeg(const std::string& host_path, int width, int height,
                      const PixelFunction& pixel) {
  std::FILE* file = std::fopen(host_path.c_str(), "wb");
  if (file == nullptr) return false;
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 90, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) pixel(x, y, &row[static_cast<std::size_t>(x) * 3]);
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return std::fclose(file) == 0;
}

// The kind of JPEG EncodeJpeg writes.
struct JpegKind {
  J_COLOR_SPACE input = JCS_RGB;     // JCS_GRAYSCALE (1 sample), JCS_RGB (3) or JCS_CMYK (4)
  J_COLOR_SPACE stored = JCS_UNKNOWN;  // the colour space in the file; JCS_UNKNOWN: libjpeg's default
  bool progressive = false;
};

// Samples of pixel (x, y) in the input colour space of the kind.
using SampleFunction = std::function<void(int x, int y, std::uint8_t* samples)>;

// A `width` x `height` JPEG of quality 90 in memory.
inline std::vector<std::uint8_t> EncodeJpeg(int width, int height, const JpegKind& kind,
                                            const SampleFunction& sample) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  const int components = kind.input == JCS_GRAYSCALE ? 1 : kind.input == JCS_CMYK ? 4 : 3;
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = components;
  info.in_color_space = kind.input;
  jpeg_set_defaults(&info);
  if (kind.stored != JCS_UNKNOWN) jpeg_set_colorspace(&info, kind.stored);
  jpeg_set_quality(&info, 90, TRUE);
  if (kind.progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * components);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) sample(x, y, &row[static_cast<std::size_t>(x) * components]);
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::vector<std::uint8_t> out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

// A photo of one colour.
inline bool WriteSolidJpeg(const std::string& host_path, int width, int height, std::uint8_t r,
                           std::uint8_t g, std::uint8_t b) {
  return WriteJpeg(host_path, width, height, [=](int, int, std::uint8_t* rgb) {
    rgb[0] = r;
    rgb[1] = g;
    rgb[2] = b;
  });
}

// A 16 x 16 progressive JPEG whose frame header declares `width` x `height`
// instead: a few hundred bytes that ask a decoder for gigabytes.
inline std::vector<std::uint8_t> DeclaredHugeProgressiveJpeg(std::uint16_t width,
                                                             std::uint16_t height) {
  std::vector<std::uint8_t> jpeg =
      EncodeJpeg(16, 16, {JCS_RGB, JCS_UNKNOWN, true}, [](int x, int, std::uint8_t* rgb) {
        rgb[0] = static_cast<std::uint8_t>(x * 16);
        rgb[1] = 100;
        rgb[2] = 50;
      });
  for (std::size_t i = 0; i + 9 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC2) {
      jpeg[i + 5] = static_cast<std::uint8_t>(height >> 8);
      jpeg[i + 6] = static_cast<std::uint8_t>(height);
      jpeg[i + 7] = static_cast<std::uint8_t>(width >> 8);
      jpeg[i + 8] = static_cast<std::uint8_t>(width);
      return jpeg;
    }
  }
  return {};  // libjpeg wrote no progressive frame header
}

}  // namespace testing_support

#endif  // LAYOUTDESK_TESTS_SUPPORT_JPEG_WRITER_H_
