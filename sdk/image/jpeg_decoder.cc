// SPDX-License-Identifier: Apache-2.0
#include "sdk/image/jpeg_decoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>
#include <utility>

// libjpeg's header needs the size_t and FILE it uses declared first.
#include <jpeglib.h>

namespace tsl {
namespace {

constexpr std::size_t kFileChunk = 64 * 1024;
constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kTypeShort = 3;
// "Exif" and two zero bytes come before the TIFF header.
constexpr std::string_view kExifId{"Exif\0\0", 6};

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

[[noreturn]] void JumpOnError(j_common_ptr info) {
  std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// Warnings and traces of damaged data are nobody's output.
void IgnoreMessage(j_common_ptr, int) {}
void IgnoreOutput(j_common_ptr) {}

// Where the compressed bytes come from: a buffer handed over whole, or an
// open file read in chunks. Running out of bytes is an error: libjpeg would
// otherwise pad a truncated picture with grey and decode all of what its
// header declares from nothing.
struct Source {
  jpeg_source_mgr base{};
  platform::File* file = nullptr;  // null for a buffer
  std::vector<std::uint8_t> chunk;
  bool read_failed = false;
};

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

// Ends the decompression as libjpeg's own errors do.
[[noreturn]] void EndOfInput(j_decompress_ptr info) {
  JumpOnError(reinterpret_cast<j_common_ptr>(info));
}

boolean FillFromBuffer(j_decompress_ptr info) { EndOfInput(info); }

boolean FillFromFile(j_decompress_ptr info) {
  auto* source = reinterpret_cast<Source*>(info->src);
  std::size_t done = 0;
  if (source->file->Read(source->chunk.data(), source->chunk.size(), &done)) {
    source->read_failed = true;
    EndOfInput(info);
  }
  if (done == 0) EndOfInput(info);
  source->base.next_input_byte = source->chunk.data();
  source->base.bytes_in_buffer = done;
  return TRUE;
}

void SkipInput(j_decompress_ptr info, long count) {
  if (count <= 0) return;
  auto remaining = static_cast<unsigned long>(count);
  jpeg_source_mgr* source = info->src;
  while (remaining > source->bytes_in_buffer) {
    remaining -= source->bytes_in_buffer;
    source->bytes_in_buffer = 0;
    source->fill_input_buffer(info);
  }
  source->next_input_byte += remaining;
  source->bytes_in_buffer -= remaining;
}

// Reads the Exif orientation from the TIFF structure in `exif` (the APP1
// segment's bytes after its identifier): the first directory's entry 0x0112.
std::uint8_t OrientationFromTiff(std::span<const std::uint8_t> tiff) {
  if (tiff.size() < 8) return 1;
  const bool little = tiff[0] == 'I' && tiff[1] == 'I';
  if (!little && !(tiff[0] == 'M' && tiff[1] == 'M')) return 1;
  auto u16 = [&](std::size_t at) -> std::uint16_t {
    return little ? static_cast<std::uint16_t>(tiff[at] | (tiff[at + 1] << 8))
                  : static_cast<std::uint16_t>((tiff[at] << 8) | tiff[at + 1]);
  };
  auto u32 = [&](std::size_t at) -> std::uint32_t {
    return little ? (std::uint32_t{u16(at + 2)} << 16) | u16(at)
                  : (std::uint32_t{u16(at)} << 16) | u16(at + 2);
  };
  const std::uint32_t directory = u32(4);
  if (directory > tiff.size() || tiff.size() - directory < 2) return 1;
  const std::uint16_t count = u16(directory);
  const std::size_t first = std::size_t{directory} + 2;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t entry = first + i * 12;
    if (entry > tiff.size() || tiff.size() - entry < 12) break;
    if (u16(entry) != kOrientationTag) continue;
    if (u16(entry + 2) != kTypeShort || u32(entry + 4) != 1) return 1;
    const std::uint16_t value = u16(entry + 8);
    return value >= 1 && value <= 8 ? static_cast<std::uint8_t>(value) : 1;
  }
  return 1;
}

// One decompression. Every libjpeg call that can fail runs between setjmp
// and the end of the member function that called it, with nothing in the
// frames a longjmp leaves whose destructor it would skip.
class Decompressor {
 public:
  Decompressor() {
    info_.err = jpeg_std_error(&errors_.base);
    errors_.base.error_exit = JumpOnError;
    errors_.base.emit_message = IgnoreMessage;
    errors_.base.output_message = IgnoreOutput;
    jpeg_create_decompress(&info_);
    source_.base.init_source = InitSource;
    source_.base.skip_input_data = SkipInput;
    source_.base.resync_to_restart = jpeg_resync_to_restart;
    source_.base.term_source = TermSource;
    info_.src = &source_.base;
  }
  ~Decompressor() { jpeg_destroy_decompress(&info_); }

  Decompressor(const Decompressor&) = delete;
  Decompressor& operator=(const Decompressor&) = delete;

  void UseBuffer(std::span<const std::uint8_t> bytes) {
    source_.base.fill_input_buffer = FillFromBuffer;
    source_.base.next_input_byte = bytes.data();
    source_.base.bytes_in_buffer = bytes.size();
  }

  JpegStatus UseFile(platform::File& file) {
    if (file.Seek(0)) return JpegStatus::kUnreadable;
    source_.file = &file;
    source_.chunk.resize(kFileChunk);
    source_.base.fill_input_buffer = FillFromFile;
    return JpegStatus::kOk;
  }

  JpegStatus ReadHeader(JpegHeader* header) {
    if (setjmp(errors_.jump) != 0) return Failed();
    jpeg_save_markers(&info_, JPEG_APP0 + 1, 0xFFFF);
    if (jpeg_read_header(&info_, TRUE) != JPEG_HEADER_OK || info_.image_width < 1 ||
        info_.image_height < 1) {
      return JpegStatus::kDamaged;
    }
    header->width = static_cast<std::int32_t>(info_.image_width);
    header->height = static_cast<std::int32_t>(info_.image_height);
    header->components = info_.num_components;
    header->progressive = info_.progressive_mode != 0;
    header->orientation = 1;
    for (jpeg_saved_marker_ptr marker = info_.marker_list; marker != nullptr;
         marker = marker->next) {
      const std::span<const std::uint8_t> data(marker->data, marker->data_length);
      if (data.size() >= kExifId.size() &&
          std::memcmp(data.data(), kExifId.data(), kExifId.size()) == 0) {
        header->orientation = OrientationFromTiff(data.subspan(kExifId.size()));
        break;
      }
    }
    return JpegStatus::kOk;
  }

  // Chooses the scale and output colours and checks the memory that
  // decoding needs against `limit`; `*width` and `*height` get the output
  // size.
  JpegStatus Prepare(int numerator, std::size_t limit, std::int32_t* width,
                     std::int32_t* height) {
    if (setjmp(errors_.jump) != 0) return Failed();
    info_.scale_num = static_cast<unsigned int>(numerator);
    info_.scale_denom = 8;
    // libjpeg turns no four-colour picture into RGB itself; ConvertCmykRow does.
    cmyk_ = info_.jpeg_color_space == JCS_CMYK || info_.jpeg_color_space == JCS_YCCK;
    info_.out_color_space = cmyk_ ? JCS_CMYK : JCS_RGB;
    info_.dct_method = JDCT_ISLOW;
    jpeg_calc_output_dimensions(&info_);
    if (info_.output_components != (cmyk_ ? 4 : 3)) return JpegStatus::kDamaged;
    // Sizes are at most 65500 pixels a side, so none of these sums overflow.
    const std::uint64_t out_width = info_.output_width;
    std::uint64_t need = out_width * info_.output_height * 3;
    if (cmyk_) need += out_width * 4;
    // A progressive picture, or one whose colours come in separate scans,
    // is kept whole as coefficients until its last scan.
    if (info_.progressive_mode || info_.comps_in_scan < info_.num_components) {
      for (int c = 0; c < info_.num_components; ++c) {
        const jpeg_component_info& component = info_.comp_info[c];
        const std::uint64_t across = RoundUp(component.width_in_blocks, component.h_samp_factor);
        const std::uint64_t down = RoundUp(component.height_in_blocks, component.v_samp_factor);
        need += across * down * sizeof(JBLOCK);
      }
    }
    if (need > limit) return JpegStatus::kTooLarge;
    // What remains bounds libjpeg's own buffers.
    info_.mem->max_memory_to_use =
        static_cast<long>(std::min<std::uint64_t>(limit - out_width * info_.output_height * 3,
                                                  std::numeric_limits<long>::max()));
    *width = static_cast<std::int32_t>(info_.output_width);
    *height = static_cast<std::int32_t>(info_.output_height);
    if (cmyk_) cmyk_row_.resize(static_cast<std::size_t>(out_width) * 4);
    return JpegStatus::kOk;
  }

  // Decodes into `pixels`, RGB rows sized as Prepare said.
  JpegStatus Decode(std::uint8_t* pixels, bool mirror) {
    if (setjmp(errors_.jump) != 0) return Failed();
    const std::size_t stride = static_cast<std::size_t>(info_.output_width) * 3;
    jpeg_start_decompress(&info_);
    while (info_.output_scanline < info_.output_height) {
      std::uint8_t* rgb = pixels + stride * info_.output_scanline;
      JSAMPROW row = cmyk_ ? cmyk_row_.data() : rgb;
      if (jpeg_read_scanlines(&info_, &row, 1) != 1) return JpegStatus::kDamaged;
      if (cmyk_) ConvertCmykRow(rgb);
      if (mirror) MirrorRow(rgb);
    }
    // What follows the last row (more markers, or the end marker a writer
    // left out) does not change the picture.
    jpeg_abort_decompress(&info_);
    return JpegStatus::kOk;
  }

 private:
  static std::uint64_t RoundUp(std::uint64_t value, int multiple) {
    const auto m = static_cast<std::uint64_t>(std::max(multiple, 1));
    return (value + m - 1) / m * m;
  }

  JpegStatus Failed() const {
    return source_.read_failed ? JpegStatus::kUnreadable : JpegStatus::kDamaged;
  }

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

  void MirrorRow(std::uint8_t* rgb) const {
    std::size_t left = 0;
    std::size_t right = info_.output_width;
    while (right > left + 1) {
      --right;
      std::swap_ranges(rgb + left * 3, rgb + left * 3 + 3, rgb + right * 3);
      ++left;
    }
  }

  jpeg_decompress_struct info_{};
  ErrorManager errors_{};
  Source source_;
  bool cmyk_ = false;
  std::vector<std::uint8_t> cmyk_row_;  // one CMYK row, for four-colour pictures
};

JpegStatus Decode(Decompressor& decompressor, const JpegDecodeRequest& request,
                  RgbPicture* picture, JpegHeader* header) {
  JpegHeader read;
  if (JpegStatus status = decompressor.ReadHeader(&read); status != JpegStatus::kOk) {
    return status;
  }
  const int numerator = JpegScaleFor(read.width, read.height, request.min_width,
                                     request.min_height);
  RgbPicture out;
  if (JpegStatus status =
          decompressor.Prepare(numerator, request.memory_limit, &out.width, &out.height);
      status != JpegStatus::kOk) {
    return status;
  }
  out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 3);
  if (JpegStatus status = decompressor.Decode(out.pixels.data(), request.mirror);
      status != JpegStatus::kOk) {
    return status;
  }
  *picture = std::move(out);
  if (header != nullptr) *header = read;
  return JpegStatus::kOk;
}

}  // namespace

ExifTurn TurnForOrientation(std::uint8_t orientation) {
  switch (orientation) {
    case 2: return {0, true};
    case 3: return {2, false};
    case 4: return {2, true};
    case 5: return {3, true};
    case 6: return {1, false};
    case 7: return {1, true};
    case 8: return {3, false};
    default: return {0, false};
  }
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

JpegStatus ReadJpegHeader(std::span<const std::uint8_t> bytes, JpegHeader* header) {
  Decompressor decompressor;
  decompressor.UseBuffer(bytes);
  return decompressor.ReadHeader(header);
}

JpegStatus ReadJpegHeader(platform::File& file, JpegHeader* header) {
  Decompressor decompressor;
  if (JpegStatus status = decompressor.UseFile(file); status != JpegStatus::kOk) return status;
  return decompressor.ReadHeader(header);
}

JpegStatus DecodeJpeg(std::span<const std::uint8_t> bytes, const JpegDecodeRequest& request,
                      RgbPicture* picture, JpegHeader* header) {
  *picture = RgbPicture{};
  Decompressor decompressor;
  decompressor.UseBuffer(bytes);
  return Decode(decompressor, request, picture, header);
}

JpegStatus DecodeJpeg(platform::File& file, const JpegDecodeRequest& request,
                      RgbPicture* picture, JpegHeader* header) {
  *picture = RgbPicture{};
  Decompressor decompressor;
  if (JpegStatus status = decompressor.UseFile(file); status != JpegStatus::kOk) return status;
  return Decode(decompressor, request, picture, header);
}

}  // namespace tsl
