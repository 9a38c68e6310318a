// SPDX-License-Identifier: Apache-2.0
// Text stamps: every code, the date taken from the file or the photo, and
// the cut at the end of the buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/code_page.h"
#include "platform/file_system.h"
#include "sdk/document/text_stamp.h"
#include "sdk/library/tsl_error.h"
#include "tests/support/exif_builder.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::TempDir;
using TB = testing_support::TiffBuilder;

// 2010-11-12 13:14:15 UTC, a Friday.
constexpr platform::UnixTime kFileTime = 1289567655;


// Writes `bytes` as `name` with the last-write time kFileTime.
tsl::PhotoRecord WritePhoto(const TempDir& dir, const std::string& name, const std::string& bytes) {
  // The bytes go in before the time is set below, because a later write would replace kFileTime
  // with the current time and every expected file date would fail.
  dir.Write(name, bytes);
  tsl::PhotoRecord photo;
  const std::string path = dir.system() + "\\" + name;
  // strncpy fills the rest of a short path with zeros up to the last byte, which it leaves as the
  // record has it.
  std::strncpy(photo.path, path.c_str(), sizeof photo.path - 1);
  photo.height = photo.width = 1;
  EXPECT_TRUE(platform::SetLastWriteTime(path, kFileTime).ok());
  return photo;
}

std::string ExifJpeg(const char* original, const char* digitized = nullptr, const char* modified = nullptr) {
  TB tiff;
  tiff.Ascii(TB::kIfd0, 272, "Stamp Camera");
  if (modified != nullptr) tiff.Ascii(TB::kIfd0, 306, modified);
  tiff.Rational(TB::kExif, 33434, 1, 250)
      .Rational(TB::kExif, 33437, 28, 10)
      .Short(TB::kExif, 34855, 200)
      .Undefined(TB::kExif, 36864, "0220")
      .Short(TB::kExif, 37385, 0);
  if (original != nullptr) tiff.Ascii(TB::kExif, 36867, original);
  if (digitized != nullptr) tiff.Ascii(TB::kExif, 36868, digitized);
  return testing_support::Jpeg({testing_support::ExifSegment(tiff.Build())});
}

// Expands into a 64-byte buffer, so at most 63 characters come back. The buffer is first filled
// with 'x' so that a terminator ExpandText forgot to write shows up in the memchr check instead of
// being supplied by a stray zero byte.
std::string Expand(const char* text, const tsl::PhotoRecord* photo, int number = 0, std::int32_t* code = nullptr) {
  char out[64];
  std::memset(out, 'x', sizeof out);
  const std::int32_t result = tsl::ExpandText(out, sizeof out, text, photo, number);
  if (code != nullptr) *code = result;
  EXPECT_NE(std::memchr(out, '\0', sizeof out), nullptr);
  return out;
}

TEST(TextStamp, EveryCodeForAPhotoWithShootingInformation) {
  TempDir dir;
  const auto photo = WritePhoto(dir, "IMG_0001.JPG", ExifJpeg("2003:05:07 12:00:09"));
  struct Case {
    const char* text;
    std::string expected;
  };
  // Capital number codes pad with zeros and small ones do not: May is 05 for %L and 5 for %l. Only
  // %% and %" leave a character behind. The unknown code %Q and a lone % at the end vanish, so
  // "a%Qb%" becomes "ab".
  const Case cases[] = {
      {"%Y.%L.%D", "2003.05.07"},
      {"%y/%l/%d", "03/5/7"},
      {"%G %g %W %w", "May May Wednesday Wed"},
      {"%H:%M:%S", "12:00:09"},
      {"%h:%m:%s %T %t", "12:0:9 PM pm"},
      {"%N %n", "007 7"},
      {"%f", "IMG_0001.JPG"},
      {"%F", photo.path},
      {"%E %U %I", "1/250s F2.8 ISO200"},
      {"%C flash %A.", "Stamp Camera flash OFF."},
      {"100%% %\"q%\"", "100% \"q\""},
      {"a%Qb%", "ab"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Expand(c.text, &photo, 7), c.expected) << c.text;
}

TEST(TextStamp, HalfDayCodesAroundMidnightAndNoon) {
  TempDir dir;
  struct Case {
    const char* date;
    const char* expected;
  };
  // Hour 0 is shown as 12 AM, 12 stays 12 PM, and 13 becomes 01 PM. Unlike the other small number
  // codes, %h keeps two digits.
  const Case cases[] = {
      {"2003:05:07 00:05:00", "12:05 AM 00"},
      {"2003:05:07 11:59:00", "11:59 AM 11"},
      {"2003:05:07 12:00:00", "12:00 PM 12"},
      {"2003:05:07 13:05:00", "01:05 PM 13"},
      {"2003:05:07 23:05:00", "11:05 PM 23"},
  };
  for (const Case& c : cases) {
    // Each case overwrites the same a.jpg, so a result remembered by path from the case before
    // would fail here.
    const auto photo = WritePhoto(dir, "a.jpg", ExifJpeg(c.date));
    EXPECT_EQ(Expand("%h:%M %T %H", &photo), c.expected) << c.date;
  }
}

TEST(TextStamp, ShootingDateReplacesTheFileDateOnlyWhenValid) {
  TempDir dir;
  // This is kFileTime read as UTC, so the file date must not be moved into a local time zone.
  const std::string file_date = "2010.11.12 13:14:15 Friday";
  struct Case {
    const char* what;
    std::string photo;
    std::string expected;
  };
  // The choice has two steps. The first of original, digitized and modified whose text has the
  // right shape is taken, and only then is its range checked. "2003:13:07 12:00:00" has the right
  // shape, so it wins over a good digitized date and then fails on month 13. The result is the
  // file date, not the next tag.
  const Case cases[] = {
      {"valid original", ExifJpeg("2003:05:07 12:00:00"), "2003.05.07 12:00:00 Wednesday"},
      {"leading space: 20 characters", ExifJpeg(" 2003:05:07 12:00:00"), file_date},
      {"month 13 passes the check, fails the range", ExifJpeg("2003:13:07 12:00:00"), file_date},
      {"hour 24", ExifJpeg("2003:05:07 24:00:00"), file_date},
      {"year before 1900 has no day of the week", ExifJpeg("1899:05:07 12:00:00"), file_date},
      {"year 0", ExifJpeg("0000:05:07 12:00:00"), file_date},
      {"leading spaces of fields become zeros", ExifJpeg("2003: 5: 7  1: 2: 3"), "2003.05.07 01:02:03 Wednesday"},
      {"digitized when original fails the check", ExifJpeg("2003:05:07", "2001:02:03 04:05:06"),
       "2001.02.03 04:05:06 Saturday"},
      {"modified as the last resort", ExifJpeg(nullptr, "bad", "1999:12:31 23:59:59"),
       "1999.12.31 23:59:59 Friday"},
      {"first passing text counts even when out of range", ExifJpeg("2003:13:07 12:00:00", "2001:02:03 04:05:06"),
       file_date},
      {"no Exif at all", "not a photo", file_date},
  };
  for (const Case& c : cases) {
    const auto photo = WritePhoto(dir, "a.jpg", c.photo);
    EXPECT_EQ(Expand("%Y.%L.%D %H:%M:%S %W", &photo), c.expected) << c.what;
  }
}

TEST(TextStamp, PhotoThatCannotBeReadGivesZerosAndEmptyTexts) {
  TempDir dir;
  tsl::PhotoRecord missing;
  const std::string path = dir.system() + "\\missing.jpg";
  std::strncpy(missing.path, path.c_str(), sizeof missing.path - 1);
  tsl::PhotoRecord marked_empty = WritePhoto(dir, "a.jpg", ExifJpeg("2003:05:07 12:00:00"));
  // The file on disk is good and has a date; the flag alone must hide it.
  marked_empty.empty = 1;
  tsl::PhotoRecord unterminated;
  // No byte of this path is zero, so the code has to stop at the end of the array instead of
  // searching for a terminator.
  std::memset(unterminated.path, 'C', sizeof unterminated.path);
  const tsl::PhotoRecord* photos[] = {&missing, &marked_empty, &unterminated, nullptr};
  for (const tsl::PhotoRecord* photo : photos) {
    // Even %f and %F stay empty for the missing file, although its record holds a path. The number
    // does not depend on the photo, so %N still gives 003.
    EXPECT_EQ(Expand("%Y|%L|%l|%D|%f|%F|%E|%U|%I|%C|%A|%N", photo, 3), "0000|00|0|00||||||||003");
  }
}

TEST(TextStamp, TiffThatIsNotRgbGivesNoShootingInformation) {
  TempDir dir;
  TB tiff;
  // Tag 262 is the colour interpretation, and 1 stands for greyscale where RGB would be 2. The
  // camera, exposure and shooting date are then all ignored, which is why %Y below falls back to
  // 2010 from the file.
  tiff.Short(TB::kIfd0, 262, 1).Ascii(TB::kIfd0, 272, "Grey").Rational(TB::kExif, 33434, 1, 8)
      .Ascii(TB::kExif, 36867, "2003:05:07 12:00:00");
  const auto photo = WritePhoto(dir, "grey.tif", tiff.Build());
  EXPECT_EQ(Expand("%E|%C|%Y", &photo), "||2010");
}

TEST(TextStamp, OverflowKeepsWhatFitsAndReturns6201) {
  TempDir dir;
  const auto photo = WritePhoto(dir, "a.jpg", ExifJpeg("2003:05:07 12:00:00"));
  std::int32_t code = 0;
  const std::string eighty(80, 'a');
  // One of the 64 bytes belongs to the terminator, so 63 letters remain of 80. Exactly 63 letters
  // fit and are no overflow.
  EXPECT_EQ(Expand(eighty.c_str(), &photo, 0, &code), std::string(63, 'a'));
  EXPECT_EQ(code, tsl::kErrTextOverflow);
  const std::string sixty_three(63, 'b');
  EXPECT_EQ(Expand(sixty_three.c_str(), &photo, 0, &code), sixty_three);
  EXPECT_EQ(code, tsl::kOk);
  // An expansion that does not fit is cut inside.
  const std::string text = std::string(58, 'c') + "%Y.%L";
  // 58 letters, the year and the dot fill all 63 places, so nothing of the month 05 gets in.
  EXPECT_EQ(Expand(text.c_str(), &photo, 0, &code), std::string(58, 'c') + "2003.");
  EXPECT_EQ(code, tsl::kErrTextOverflow);
  // Tiny buffers.
  char one[1] = {'x'};
  EXPECT_EQ(tsl::ExpandText(one, 1, "a", &photo, 0), tsl::kErrTextOverflow);
  EXPECT_EQ(one[0], '\0');
  // An unknown code expands to nothing, so even a buffer with room only for the terminator is
  // enough.
  EXPECT_EQ(tsl::ExpandText(one, 1, "%Q", &photo, 0), tsl::kOk);
  // A null buffer is reported as an overflow whatever size is given with it.
  EXPECT_EQ(tsl::ExpandText(nullptr, 64, "a", &photo, 0), tsl::kErrTextOverflow);
}

TEST(TextStamp, DoubleByteCharactersAreNeverSplit) {
  // The code page is shared by the whole process, so it is put back at the end for the tests that
  // run after this one.
  const int saved = platform::CodePage();
  ASSERT_TRUE(platform::SetCodePage(platform::kCodePageShiftJis));
  // 0x95 0x25 is one character whose trail byte is '%': not a code.
  const std::string text = "\x95\x25Y %Y";
  EXPECT_EQ(Expand(text.c_str(), nullptr), "\x95\x25Y 0000");
  // A double-byte character that would end past the buffer is left out whole.
  std::int32_t code = 0;
  const std::string cut = std::string(62, 'a') + "\x82\xA0";
  // The two-byte character would need places 63 and 64. Place 63 is therefore left unused instead
  // of taking a lone lead byte.
  EXPECT_EQ(Expand(cut.c_str(), nullptr, 0, &code), std::string(62, 'a'));
  EXPECT_EQ(code, tsl::kErrTextOverflow);
  // A double-byte character after % is an unknown code and vanishes whole.
  EXPECT_EQ(Expand("a%\x82\xA0z", nullptr), "az");
  platform::SetCodePage(saved);
}

TEST(TextStamp, DateCheckAndDayOfWeek) {
  EXPECT_TRUE(tsl::IsShootingDateText("2003:05:07 12:00:00"));
  // Spaces may stand in for leading digits as long as the text keeps its 19 characters and its
  // separators.
  EXPECT_TRUE(tsl::IsShootingDateText("   3: 5: 7  2: 0: 0"));
  // In order: one character short, one too many, wrong date separators, a T for the space, a
  // letter in the day, and no text.
  for (const char* bad : {"2003:05:07 12:00:0", "2003:05:07 12:00:000", "2003-05-07 12:00:00",
                          "2003:05:07T12:00:00", "2003:05:0x 12:00:00", ""}) {
    EXPECT_FALSE(tsl::IsShootingDateText(bad)) << bad;
  }
  struct Case { int year, month, day, dow; };
  // Days count from Sunday as 0, so Wednesday 7 May 2003 is 3. Years outside 1900 to 9999 and
  // months or days out of range give -1.
  const Case cases[] = {{1900, 1, 1, 1}, {2000, 2, 29, 2}, {2003, 1, 1, 3}, {2003, 5, 7, 3},
                        {9999, 12, 31, 5}, {1899, 12, 31, -1}, {10000, 1, 1, -1}, {2003, 0, 1, -1},
                        {2003, 13, 1, -1}, {2003, 5, 0, -1}, {2003, 5, 32, -1}};
  for (const Case& c : cases) EXPECT_EQ(tsl::DayOfWeek(c.year, c.month, c.day), c.dow) << c.year << "-" << c.month;
}

}  // namespace
