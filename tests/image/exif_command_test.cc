// SPDX-License-Identifier: Apache-2.0
// layoutdesk-cli exif over built photos.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/cli/cli_test_support.h"
#include "tests/support/exif_builder.h"
#include "tests/support/temp_dir.h"

namespace {

using cli_testing::Lines;
using cli_testing::RunCli;
using testing_support::TempDir;
using TB = testing_support::TiffBuilder;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Builds a JPEG whose one segment is Exif, with values chosen so their formatted text is
// predictable: 1/250 reads as "1/250s" and 28/10 as "F2.8". The quotes in the model force JSON
// escaping, and tag 36868 is left out so that the digitized date stays empty.
std::string Photo() {
  TB tiff;
  tiff.Ascii(TB::kIfd0, 272, "Model \"Q\"")
      .Ascii(TB::kIfd0, 306, "2004:01:02 03:04:05")
      .Rational(TB::kExif, 33434, 1, 250)
      .Rational(TB::kExif, 33437, 28, 10)
      .Short(TB::kExif, 34855, 200)
      .Undefined(TB::kExif, 36864, "0220")
      .Ascii(TB::kExif, 36867, "2003:05:07 12:00:00")
      .Short(TB::kExif, 37385, 1);
  return testing_support::Jpeg({testing_support::ExifSegment(tiff.Build())});
}

TEST(ExifCommand, JsonRecordPerPhotoAndAnErrorForAMissingOneWithoutStopping) {
  TempDir dir;
  const std::string photo = dir.Write("a.jpg", Photo()).string();
  const std::string missing = (dir.host() / "missing.jpg").string();
  // The missing file sits between two good ones, so a full third record proves the run went on
  // after the error, while the status still turns 1.
  auto result = RunCli({"exif", "--json", photo, missing, photo});
  EXPECT_EQ(result.status, 1);
  const std::string record = "{\"path\":\"" + photo +
                             "\",\"format\":\"jpeg\",\"classification\":4,\"exposure\":\"1/250s\",\"fnumber\":\"F2.8\","
                             "\"iso\":\"ISO200\",\"model\":\"Model \\\"Q\\\"\",\"flash\":2,"
                             "\"date_original\":\"2003:05:07 12:00:00\",\"date_digitized\":\"\","
                             "\"date_modified\":\"2004:01:02 03:04:05\",\"exif_version\":\"0220\"}";
  const auto lines = Lines(result.out);
  // Fatal on a mismatch, because the checks below index into the lines.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], record);
  EXPECT_THAT(lines[1], HasSubstr("\"error\":6002"));
  EXPECT_EQ(lines[2], record);
}

TEST(ExifCommand, EachFileIsNamedJpegOrTiffAndOneThatIsNeitherIsSaidToBeSo) {
  TempDir dir;
  const std::string photo = dir.Write("a.jpg", Photo()).string();
  const std::string text = dir.Write("b.txt", "plain text").string();
  TB tiff;
  tiff.Ascii(TB::kIfd0, 272, "Scanner");
  const std::string scan = dir.Write("c.tif", tiff.Build()).string();
  auto result = RunCli({"exif", photo, text, scan});
  // A file of another kind is not a failure, unlike a missing one.
  EXPECT_EQ(result.status, 0);
  const auto lines = Lines(result.out);
  // Each image takes a heading plus nine fields, empty ones included, and the text file takes one
  // line: 10 + 1 + 10 = 21. The scan therefore starts at 11, with its model at 11 + 4 = 15.
  ASSERT_EQ(lines.size(), 21u);
  EXPECT_EQ(lines[11], scan + ": TIFF, classification 0");
  EXPECT_EQ(lines[15], "  model: Scanner");
  EXPECT_EQ(lines[0], photo + ": JPEG, classification 4");
  EXPECT_EQ(lines[1], "  exposure: 1/250s");
  EXPECT_EQ(lines[5], "  flash: 2");
  EXPECT_EQ(lines[10], text + ": neither a JPEG nor a TIFF file, no shooting information");

  result = RunCli({"exif", "--json", text});
  // The record stops after the classification, with no shooting fields at all.
  EXPECT_EQ(result.out, "{\"path\":\"" + text + "\",\"format\":\"other\",\"classification\":0}\n");
}

}  // namespace
