#include "cli/lib/jpeg_picture.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

// libjpeg's header needs the size_t and FILE it uses declared first.
#include <jpeglib.h>

#include "platform/stdio_file.h"

namespace cli {
namespace {

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

[[noreturn]] void ExitOnError(j_common_ptr info) {
  std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// Warnings of damaged data: the decoder goes on, and so do we, silently.
void IgnoreMessage(j_common_ptr) {}

// One decompression of an open file. Every libjpeg call that can fail runs
// between setjmp and the end of the function that called it, with nothing
// in that frame whose destructor a longjmp would skip.
class Decompressor {
 public:
  explicit Decompressor(std::FILE* file) {
    info_.err = jpeg_std_error(&errors_.base);
    errors_.base.error_exit = ExitOnError;
    errors_.base.output_message = IgnoreMessage;
    jpeg_create_decompress(&info_);
    jpeg_stdio_src(&info_, file);
  }
  ~Decompressor() { jpeg_destroy_decompress(&info_); }

  Decompressor(const Decompressor&) = delete;
  Decompressor& operator=(const Decompressor&) = delete;

  bool ReadHeader() {
    if (setjmp(errors_.jump) != 0) return false;
    return jpeg_read_header(&info_, TRUE) == JPEG_HEADER_OK && info_.image_width > 0 &&
           info_.image_height > 0;
  }

  // Sets the scale to `numerator`/8 and gives the output size it yields.
  bool Prepare(int numerator, std::int32_t* width, std::int32_t* height) {
    if (setjmp(errors_.jump) != 0) return false;
    info_.scale_num = static_cast<unsigned int>(numerator);
    info_.scale_denom = 8;
    // libjpeg turns no four-colour photo into RGB itself; ConvertCmykRow does.
    cmyk_ = info_.jpeg_color_space == JCS_CMYK || info_.jpeg_color_space == JCS_YCCK;
    info_.out_color_space = cmyk_ ? JCS_CMYK : JCS_RGB;
    info_.dct_method = JDCT_ISLOW;
    jpeg_calc_output_dimensions(&info_);
    *width = static_cast<std::int32_t>(info_.output_width);
    *height = static_cast<std::int32_t>(info_.output_height);
    if (cmyk_) cmyk_row_.resize(static_cast<std::size_t>(info_.output_width) * 4);
    return info_.output_components == (cmyk_ ? 4 : 3);
  }

  // Decodes into `pixels`, RGB rows of `stride` bytes sized as Prepare said.
  bool Decode(std::uint8_t* pixels, std::size_t stride) {
    if (setjmp(errors_.jump) != 0) return false;
    jpeg_start_decompress(&info_);
    while (info_.output_scanline < info_.output_height) {
      std::uint8_t* rgb = pixels + stride * info_.output_scanline;
      JSAMPROW row = cmyk_ ? cmyk_row_.data() : rgb;
      jpeg_read_scanlines(&info_, &row, 1);
      if (cmyk_) ConvertCmykRow(rgb);
    }
    jpeg_finish_decompress(&info_);
    return true;
  }

  std::int32_t width() const { return static_cast<std::int32_t>(info_.image_width); }
  std::int32_t height() const { return static_cast<std::int32_t>(info_.image_height); }

 private:
  // The row just read into cmyk_row_, as RGB into `rgb`. Photo editors that
  // write an Adobe marker store the inks inverted (0 is full ink), as most
  // four-colour JPEGs do; without it 255 is full ink.
  void ConvertCmykRow(std::uint8_t* rgb) const {
    const bool inverted = info_.saw_Adobe_marker != 0;
    for (std::size_t i = 0; i < info_.output_width; ++i) {
      const std::uint8_t* ink = &cmyk_row_[i * 4];
      const unsigned black = inverted ? ink[3] : 255u - ink[3];
      for (int c = 0; c < 3; ++c) {
        const unsigned colour = inverted ? ink[c] : 255u - ink[c];
        rgb[i * 3 + c] = static_cast<std::uint8_t>(colour * black / 255u);
      }
    }
  }

  jpeg_decompress_struct info_{};
  ErrorManager errors_{};
  bool cmyk_ = false;
  std::vector<std::uint8_t> cmyk_row_;  // one CMYK row, for four-colour photos
};

}  // namespace

bool ReadJpegSize(const std::string& host_path, std::int32_t* width, std::int32_t* height) {
  platform::StdioFile file = platform::OpenStdioForReading(host_path);
  if (!file) return false;
  Decompressor decompressor(file.get());
  if (!decompressor.ReadHeader()) return false;
  *width = decompressor.width();
  *height = decompressor.height();
  return true;
}

int JpegScaleFor(std::int32_t width, std::int32_t height, std::int32_t min_width,
                 std::int32_t min_height) {
  for (int n = 1; n < 8; ++n) {
    // libjpeg rounds scaled sizes up.
    const std::int64_t w = (std::int64_t{width} * n + 7) / 8;
    const std::int64_t h = (std::int64_t{height} * n + 7) / 8;
    if (w >= min_width && h >= min_height) return n;
  }
  return 8;
}

bool DecodeJpeg(const std::string& host_path, std::int32_t min_width, std::int32_t min_height,
                RgbPicture* picture) {
  *picture = RgbPicture{};
  platform::StdioFile file = platform::OpenStdioForReading(host_path);
  if (!file) return false;
  Decompressor decompressor(file.get());
  if (!decompressor.ReadHeader()) return false;
  const int numerator =
      JpegScaleFor(decompressor.width(), decompressor.height(), min_width, min_height);
  RgbPicture out;
  if (!decompressor.Prepare(numerator, &out.width, &out.height)) return false;
  const std::size_t stride = static_cast<std::size_t>(out.width) * 3;
  out.pixels.resize(stride * static_cast<std::size_t>(out.height));
  if (!decompressor.Decode(out.pixels.data(), stride)) return false;
  *picture = std::move(out);
  return true;
}

}  // namespace cli
