// SPDX-License-Identifier: Apache-2.0
// ReadImageInfo over JPEG and TIFF fixtures built byte by byte.
#include <gtest/gtest.h>

#include <string>

#include "tests/image/image_test_util.h"

namespace {

using namespace std::string_literals;
using image_test::IsCleared;
using image_test::ReadBytes;
using image_test::Version;
using testing_support::ColourProfileSegment;
using testing_support::ExifSegment;
using testing_support::Jpeg;
using testing_support::JpegSegment;
using testing_support::JfifSegment;
using testing_support::PrintMatchingSegment;
using testing_support::TempDir;
using testing_support::TiffBuilder;
using testing_support::U16;
using testing_support::U32;
using TB = testing_support::TiffBuilder;

// The shooting information of a typical camera file.
TiffBuilder CameraTiff(bool little = true, const char* version = "0220") {
  TiffBuilder tiff(little);
  tiff.Ascii(TB::kIfd0, 272, "Camera Model X")
      .Ascii(TB::kIfd0, 306, "2004:01:02 03:04:05")
      .Short(TB::kIfd1, 259, 6)
      .Rational(TB::kExif, 33434, 1, 250)
      .Rational(TB::kExif, 33437, 28, 10)
      .Short(TB::kExif, 34855, 200)
      .Undefined(TB::kExif, 36864, version)
      .Ascii(TB::kExif, 36867, "2003:05:07 12:00:00")
      .Ascii(TB::kExif, 36868, "2003:05:07 12:00:01")
      .Short(TB::kExif, 37385, 1);
  return tiff;
}

void ExpectCameraTexts(const tsl::ImageInfo& info) {
  EXPECT_STREQ(info.exposure, "1/250s");
  EXPECT_STREQ(info.fnumber, "F2.8");
  EXPECT_STREQ(info.iso, "ISO200");
  EXPECT_STREQ(info.model, "Camera Model X");
  EXPECT_EQ(info.flash, tsl::kFlashFired);
  EXPECT_STREQ(info.date_original, "2003:05:07 12:00:00");
  EXPECT_STREQ(info.date_digitized, "2003:05:07 12:00:01");
  EXPECT_STREQ(info.date_modified, "2004:01:02 03:04:05");
  EXPECT_EQ(Version(info), "0220");
}

TEST(ReadImageInfo, ExifOnlyJpegGivesTextsAndNewExifCodeInBothByteOrders) {
  TempDir dir;
  for (bool little : {true, false}) {
    SCOPED_TRACE(little ? "II" : "MM");
    auto r = ReadBytes(dir, Jpeg({ExifSegment(CameraTiff(little).Build())}));
    EXPECT_EQ(r.code, tsl::kImageExifNew);
    ExpectCameraTexts(r.info);
  }
}

// An entry that counts no elements has no value, whatever its value field
// holds: it gives nothing, and the entries around it are still read.
TEST(ReadImageInfo, EntryWithCountZeroGivesNoValue) {
  TempDir dir;
  TiffBuilder tiff;
  tiff.Ascii(TB::kIfd0, 272, "Camera Model X")
      .Raw(TB::kExif, 33434, 5, 0, U32(1, true) + U32(250, true))  // exposure
      .Rational(TB::kExif, 33437, 28, 10)
      .Raw(TB::kExif, 34855, 3, 0, U16(200, true))  // ISO speed, in the field itself
      .Raw(TB::kExif, 37385, 3, 0, U16(1, true));   // flash
  auto r = ReadBytes(dir, Jpeg({ExifSegment(tiff.Build())}));
  EXPECT_EQ(r.code, tsl::kImageRead);
  EXPECT_STREQ(r.info.exposure, "");
  EXPECT_STREQ(r.info.iso, "");
  EXPECT_EQ(r.info.flash, tsl::kFlashNotGiven);
  EXPECT_STREQ(r.info.fnumber, "F2.8");
  EXPECT_STREQ(r.info.model, "Camera Model X");
}

TEST(ReadImageInfo, ExifVersionBelow0220ClassifiesAsPlainRead) {
  TempDir dir;
  auto r = ReadBytes(dir, Jpeg({ExifSegment(CameraTiff(true, "0210").Build())}));
  EXPECT_EQ(r.code, tsl::kImageRead);
  EXPECT_STREQ(r.info.exposure, "1/250s");
}

TEST(ReadImageInfo, JfifOrColourProfileBesideExifGivesTextsButCodeZero) {
  TempDir dir;
  const std::string exif = ExifSegment(CameraTiff().Build());
  for (const std::string& file : {Jpeg({JfifSegment(), exif}), Jpeg({exif, ColourProfileSegment()}),
                                  Jpeg({ColourProfileSegment(), exif})}) {
    auto r = ReadBytes(dir, file);
    EXPECT_EQ(r.code, tsl::kImageRead);
    ExpectCameraTexts(r.info);
  }
}

TEST(ReadImageInfo, ApexValuesStandInOnlyWhenTheDirectValueDidNotComeFirst) {
  TempDir dir;
  struct Case {
    TiffBuilder tiff;
    const char* exposure;
    const char* fnumber;
  };
  Case cases[] = {
      {TiffBuilder().SRational(TB::kExif, 37377, 7, 1).Rational(TB::kExif, 37378, 5, 1), "1/128s", "F5.6"},
      {TiffBuilder().Rational(TB::kExif, 33434, 1, 60).SRational(TB::kExif, 37377, 7, 1)
           .Rational(TB::kExif, 33437, 40, 10).Rational(TB::kExif, 37378, 5, 1), "1/60s", "F4.0"},
      // The direct value after the APEX one replaces it.
      {TiffBuilder().SRational(TB::kExif, 37377, 7, 1).Rational(TB::kExif, 33434, 1, 60), "1/60s", ""},
  };
  for (const Case& c : cases) {
    auto r = ReadBytes(dir, Jpeg({ExifSegment(c.tiff.Build())}));
    EXPECT_STREQ(r.info.exposure, c.exposure);
    EXPECT_STREQ(r.info.fnumber, c.fnumber);
  }
}

TEST(ReadImageInfo, TiffFileThatIsNotRgbReturnsFive) {
  TempDir dir;
  for (bool little : {true, false}) {
    auto grey = CameraTiff(little);
    grey.Short(TB::kIfd0, 262, 1);
    EXPECT_EQ(ReadBytes(dir, grey.Build(), "photo.tif").code, tsl::kImageNotRgb);
    auto rgb = CameraTiff(little);
    rgb.Short(TB::kIfd0, 262, 2);
    auto r = ReadBytes(dir, rgb.Build(), "photo.tif");
    EXPECT_EQ(r.code, tsl::kImageExifNew);
    ExpectCameraTexts(r.info);
  }
  // Inside a JPEG the photometric interpretation is not looked at.
  auto grey = CameraTiff();
  grey.Short(TB::kIfd0, 262, 1);
  EXPECT_EQ(ReadBytes(dir, Jpeg({ExifSegment(grey.Build())})).code, tsl::kImageExifNew);
}

TEST(ReadImageInfo, ColourProfileTagInFirstDirectoryGivesCodeZero) {
  TempDir dir;
  auto tiff = CameraTiff();
  tiff.Undefined(TB::kIfd0, 34675, std::string(16, 'p'));
  auto r = ReadBytes(dir, Jpeg({ExifSegment(tiff.Build())}));
  EXPECT_EQ(r.code, tsl::kImageRead);
  EXPECT_STREQ(r.info.exposure, "1/250s");
  EXPECT_EQ(ReadBytes(dir, tiff.Build(), "photo.tif").code, tsl::kImageRead);
}

TEST(ReadImageInfo, UnknownEntryTypeClearsTheRecordAndEndsThatDirectory) {
  TempDir dir;
  // In the first directory: what came before is cleared, what follows (the
  // Exif pointer, which the builder puts last) is never seen.
  TiffBuilder first;
  first.Ascii(TB::kIfd0, 272, "Model Gone")
      .Raw(TB::kIfd0, 999, 13, 1, "abcd")
      .Ascii(TB::kIfd0, 306, "2004:01:02 03:04:05")
      .Rational(TB::kExif, 33434, 1, 30);
  auto r = ReadBytes(dir, Jpeg({ExifSegment(first.Build())}));
  EXPECT_TRUE(IsCleared(r.info));
  // In the second directory: the first one's values are cleared, the Exif
  // directory read afterwards still fills the record.
  TiffBuilder second;
  second.Ascii(TB::kIfd0, 272, "Model Gone").Raw(TB::kIfd1, 999, 0, 1, "abcd").Rational(TB::kExif, 33434, 1, 30);
  r = ReadBytes(dir, Jpeg({ExifSegment(second.Build())}));
  EXPECT_STREQ(r.info.model, "");
  EXPECT_STREQ(r.info.exposure, "1/30s");
}

TEST(ReadImageInfo, FilesOfOtherKindsAndMissingArguments) {
  TempDir dir;
  EXPECT_EQ(tsl::ReadImageInfo(nullptr, nullptr), tsl::kImageNoArgument);
  tsl::ImageInfo info;
  EXPECT_EQ(tsl::ReadImageInfo(nullptr, &info), tsl::kImageNoArgument);
  EXPECT_EQ(tsl::ReadImageInfo("C:\\x.jpg", nullptr), tsl::kImageNoArgument);
  EXPECT_EQ(tsl::ReadImageInfo((dir.system() + "\\missing.jpg").c_str(), &info), tsl::kImageUnreadable);

  struct Case {
    std::string bytes;
    std::int32_t code;
  };
  const std::string exif = ExifSegment(CameraTiff().Build());
  const Case cases[] = {
      {"", tsl::kImageRead},
      {"P", tsl::kImageRead},
      {"GIF89a....", tsl::kImageRead},
      {"II\x2B\0\x08\0\0\0"s, tsl::kImageRead},          // not 42
      {"MM\0\x2A"s, tsl::kImageRead},                    // TIFF without directories
      {std::string("\xFF\xD8", 2), tsl::kImageRead},    // nothing after the start
      {Jpeg({}), tsl::kImageRead},                       // first segment is not APPn
      {Jpeg({JpegSegment(0xED, "Photoshop 3.0"), exif}), tsl::kImageUnreadable},
      // An APP1 of another kind before the Exif segment hides it.
      {Jpeg({JpegSegment(0xE1, "http://ns.example/xmp"), exif}), tsl::kImageRead},
      // An APP0 of another kind must be followed by the Exif segment.
      {Jpeg({JpegSegment(0xE0, "JFXX\0\x10"), exif}), tsl::kImageExifNew},
      {Jpeg({JpegSegment(0xE0, "JFXX\0\x10"), JpegSegment(0xE3, "x"), exif}), tsl::kImageRead},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes.substr(0, 24)));
    auto r = ReadBytes(dir, c.bytes);
    EXPECT_EQ(r.code, c.code);
    if (c.code != tsl::kImageExifNew) {
      EXPECT_TRUE(IsCleared(r.info));
    }
  }
}

// A JFIF segment followed by the plain-text picture information block.
std::string PictureInfoJpeg(std::string_view lines, bool second_app0 = false) {
  std::initializer_list<std::string> with_jfxx = {JfifSegment(), JpegSegment(0xE0, "JFXX\0\x10"),
                                                  JpegSegment(0xEC, lines)};
  std::initializer_list<std::string> plain = {JfifSegment(), JpegSegment(0xEC, lines)};
  return Jpeg(second_app0 ? with_jfxx : plain);
}

TEST(ReadImageInfo, PictureInfoBlockFillsModelExposureFlashAndAperture) {
  TempDir dir;
  const std::string lines =
      "[picture info]\r\nTimeDate=1064000000\r\nType=ZM40\r\nShutter=8000\r\nFlash=1\r\n"
      "Aperture=2\r\nNoEquals\r\n[end]\r\nFNumber=9.9\r\n";
  for (bool second_app0 : {false, true}) {
    auto r = ReadBytes(dir, PictureInfoJpeg(lines, second_app0));
    EXPECT_EQ(r.code, tsl::kImageRead);
    EXPECT_STREQ(r.info.model, "Zoom Compact 40");
    EXPECT_STREQ(r.info.exposure, "1/125s");
    EXPECT_EQ(r.info.flash, tsl::kFlashFired);
    EXPECT_STREQ(r.info.fnumber, "F5.6");
  }
}

TEST(ReadImageInfo, PictureInfoBlockKeysAndTheirLimits) {
  TempDir dir;
  struct Case {
    const char* lines;
    const char* exposure;
    const char* fnumber;
    std::int32_t flash;
  };
  const Case cases[] = {
      // Aperture counts only after a camera type that switches it on.
      {"Aperture=2\r\nType=DC10 \r\nAperture=1\r\nType=ZM50\r\nAperture=3\r\n", "", "F11", 0},
      {"FNumber=2.8\r\nFlash=0\r\n", "", "2.8", 1},
      {"FNumber=0\r\nFlash=7\r\n", "", "", 0},
      {"Shutter=2000000\r\nFlash=3\r\n", "2s", "", 2},
      {"Shutter=0\r\nShutter=1234567890123456\r\n", "", "", 0},  // zero and 16 characters: ignored
      {"Shutter=1234567890\r\n", "1234s", "", 0},                 // ten characters: unit 100000
      {"Shutter=8000\r\n[diag info]\r\nShutter=4000\r\nFlash=1\r\n", "1/125s", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    auto r = ReadBytes(dir, PictureInfoJpeg(c.lines));
    EXPECT_STREQ(r.info.exposure, c.exposure);
    EXPECT_STREQ(r.info.fnumber, c.fnumber);
    EXPECT_EQ(r.info.flash, c.flash);
  }
  // The block after a JFIF segment and an APP of another kind is not read.
  auto r = ReadBytes(dir, Jpeg({JfifSegment(), JpegSegment(0xE3, "x"), JpegSegment(0xEC, "Flash=1\r\n")}));
  EXPECT_TRUE(IsCleared(r.info));
}

// Real camera files carry comment segments between the JFIF segment and
// the Exif segment or the picture information block.
TEST(ReadImageInfo, CommentSegmentsAfterJfifAreReadPast) {
  TempDir dir;
  const std::string comment = JpegSegment(0xFE, "written by an editor");
  auto exif = ReadBytes(dir, Jpeg({JfifSegment(), comment, comment, ExifSegment(CameraTiff().Build())}));
  EXPECT_EQ(exif.code, tsl::kImageRead);
  ExpectCameraTexts(exif.info);
  const std::string block = JpegSegment(0xEC, "Type=ZM40\r\nFlash=1\r\n");
  for (const std::string& file :
       {Jpeg({JfifSegment(), comment, block}),
        Jpeg({JfifSegment(), comment, JpegSegment(0xE0, "JFXX\0\x10"), comment, block})}) {
    auto r = ReadBytes(dir, file);
    EXPECT_STREQ(r.info.model, "Zoom Compact 40");
    EXPECT_EQ(r.info.flash, tsl::kFlashFired);
  }
}

TEST(ReadImageInfo, PictureInfoBlockNeverReadsPastItsSegment) {
  TempDir dir;
  // A line without its line feed at the end of the segment must not take in
  // the next segment's bytes.
  auto r = ReadBytes(dir, Jpeg({JfifSegment(), JpegSegment(0xEC, "Type=ZM40\r\nFlash"),
                                JpegSegment(0xEE, "=1\r\n")}));
  EXPECT_STREQ(r.info.model, "Zoom Compact 40");
  EXPECT_EQ(r.info.flash, tsl::kFlashNotGiven);
}

}  // namespace
