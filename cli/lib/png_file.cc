// SPDX-License-Identifier: Apache-2.0
#include "cli/lib/png_file.h"

#include <png.h>

#include <csetjmp>
#include <vector>

#include "platform/file.h"
#include "platform/file_system.h"

namespace cli {
namespace {

// The io pointer is the vector that Encode() handed to png_set_write_fn(); libpng calls this
// repeatedly, and each piece goes at the end.
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp) {}

// Encodes the picture into `*out`; false when libpng fails.
bool Encode(int width, int height, std::span<const std::uint8_t> rgba,
            std::vector<std::uint8_t>* out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back to this setjmp, which then returns nonzero. Every later
  // failure in this function thus ends in this branch, which frees both structures.
  if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, AppendBytes, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    // Rows lie top to bottom without padding, four bytes a pixel: at width 10, row 3 starts at
    // byte 120.
    png_write_row(png,
                  rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WriteRgbaPng(std::string_view path, int width, int height,
                  std::span<const std::uint8_t> rgba) {
  // Encode() reads rows through a bare pointer, so the size must match exactly: 2 by 3 pixels need
  // 24 bytes.
  if (width < 1 || height < 1 ||
      rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    return false;
  }
  // Encoding finishes in memory before the file is opened, so a libpng failure leaves an existing
  // file at `path` untouched.
  std::vector<std::uint8_t> bytes;
  if (!Encode(width, height, rgba, &bytes)) return false;
  platform::File file;
  if (file.Open(path, platform::File::Mode::kCreateAlways)) return false;
  std::size_t done = 0;
  // Both calls yield true on failure. After a failed write Close() has not run yet, hence the call
  // below before the partial file is deleted.
  if (file.Write(bytes.data(), bytes.size(), &done) || file.Close()) {
    file.Close();
    platform::DeleteFile(path).IgnoreError();
    return false;
  }
  return true;
}

}  // namespace cli
