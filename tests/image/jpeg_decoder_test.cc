// SPDX-License-Identifier: Apache-2.0
// The JPEG decoder: colour spaces and progressive pictures, scaled sizes,
// Exif orientation, damaged input and hostile declared sizes.
#include "sdk/image/jpeg_decoder.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/file.h"
#include "tests/support/exif_builder.h"
#include "tests/support/jpeg_writer.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::EncodeJpeg;
using testing_support::JpegKind;

// A picture whose left half is red and right half blue, in the samples of
// `input`: grey pictures get a light and a dark half instead.
std::vector<std::uint8_t> HalvesJpeg(int width, int height, const JpegKind& kind) {
  // The callback writes one sample per component of `kind.input` for the pixel at x; the row does
  // not matter, so it has no name.
  return EncodeJpeg(width, height, kind, [&](int x, int, std::uint8_t* s) {
    // With an odd width the middle column belongs to the right half: for 5, columns 0 and 1 are
    // left and 2 to 4 are right.
    const bool left = x < width / 2;
    switch (kind.input) {
      case JCS_GRAYSCALE:
        s[0] = left ? 230 : 30;
        break;
      case JCS_CMYK:  // inverted inks, as the Adobe marker libjpeg writes says
        // Inverted means 255 is no ink and 0 is full ink. The left half has full magenta and
        // yellow, which makes red; the right half has full cyan and magenta, which makes blue.
        s[0] = left ? 255 : 0;
        s[1] = 0;
        s[2] = left ? 0 : 255;
        s[3] = 255;
        break;
      default:
        s[0] = left ? 220 : 20;
        s[1] = 20;
        s[2] = left ? 20 : 220;
        break;
    }
  });
}

const std::uint8_t* Pixel(const tsl::RgbPicture& picture, int x, int y) {
  // Rows are packed with three bytes a pixel and no padding. The cast comes before the
  // multiplication so that the index is computed in size_t. Nothing is checked here, so callers
  // assert the picture's size first.
  return &picture.pixels[(static_cast<std::size_t>(y) * picture.width + x) * 3];
}

// True when the pixel is within 30 of (r, g, b) on every component.
::testing::AssertionResult Near(const std::uint8_t* p, int r, int g, int b) {
  // The bytes are promoted to int before subtracting, so differences can be negative. JPEG is
  // lossy, hence the tolerance; the two halves differ by about 200, so 30 cannot confuse them.
  if (std::abs(p[0] - r) <= 30 && std::abs(p[1] - g) <= 30 && std::abs(p[2] - b) <= 30) {
    return ::testing::AssertionSuccess();
  }
  // Braced int conversions print the bytes as numbers; streamed directly they would appear as
  // characters.
  return ::testing::AssertionFailure() << int{p[0]} << "," << int{p[1]} << "," << int{p[2]}
                                       << " is not near " << r << "," << g << "," << b;
}

// `components` is what the header reports for the stored file, while `left` and `right` are the
// colours expected after decoding, which are RGB even for a grey file.
struct KindCase {
  const char* name;
  JpegKind kind;
  int components;
  int left[3];
  int right[3];
};

TEST(JpegDecoder, EveryColourSpaceAndProgressiveDecodeToRgb) {
  // The cmyk and ycck rows start from the same samples and differ only in the stored colour space,
  // so both must give the same red and blue.
  const KindCase cases[] = {
      {"colour", {JCS_RGB, JCS_UNKNOWN, false}, 3, {220, 20, 20}, {20, 20, 220}},
      {"grey", {JCS_GRAYSCALE, JCS_UNKNOWN, false}, 1, {230, 230, 230}, {30, 30, 30}},
      {"cmyk", {JCS_CMYK, JCS_UNKNOWN, false}, 4, {255, 0, 0}, {0, 0, 255}},
      {"ycck", {JCS_CMYK, JCS_YCCK, false}, 4, {255, 0, 0}, {0, 0, 255}},
      {"progressive", {JCS_RGB, JCS_UNKNOWN, true}, 3, {220, 20, 20}, {20, 20, 220}},
      {"progressive grey", {JCS_GRAYSCALE, JCS_UNKNOWN, true}, 1, {230, 230, 230}, {30, 30, 30}},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint8_t> jpeg = HalvesJpeg(64, 32, c.kind);
    tsl::JpegHeader header;
    ASSERT_EQ(tsl::ReadJpegHeader(jpeg, &header), tsl::JpegStatus::kOk);
    EXPECT_EQ(header.width, 64);
    EXPECT_EQ(header.height, 32);
    EXPECT_EQ(header.components, c.components);
    EXPECT_EQ(header.progressive, c.kind.progressive);
    tsl::RgbPicture picture;
    // The full size is requested because a smaller request may be decoded at a reduced scale, and
    // the pixel positions below would then be wrong.
    ASSERT_EQ(tsl::DecodeJpeg(jpeg, {.min_width = 64, .min_height = 32}, &picture),
              tsl::JpegStatus::kOk);
    ASSERT_EQ(picture.width, 64);
    ASSERT_EQ(picture.height, 32);
    // Columns 8 and 56 are each 24 columns away from the edge at 32, where compression blends the
    // two colours.
    EXPECT_TRUE(Near(Pixel(picture, 8, 16), c.left[0], c.left[1], c.left[2]));
    EXPECT_TRUE(Near(Pixel(picture, 56, 16), c.right[0], c.right[1], c.right[2]));
  }
}

TEST(JpegDecoder, DecodesAtTheSmallestScaleThatCoversTheRequest) {
  const std::vector<std::uint8_t> jpeg = HalvesJpeg(1600, 1200, {});
  // Scales go in eighths. 1600 x 1200 at 1/8 is 200 x 150; asking for a width of 201 or a height
  // of 151 needs 2/8, which is 400 x 300; a width of 1400 is exactly 7/8. A request larger than
  // the picture gets the full size and no enlargement, and zero sets no minimum for that side.
  struct Case {
    std::int32_t min_width, min_height, width, height;
  } cases[] = {
      {0, 0, 200, 150},       {200, 150, 200, 150},   {201, 10, 400, 300},
      {10, 151, 400, 300},    {1400, 0, 1400, 1050},  {5000, 5000, 1600, 1200},
  };
  for (const Case& c : cases) {
    tsl::RgbPicture picture;
    ASSERT_EQ(tsl::DecodeJpeg(jpeg, {.min_width = c.min_width, .min_height = c.min_height},
                              &picture),
              tsl::JpegStatus::kOk);
    EXPECT_EQ(picture.width, c.width) << c.min_width << " x " << c.min_height;
    EXPECT_EQ(picture.height, c.height) << c.min_width << " x " << c.min_height;
  }
}

TEST(JpegDecoder, MirrorFlipsLeftAndRight) {
  const std::vector<std::uint8_t> jpeg = HalvesJpeg(64, 32, {});
  tsl::RgbPicture picture;
  ASSERT_EQ(tsl::DecodeJpeg(jpeg, {.min_width = 64, .min_height = 32, .mirror = true}, &picture),
            tsl::JpegStatus::kOk);
  // The red half was stored on the left, so blue at column 8 proves the flip.
  EXPECT_TRUE(Near(Pixel(picture, 8, 16), 20, 20, 220));
  EXPECT_TRUE(Near(Pixel(picture, 56, 16), 220, 20, 20));
}

// The JPEG with an Exif segment right after its start marker.
std::vector<std::uint8_t> WithExif(const std::vector<std::uint8_t>& jpeg, const std::string& tiff) {
  const std::string segment = testing_support::ExifSegment(tiff);
  // The start marker is two bytes long and has to stay first, so the segment goes between it and
  // the rest. The input must hold at least those two bytes.
  std::vector<std::uint8_t> out(jpeg.begin(), jpeg.begin() + 2);
  out.insert(out.end(), segment.begin(), segment.end());
  out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
  return out;
}

TEST(JpegDecoder, ReadsTheExifOrientationAndIgnoresValuesItCannotUse) {
  using testing_support::TiffBuilder;
  const std::vector<std::uint8_t> jpeg = HalvesJpeg(16, 16, {});
  struct Case {
    const char* name;
    std::string tiff;
    std::uint8_t orientation;
  } cases[] = {
      {"little-endian 6", TiffBuilder(true).Short(TiffBuilder::kIfd0, 0x0112, 6).Build(), 6},
      {"big-endian 8", TiffBuilder(false).Short(TiffBuilder::kIfd0, 0x0112, 8).Build(), 8},
      {"after other tags",
       TiffBuilder(true).Ascii(TiffBuilder::kIfd0, 0x0110, "Cam").Short(TiffBuilder::kIfd0, 0x0112, 3).Build(),
       3},
      {"out of range", TiffBuilder(true).Short(TiffBuilder::kIfd0, 0x0112, 9).Build(), 1},
      {"not a short", TiffBuilder(true).Long(TiffBuilder::kIfd0, 0x0112, 6).Build(), 1},
      {"directory beyond the segment", "II*\0\xff\0\0\0", 1},
      {"none", TiffBuilder(true).Ascii(TiffBuilder::kIfd0, 0x0110, "Cam").Build(), 1},
  };
  for (const Case& c : cases) {
    tsl::JpegHeader header;
    // An orientation that cannot be used does not make the header fail: the status is still kOk
    // and the value falls back to 1, the same as when the tag is absent.
    ASSERT_EQ(tsl::ReadJpegHeader(WithExif(jpeg, c.tiff), &header), tsl::JpegStatus::kOk)
        << c.name;
    EXPECT_EQ(header.orientation, c.orientation) << c.name;
  }
}

TEST(JpegDecoder, OrientationsTurnClockwiseAfterMirroring) {
  // Indexed by orientation; each entry is the number of clockwise quarter turns and whether to
  // mirror first. 0 is not a defined orientation and is treated like 1. For 4, a mirror and then
  // two turns amount to a flip from top to bottom.
  const tsl::ExifTurn expected[9] = {{0, false}, {0, false}, {0, true}, {2, false}, {2, true},
                                     {3, true},  {1, false}, {1, true}, {3, false}};
  for (std::uint8_t o = 0; o <= 8; ++o) {
    EXPECT_EQ(tsl::TurnForOrientation(o).quarter_turns, expected[o].quarter_turns) << int{o};
    EXPECT_EQ(tsl::TurnForOrientation(o).mirrored, expected[o].mirrored) << int{o};
  }
}

// Every truncation and a spread of damaged bytes fail or decode, never
// crash, never read beyond the bytes given (the sanitizer build checks) and
// print nothing.
TEST(JpegDecoder, TruncatedAndDamagedPicturesFailQuietly) {
  for (bool progressive : {false, true}) {
    const std::vector<std::uint8_t> jpeg = HalvesJpeg(48, 40, {JCS_RGB, JCS_UNKNOWN, progressive});
    // libjpeg's standard error handler writes its messages to stderr, so the output is captured to
    // show that it stays silent. Each capture has to be closed by GetCapturedStderr before the
    // next round starts another.
    testing::internal::CaptureStderr();
    int failures = 0;
    for (std::size_t size = 0; size < jpeg.size(); size += 7) {
      const std::vector<std::uint8_t> cut(jpeg.begin(), jpeg.begin() + size);
      tsl::RgbPicture picture;
      if (tsl::DecodeJpeg(cut, {}, &picture) != tsl::JpegStatus::kOk) {
        ++failures;
        // A failed decode must not leave a partly filled picture behind.
        EXPECT_TRUE(picture.pixels.empty());
      }
    }
    for (std::size_t at = 2; at < jpeg.size(); at += 5) {
      std::vector<std::uint8_t> damaged = jpeg;
      // XOR with a non-zero mask changes the byte whatever it was. Starting at 2 keeps the start
      // marker, so the damage reaches the parser and decoder.
      damaged[at] ^= 0xA5;
      tsl::RgbPicture picture;
      // The status is ignored because a changed byte may still give a picture that decodes; only
      // crashes, stray reads and output count here.
      tsl::DecodeJpeg(damaged, {}, &picture);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // A picture cut before its last rows is a failure, not a grey-padded picture.
    EXPECT_EQ(failures, static_cast<int>((jpeg.size() + 6) / 7)) << progressive;
  }
}

TEST(JpegDecoder, ReadsAnOpenFileFromItsStart) {
  testing_support::TempDir dir;
  const std::vector<std::uint8_t> jpeg = HalvesJpeg(64, 32, {});
  dir.Write("a.jpg", std::string(jpeg.begin(), jpeg.end()));
  dir.Write("cut.jpg", std::string(jpeg.begin(), jpeg.begin() + jpeg.size() / 2));
  platform::File file;
  ASSERT_FALSE(file.Open(dir.system() + "\\a.jpg", platform::File::Mode::kRead));
  tsl::JpegHeader header;
  ASSERT_EQ(tsl::ReadJpegHeader(file, &header), tsl::JpegStatus::kOk);
  tsl::RgbPicture picture;
  // Reading the header has already moved through the same file, so this succeeds only if decoding
  // goes back to the start by itself. The header is passed again to be filled along with the
  // picture.
  ASSERT_EQ(tsl::DecodeJpeg(file, {.min_width = 64, .min_height = 32}, &picture, &header),
            tsl::JpegStatus::kOk);
  EXPECT_EQ(header.width, 64);
  EXPECT_TRUE(Near(Pixel(picture, 56, 16), 20, 20, 220));
  ASSERT_FALSE(file.Open(dir.system() + "\\cut.jpg", platform::File::Mode::kRead));
  EXPECT_EQ(tsl::DecodeJpeg(file, {}, &picture), tsl::JpegStatus::kDamaged);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressLimitWorks = false;  // the sanitizer reserves terabytes of address space
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports the sanitizer through __has_feature, GCC through the macro above. The test is
// nested because a preprocessor without __has_feature could not parse the call, even behind a
// defined() on the same line.
constexpr bool kAddressLimitWorks = false;
#else
constexpr bool kAddressLimitWorks = true;
#endif
#else
constexpr bool kAddressLimitWorks = true;
#endif

// 65500 x 65500 declared in a few hundred bytes needs about 12 GB of
// coefficients: refused from the header in a process that could not even
// allocate a tenth of that.
TEST(JpegDecoder, DeclaredHugeProgressivePictureIsRefusedWithinTheMemoryLimit) {
  const std::vector<std::uint8_t> jpeg = testing_support::DeclaredHugeProgressiveJpeg(65500, 65500);
  ASSERT_LT(jpeg.size(), 2000u);
  // The limit is set in a child process so that it does not hold for the tests that follow. The
  // child reports through its exit code, since a failed expectation there would not reach the
  // parent: 10 is the limit not set, 11 the header, 12 the wrong status. _exit skips exit handlers
  // and the flushing of buffers copied from the parent.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (kAddressLimitWorks) {
      const rlimit limit{std::size_t{1} << 30, std::size_t{1} << 30};
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(10);
    }
    tsl::RgbPicture picture;
    tsl::JpegHeader header;
    // The header itself must read well, so the refusal below comes from the declared size and not
    // from a parse error.
    if (tsl::ReadJpegHeader(jpeg, &header) != tsl::JpegStatus::kOk || header.width != 65500) {
      _exit(11);
    }
    // A small request does not help a progressive picture, whose coefficients must be kept for the
    // whole image until its scans are complete.
    const tsl::JpegStatus status = tsl::DecodeJpeg(jpeg, {.min_width = 64, .min_height = 64},
                                                   &picture);
    _exit(status == tsl::JpegStatus::kTooLarge ? 0 : 12);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The exit code has a meaning only after a normal exit, so this has to stop the test before
  // WEXITSTATUS is used.
  ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(JpegDecoder, MemoryLimitCountsTheOutputPicture) {
  const std::vector<std::uint8_t> jpeg = HalvesJpeg(256, 256, {});
  tsl::RgbPicture picture;
  // The output alone takes 256 * 256 * 3 = 196608 bytes, one more than this limit. The 1 MiB limit
  // below leaves room for the decoder's own memory too.
  EXPECT_EQ(tsl::DecodeJpeg(jpeg, {.min_width = 256, .min_height = 256, .memory_limit = 256 * 256 * 3 - 1},
                            &picture),
            tsl::JpegStatus::kTooLarge);
  EXPECT_EQ(tsl::DecodeJpeg(jpeg, {.min_width = 256, .min_height = 256, .memory_limit = 1 << 20},
                            &picture),
            tsl::JpegStatus::kOk);
}

}  // namespace
