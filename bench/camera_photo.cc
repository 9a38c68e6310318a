// SPDX-License-Identifier: Apache-2.0
#include "bench/camera_photo.h"

#include <cstdint>
#include <cstdio>
#include <random>

#include "tests/support/exif_builder.h"

namespace bench {
namespace {

using testing_support::ExifSegment;
using testing_support::JpegSegment;
using TB = testing_support::TiffBuilder;

// Assembles a JPEG byte string from an Exif segment, table and frame segments and random scan
// bytes. All random content comes from a generator seeded with the photo number, so the order of
// the draws decides the bytes. The Exif block has to state the offset of its own thumbnail, so it
// is built twice: once to measure, once for the file.
constexpr std::size_t kScanBytes = 300 * 1024;
constexpr std::uint16_t kThumbnailTag = 0xC6FE;  // private tag carrying the thumbnail bytes

std::string RandomBytes(std::mt19937& rng, std::size_t count) {
  std::string bytes(count, '\0');
  for (char& c : bytes) c = static_cast<char>(rng() % 0xFF);  // never 0xFF: no markers in scan data
  return bytes;
}

TB ExifFor(int i, std::mt19937& rng, std::uint32_t thumbnail_at) {
  const std::string thumbnail = "\xFF\xD8" + RandomBytes(rng, 6000) + "\xFF\xD9";
  std::string maker_note = "MAKER";
  // Appended on its own because a NUL inside the literal would end the string there.
  maker_note.push_back('\0');
  maker_note += RandomBytes(rng, 1800);
  char date[32];
  // Days stop at 28 so that the date exists in every month. Photo 13 gives "2003:02:14 13:13:31".
  std::snprintf(date, sizeof date, "2003:%02d:%02d %02d:%02d:%02d", 1 + i % 12, 1 + i % 28,
                i % 24, i % 60, (i * 7) % 60);
  TB tiff(i % 2 == 0);
  tiff.Ascii(TB::kIfd0, 271, "Maker Inc.")
      .Ascii(TB::kIfd0, 272, "Bench Camera " + std::to_string(i % 5))
      .Short(TB::kIfd0, 274, 1)
      .Rational(TB::kIfd0, 282, 72, 1)
      .Rational(TB::kIfd0, 283, 72, 1)
      .Short(TB::kIfd0, 296, 2)
      .Ascii(TB::kIfd0, 305, "Firmware 1.0")
      .Ascii(TB::kIfd0, 306, date)
      .Short(TB::kIfd0, 531, 1)
      .Short(TB::kIfd1, 259, 6)
      .Long(TB::kIfd1, 513, thumbnail_at)
      .Long(TB::kIfd1, 514, static_cast<std::uint32_t>(thumbnail.size()))
      .Undefined(TB::kIfd1, kThumbnailTag, thumbnail)
      .Rational(TB::kExif, 33434, 1, 30 + i)
      .Rational(TB::kExif, 33437, 28 + i % 40, 10)
      .Short(TB::kExif, 34850, 2)
      .Short(TB::kExif, 34855, static_cast<std::uint16_t>(100 + i))
      .Undefined(TB::kExif, 36864, "0220")
      .Ascii(TB::kExif, 36867, date)
      .Ascii(TB::kExif, 36868, date)
      .Undefined(TB::kExif, 37121, std::string("\1\2\3\0", 4))
      .Rational(TB::kExif, 37122, 2, 1)
      .SRational(TB::kExif, 37380, 0, 3)
      .Rational(TB::kExif, 37381, 3, 1)
      .Short(TB::kExif, 37383, 5)
      .Short(TB::kExif, 37385, static_cast<std::uint16_t>(i % 2 == 0 ? 0x18 : 0x19))
      .Rational(TB::kExif, 37386, 63, 10)
      .Undefined(TB::kExif, 37500, maker_note)
      .Undefined(TB::kExif, 40960, "0100")
      .Short(TB::kExif, 40961, 1)
      .Long(TB::kExif, 40962, 640)
      .Long(TB::kExif, 40963, 480)
      .Short(TB::kExif, 41495, 2)
      .Short(TB::kExif, 41986, 0)
      .Short(TB::kExif, 41987, 0)
      .Short(TB::kExif, 41990, 0);
  return tiff;
}

}  // namespace

std::string CameraPhotoBytes(int i) {
  std::mt19937 rng(static_cast<unsigned>(i));
  // The measuring pass draws from a copy, so the real pass starts from the same state and makes
  // the same thumbnail and maker note. The offset is a fixed-size long, so replacing the 0 with
  // the real value moves nothing.
  std::mt19937 probe_rng = rng;
  const std::uint32_t thumbnail_at = ExifFor(i, probe_rng, 0).ValueOffset(kThumbnailTag);
  std::string out("\xFF\xD8", 2);
  out += ExifSegment(ExifFor(i, rng, thumbnail_at).Build());
  out += JpegSegment(0xDB, std::string(1, '\0') + RandomBytes(rng, 64));
  // The bytes 01 E0 and 02 80 are 480 lines of 640 samples, matching Exif tags 40963 and 40962.
  // The explicit length 15 keeps the bytes after the embedded NUL.
  out += JpegSegment(0xC0, std::string("\x08\x01\xE0\x02\x80\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 15));
  // Sixteen counts of one, one per code length, call for exactly the 16 symbol bytes that follow.
  out += JpegSegment(0xC4, std::string(1, '\0') + std::string(16, '\1') + RandomBytes(rng, 16));
  out += JpegSegment(0xDA, std::string("\x03\x01\x00\x02\x11\x03\x11\x00\x3F\x00", 10));
  out += RandomBytes(rng, kScanBytes);
  out += "\xFF\xD9";
  return out;
}


}  // namespace bench
