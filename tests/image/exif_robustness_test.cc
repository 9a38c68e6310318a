// SPDX-License-Identifier: Apache-2.0
// ReadImageInfo on damaged and hostile files: whatever the bytes, a code of
// its table, terminated texts, no read outside the file, and an end.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include "tests/image/image_test_util.h"

namespace {

using namespace std::string_literals;
using image_test::ReadBytes;
using image_test::ReadResult;
using testing_support::ExifSegment;
using testing_support::Jpeg;
using testing_support::JpegSegment;
using testing_support::JfifSegment;
using testing_support::PrintMatchingBlock;
using testing_support::PrintMatchingSegment;
using testing_support::PutU16;
using testing_support::PutU32;
using testing_support::TempDir;
using testing_support::TiffBuilder;
using testing_support::U16;
using testing_support::U32;
using TB = testing_support::TiffBuilder;

// Taking the array by reference lets the compiler deduce N, so the search covers exactly the field
// and stops at its end. A length function would run past a field that has no zero byte.
template <std::size_t N>
bool Terminated(const char (&field)[N]) {
  return std::memchr(field, '\0', N) != nullptr;
}

// Holds the rules that must be true after any input, good or bad. ReadBytes fills the struct with
// 0x5A first, so a text field the reader never touched has no zero byte and fails here, and an
// untouched flash is far above 2.
void ExpectSane(const ReadResult& r) {
  // The codes have a gap between 5 and 100, so they are looked up one by one; a range check would
  // let 6 to 99 through.
  const std::int32_t allowed[] = {0, 1, 2, 3, 4, 5, 100};
  EXPECT_NE(std::find(std::begin(allowed), std::end(allowed), r.code), std::end(allowed)) << r.code;
  EXPECT_TRUE(Terminated(r.info.exposure));
  EXPECT_TRUE(Terminated(r.info.fnumber));
  EXPECT_TRUE(Terminated(r.info.iso));
  EXPECT_TRUE(Terminated(r.info.model));
  EXPECT_TRUE(Terminated(r.info.date_original));
  EXPECT_TRUE(Terminated(r.info.date_digitized));
  EXPECT_TRUE(Terminated(r.info.date_modified));
  EXPECT_GE(r.info.flash, 0);
  EXPECT_LE(r.info.flash, 2);
}

// A file that takes every path of the reader: both directories, every Exif
// tag, a maker note leading to a block, and a print-matching segment.
std::string RichTiff(bool little) {
  std::string note = "NOTE"s + '\0';
  PutU16(&note, 0, little);
  PutU16(&note, 1, little);
  PutU16(&note, 0x0E00, little);
  PutU16(&note, 7, little);
  // The count of 30 bytes cannot fit the four-byte value field, so the number after it is an
  // offset. It counts from the start of this entry: 2 + 2 + 4 + 4 = 12 bytes, which lands on the
  // block appended right behind it.
  PutU32(&note, 30, little);
  PutU32(&note, 12, little);
  note += PrintMatchingBlock({{257, {0xFF, 0, 0, 0}}, {263, {0x80, 0x81, 0x82, 0}}}, little);
  TiffBuilder tiff(little);
  // Exposure and aperture are each given twice, as a plain ratio and as an exponent: 1/250 beside
  // 8, which stands for 1/256, and 28/10 beside 3, which is also F2.8. The maker note built above
  // goes in last, as tag 37500.
  tiff.Short(TB::kIfd0, 262, 2)
      .Ascii(TB::kIfd0, 272, "Rich Camera")
      .Ascii(TB::kIfd0, 306, "2004:01:02 03:04:05")
      .Short(TB::kIfd1, 259, 6)
      .Long(TB::kIfd1, 513, 4000)
      .Rational(TB::kExif, 33434, 1, 250)
      .Rational(TB::kExif, 33437, 28, 10)
      .Short(TB::kExif, 34855, 400)
      .Undefined(TB::kExif, 36864, "0230")
      .Ascii(TB::kExif, 36867, "2003:05:07 12:00:00")
      .Ascii(TB::kExif, 36868, "2003:05:07 12:00:01")
      .SRational(TB::kExif, 37377, 8, 1)
      .Rational(TB::kExif, 37378, 3, 1)
      .Short(TB::kExif, 37385, 0x19)
      .Undefined(TB::kExif, 37500, note);
  return tiff.Build();
}

TEST(ExifRobustness, EveryTruncationOfValidFilesReadsSafely) {
  TempDir dir;
  const std::string files[] = {
      Jpeg({ExifSegment(RichTiff(true))}),
      Jpeg({ExifSegment(RichTiff(false)), PrintMatchingSegment(RichTiff(true))}),
      RichTiff(false),
      Jpeg({JfifSegment(), JpegSegment(0xEC, "Type=ZM40\r\nShutter=8000\r\nAperture=1\r\nFlash=1\r\n")}),
  };
  // The whole files are checked first. If they did not reach the block and the print-matching
  // segment, the cuts below would only exercise early refusals and prove little.
  EXPECT_EQ(ReadBytes(dir, files[0]).code, tsl::kImageMakerNoteBlock);
  EXPECT_EQ(ReadBytes(dir, files[1]).code, tsl::kImagePrintMatchSegment);
  EXPECT_EQ(ReadBytes(dir, files[2], "rich.tif").code, tsl::kImageMakerNoteBlock);
  for (const std::string& file : files) {
    // The bound is inclusive, so each file is read from empty up to complete.
    for (std::size_t length = 0; length <= file.size(); ++length) {
      SCOPED_TRACE(length);
      ExpectSane(ReadBytes(dir, std::string_view(file).substr(0, length)));
    }
  }
}

TEST(ExifRobustness, EveryByteSetToExtremesReadsSafely) {
  TempDir dir;
  const std::string file = Jpeg({ExifSegment(RichTiff(true))});
  for (std::size_t i = 0; i < file.size(); ++i) {
    // In the top byte of a 32-bit number 0xFF gives a huge value that is negative when signed,
    // while 0x7F gives a huge value that stays positive. Zero empties counts and lengths and
    // removes terminating or marker bytes.
    for (char value : {'\0', '\xFF', '\x7F'}) {
      // A fresh copy for each value keeps the damage to a single byte.
      std::string damaged = file;
      damaged[i] = value;
      SCOPED_TRACE(i);
      ExpectSane(ReadBytes(dir, damaged));
    }
  }
}

// The Exif segment for `tiff` bytes patched after building.
std::string PatchedJpeg(std::string tiff, std::size_t at, const std::string& bytes) {
  // The replacement has the same length as what it covers, so no offset behind it moves. `at`
  // counts from the TIFF header, not from the start of the JPEG, and must lie inside `tiff`.
  tiff.replace(at, bytes.size(), bytes);
  return Jpeg({ExifSegment(tiff)});
}

TEST(ExifRobustness, HostileCountsOffsetsAndLoopsEnd) {
  TempDir dir;
  TiffBuilder base;
  // The model text is longer than four bytes, so its entry holds an offset that a case below can
  // patch.
  base.Ascii(TB::kIfd0, 272, "Loop Camera").Short(TB::kIfd1, 259, 6).Rational(TB::kExif, 33434, 1, 100);
  const std::string tiff = base.Build();
  // Layout: IFD0 at 8 with 2 entries (model, Exif pointer): next pointer at
  // 8 + 2 + 24 = 34; IFD1 at 38.
  struct Case {
    const char* what;
    std::string file;
  };
  // The first directory entry starts at 8 + 2 = 10, with its count at 10 + 4 and its value offset
  // at 10 + 8; the header's own pointer to IFD0 is at 4. A segment length includes its own two
  // bytes, so 0 and 1 are both too small, and a reader that trusted them would step backwards or
  // wrap. The "Flash" literal is split off because F is a hex digit and would otherwise join the
  // escape before it.
  const Case cases[] = {
      {"entry count 65535 in a tiny file", PatchedJpeg(tiff, 8, U16(0xFFFF, true))},
      {"IFD1 is IFD0 again", PatchedJpeg(tiff, 34, U32(8, true))},
      {"IFD1 offset beyond the file", PatchedJpeg(tiff, 34, U32(0xFFFFFFF0u, true))},
      {"IFD0 offset beyond the file", PatchedJpeg(tiff, 4, U32(0xFFFFFFFFu, true))},
      {"model count 2^32-1", PatchedJpeg(tiff, 10 + 4, U32(0xFFFFFFFFu, true))},
      {"model offset beyond the file", PatchedJpeg(tiff, 10 + 8, U32(0xFFFFFF00u, true))},
      {"APP length 0", "\xFF\xD8\xFF\xE1\0\0Exif\0\0"s + tiff},
      {"APP length 1", "\xFF\xD8\xFF\xE0\0\1JFIF\0"s},
      {"APP12 length 0", Jpeg({JfifSegment()}).substr(0, 20) + "\xFF\xEC\0\0Flash=1\r\n"s},
      {"APP12 length beyond the file", Jpeg({JfifSegment()}).substr(0, 20) + "\xFF\xEC\xFF\xFF" "Flash=1\r\n"s},
      {"APP segments to the end", "\xFF\xD8"s + std::string(4000, '\xFF')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The steady clock is not moved by changes of the system time. The limit catches a walk that
    // ends but takes far too long, such as one driven by a count near 2^32.
    const auto start = std::chrono::steady_clock::now();
    ExpectSane(ReadBytes(dir, c.file));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  }
  // A value beyond the file is just not there; the rest still reads.
  TiffBuilder far;
  // Type 5 takes eight bytes, so its value must be an offset. For the second field, offset plus
  // count is 0x17FFFFFFE, which does not fit in 32 bits.
  far.Field(TB::kExif, 33434, 5, 1, 0xFFFFFFF0u).Field(TB::kExif, 37500, 7, 0xFFFFFFFFu, 0x7FFFFFFFu)
      .Short(TB::kExif, 34855, 100).Undefined(TB::kExif, 36864, "0220");
  auto r = ReadBytes(dir, Jpeg({ExifSegment(far.Build())}));
  EXPECT_EQ(r.code, tsl::kImageExifNew);
  // An empty text, not the 0x5A filling, shows that the field was cleared although its value could
  // not be fetched.
  EXPECT_STREQ(r.info.exposure, "");
  EXPECT_STREQ(r.info.iso, "ISO100");
  // Exif pointer at the first directory: read once, no loop.
  TiffBuilder self;
  // Offset 8 is where IFD0 itself begins, so following the pointer leads back to the directory
  // being read.
  self.Field(TB::kIfd0, 34665, 4, 1, 8).Ascii(TB::kIfd0, 272, "Self");
  r = ReadBytes(dir, Jpeg({ExifSegment(self.Build())}));
  EXPECT_STREQ(r.info.model, "Self");
}

TEST(ExifRobustness, DatesStayTerminatedAndModelIsCut) {
  TempDir dir;
  TiffBuilder tiff;
  // The count is passed separately from the bytes, so texts can lack a terminator or claim a wrong
  // length. None of these four ends in a zero byte of its own.
  tiff.Raw(TB::kIfd0, 272, 2, 300, std::string(300, 'M'))
      .Raw(TB::kIfd0, 306, 2, 25, "2004:01:02 03:04:05XXXXXX")
      .Raw(TB::kExif, 36867, 2, 20, "2003:05:07 12:00:00X")
      .Raw(TB::kExif, 36868, 2, 10, "2003:05:07");  // short count: 20 bytes are read anyway
  auto r = ReadBytes(dir, Jpeg({ExifSegment(tiff.Build())}));
  // 300 letters are cut to 127, which leaves room for the terminator in 128 bytes.
  EXPECT_EQ(std::string(r.info.model), std::string(127, 'M'));
  EXPECT_STREQ(r.info.date_modified, "2004:01:02 03:04:05");
  EXPECT_STREQ(r.info.date_original, "2003:05:07 12:00:00");
  ExpectSane(r);
}

}  // namespace
