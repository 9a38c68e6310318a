// SPDX-License-Identifier: Apache-2.0
// layoutdesk-cli stamp over a built photo.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/cli/cli_test_support.h"
#include "tests/support/exif_builder.h"
#include "tests/support/temp_dir.h"

namespace {

using cli_testing::RunCli;
using testing_support::TempDir;
using TB = testing_support::TiffBuilder;
using ::testing::HasSubstr;

// Builds a JPEG whose only Exif segment holds the camera name, an exposure of 1/250 and a shooting
// date, which %C, %E and the date codes read below.
std::string Photo(const TempDir& dir) {
  TB tiff;
  tiff.Ascii(TB::kIfd0, 272, "Stamp Camera").Rational(TB::kExif, 33434, 1, 250)
      .Ascii(TB::kExif, 36867, "2003:05:07 12:00:00");
  return dir.Write("IMG_1.JPG", testing_support::Jpeg({testing_support::ExifSegment(tiff.Build())})).string();
}

TEST(StampCommand, ExpandsForThePhotoAndNumber) {
  TempDir dir;
  const std::string photo = Photo(dir);
  auto result = RunCli({"stamp", "--photo", photo, "--number", "7", "%Y.%L.%D %E %C %N %f"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "2003.05.07 1/250s Stamp Camera 007 IMG_1.JPG\n");
  EXPECT_EQ(result.err, "");
  // Without --number the stamp counts as number 1, and %n prints it without the leading zeros that
  // %N adds.
  result = RunCli({"stamp", "--photo", photo, "No.%n"});
  EXPECT_EQ(result.out, "No.1\n");
}

TEST(StampCommand, SaysWhenTheExpansionWasCut) {
  TempDir dir;
  const std::string photo = Photo(dir);
  // 60 letters and a four-digit year make 64 characters, one more than the 63 that are kept, so
  // the year loses its last digit. The cut is only a warning and the status stays 0.
  const std::string text = std::string(60, 'a') + "%Y";
  auto result = RunCli({"stamp", "--photo", photo, text});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, std::string(60, 'a') + "200\n");
  EXPECT_THAT(result.err, HasSubstr("warning 6201"));
  result = RunCli({"stamp", "--json", "--photo", photo, text});
  EXPECT_THAT(result.err, HasSubstr("warning 6201"));
  // The path is pasted in as it is, so this holds only while it contains nothing that JSON has to
  // escape.
  EXPECT_EQ(result.out, "{\"photo\":\"" + photo + "\",\"number\":1,\"text\":\"" + std::string(60, 'a') +
                            "200\",\"code\":6201,\"cut\":true}\n");
}

TEST(StampCommand, UsageAndFileErrors) {
  TempDir dir;
  EXPECT_EQ(RunCli({"stamp", "%Y"}).status, 2);
  EXPECT_EQ(RunCli({"stamp", "--photo", Photo(dir), "--number", "x", "%Y"}).status, 2);
  // This command line is well formed, so the missing photo gives status 1, not the 2 of the usage
  // errors above.
  auto result = RunCli({"stamp", "--photo", (dir.host() / "missing.jpg").string(), "%Y"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_THAT(result.err, HasSubstr("error 6002"));
}

}  // namespace
