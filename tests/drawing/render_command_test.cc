// SPDX-License-Identifier: Apache-2.0
// layoutdesk-cli render, end to end: a sample layout and generated photos
// drawn into PNG pictures, checked pixel by pixel where the layout puts
// things.
#if LAYOUTDESK_HAVE_QTGUI

#include <QColor>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/cli_test_support.h"
#include "tests/support/exif_builder.h"
#include "tests/support/jpeg_writer.h"
#include "tests/support/temp_dir.h"

#include <jpeglib.h>

// fontconfig keeps a few blocks for the life of the process, which the leak
// checker of sanitizer builds would otherwise count against every test here.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

using cli_testing::Lines;
using cli_testing::RunCli;
using testing_support::TempDir;
using testing_support::WriteSolidJpeg;

const std::string kSamples = std::string(LAYOUTDESK_SOURCE_DIR) + "/resources/samples/";

// Roll paper 1417 dots across: a photo of automatic height and a red line.
const char kRollLayout[] =
    "[HEADER]\r\nHdRevision=2.00\r\nHdPhysicalPaperSize=R100\r\nHdDirection=Vertical\r\n"
    "HdMargines=0,0,0,0\r\n[PAGE]\r\n"
    "DrawPicture(\"\",1,0,0,1416,N,0,2,0)\r\n"
    "DrawLine(0,1800,1416,1800,36,255,0,0)\r\n";

// True when `pixel` is within `tolerance` of (r, g, b) on every component,
// as JPEG and smoothing allow.
::testing::AssertionResult Near(QRgb pixel, int r, int g, int b, int tolerance = 24) {
  if (std::abs(qRed(pixel) - r) <= tolerance && std::abs(qGreen(pixel) - g) <= tolerance &&
      std::abs(qBlue(pixel) - b) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "pixel " << qRed(pixel) << "," << qGreen(pixel) << ","
                                       << qBlue(pixel) << " is not near " << r << "," << g << ","
                                       << b;
}

class RenderCommandTest : public ::testing::Test {
 protected:
  std::string Photo(const std::string& name, int width, int height, int r, int g, int b) {
    const std::string path = (dir_.host() / name).string();
    EXPECT_TRUE(WriteSolidJpeg(path, width, height, r, g, b));
    return path;
  }
  std::string Out(const std::string& name) const { return (dir_.host() / name).string(); }

  TempDir dir_;
};

// At 36 dpi a layout dot is a tenth of a pixel. The album puts photo 1 at
// 179,673-1443,1978, photo 2 beside it, and a line 34 dots thick at y 3620
// in the colour 90,60,40.
TEST_F(RenderCommandTest, PreviewPutsPhotosInTheirFramesAndTheLineWhereTheLayoutSays) {
  const std::string red = Photo("red.jpg", 1600, 1200, 220, 20, 20);
  const std::string blue = Photo("blue.jpg", 1200, 1600, 20, 20, 220);
  const std::string out = Out("album.png");
  // The last photo named in other letter case is the same file.
  const std::string red_upper = Out("RED.JPG");
  auto result = RunCli({"render", kSamples + "ALBUM.usd", red, blue, red_upper, "-o", out,
                        "--dpi", "36", "--json"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "{\"path\":\"" + out + "\",\"width\":297,\"height\":420}\n");
  QImage image(QString::fromStdString(out));
  ASSERT_FALSE(image.isNull());
  EXPECT_TRUE(Near(image.pixel(80, 132), 220, 20, 20));   // inside photo 1's frame
  EXPECT_TRUE(Near(image.pixel(216, 132), 20, 20, 220));  // inside photo 2's frame
  EXPECT_TRUE(Near(image.pixel(150, 363), 90, 60, 40, 8));  // on the line
  EXPECT_TRUE(Near(image.pixel(150, 357), 255, 255, 255, 0));  // above it
  EXPECT_TRUE(Near(image.pixel(80, 206), 255, 255, 255, 0));   // between the rows
}

// The roll's photo is 1417 across and, from a 1000 x 2000 photo, 2834 long;
// at 72 dpi 284 x 568 pixels, cut into pages of at most 250 and at least 100
// rows: a last page of 68 is too short, so the last two share 318.
TEST_F(RenderCommandTest, PrintWritesOnePictureAPageOfTheRoll) {
  const std::string green = Photo("green.jpg", 1000, 2000, 20, 200, 20);
  dir_.Write("roll.usd", kRollLayout);
  const std::string out = Out("roll.png");
  auto result = RunCli({"render", "--print", "--band", "50", "--max-page", "250", "--min-page",
                        "100", "-o", out, (dir_.host() / "roll.usd").string(), green, "--dpi",
                        "72"});
  ASSERT_EQ(result.status, 0) << result.err;
  const auto lines = Lines(result.out);
  ASSERT_EQ(lines.size(), 3u) << result.out;
  EXPECT_EQ(lines[0], Out("roll-1.png") + ": page 1, 284 x 250");
  EXPECT_EQ(lines[1], Out("roll-2.png") + ": page 2, 284 x 159");
  EXPECT_EQ(lines[2], Out("roll-3.png") + ": page 3, 284 x 159");
  // The line at 1800 dots is row 360: page 2 begins at row 250.
  QImage page2(QString::fromStdString(Out("roll-2.png")));
  ASSERT_FALSE(page2.isNull());
  EXPECT_TRUE(Near(page2.pixel(140, 112), 255, 0, 0, 8));
  EXPECT_TRUE(Near(page2.pixel(140, 20), 20, 200, 20));
  QImage page3(QString::fromStdString(Out("roll-3.png")));
  EXPECT_TRUE(Near(page3.pixel(140, 150), 20, 200, 20));
}

TEST_F(RenderCommandTest, PrintThatCannotBeCutLeavesNoPages) {
  const std::string green = Photo("green.jpg", 1000, 2000, 20, 200, 20);
  dir_.Write("roll.usd", kRollLayout);
  const std::string out = Out("roll.png");
  auto result = RunCli({"render", "--print", "--max-page", "300", "--min-page", "290", "-o", out,
                        (dir_.host() / "roll.usd").string(), green, "--dpi", "72"});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("error 6100: the layout cannot be cut into pages"), std::string::npos)
      << result.err;
  EXPECT_FALSE(std::filesystem::exists(Out("roll-1.png")));
}

// Bounds that no layout could meet are the command line's fault: a usage
// error, before anything is read, not a file error that blames the layout.
TEST_F(RenderCommandTest, PageBoundsOutOfOrderAreUsageErrors) {
  const std::vector<std::vector<std::string>> bounds = {
      {"--band", "100", "--min-page", "50"},
      {"--max-page", "10", "--min-page", "100"},
      {"--band", "300", "--max-page", "200"},
  };
  for (const auto& bound : bounds) {
    std::vector<std::string> args = {"render", "--print", "-o", Out("p.png"),
                                     kSamples + "POSTCARD.usd"};
    args.insert(args.end(), bound.begin(), bound.end());
    auto result = RunCli(args);
    EXPECT_EQ(result.status, 2) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(Lines(result.err).size(), 1u) << result.err;
    EXPECT_FALSE(std::filesystem::exists(Out("p-1.png")));
  }
}

// Page 2 cannot be written (a folder holds its name): page 1, already
// written, is taken away again and must not be reported as written either;
// an older page 1 of an earlier render stays as it was, and no temporary
// file is left.
TEST_F(RenderCommandTest, PrintFailingOnALaterPageReportsNoPageAsWritten) {
  const std::string green = Photo("green.jpg", 1000, 2000, 20, 200, 20);
  dir_.Write("roll.usd", kRollLayout);
  std::filesystem::create_directory(Out("roll-2.png"));
  dir_.Write("old/roll-1.png", "older page");
  for (bool json : {false, true}) {
    std::vector<std::string> args = {"render", "--print", "--max-page", "250", "--min-page",
                                     "100", "-o", Out("roll.png"),
                                     (dir_.host() / "roll.usd").string(), green, "--dpi", "72"};
    if (json) args.push_back("--json");
    auto result = RunCli(args);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out.find("roll-1.png"), std::string::npos) << result.out;
    EXPECT_NE((result.out + result.err).find("roll-2.png"), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(Out("roll-1.png")));
    args[7] = Out("old/roll.png");
    std::filesystem::remove(Out("old/roll-2.png"));
    std::filesystem::create_directory(Out("old/roll-2.png"));
    EXPECT_EQ(RunCli(args).status, 1);
    EXPECT_EQ(dir_.Read("old/roll-1.png"), "older page");
  }
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_.host())) {
    if (entry.path().filename().string()[0] == '.') left.push_back(entry.path().string());
  }
  EXPECT_TRUE(left.empty()) << left[0];
}

// A fixed picture the layout names but nobody put there: the error says it
// is missing and which layout wants it, not a riddle about opening files.
TEST_F(RenderCommandTest, MissingLayoutPictureIsNamedWithItsLayout) {
  dir_.Write("m.usd",
             "[HEADER]\r\nHdRevision=2.00\r\nHdPhysicalPaperSize=4x6\r\nHdDirection=Vertical\r\n"
             "HdMargines=0,0,0,0\r\n[PAGE]\r\nDrawPicture(\".\\M\\gone.jpg\",0,0,0,100,100,0,1,4)\r\n");
  const std::string layout = (dir_.host() / "m.usd").string();
  auto result = RunCli({"render", layout, "-o", Out("m.png")});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find((dir_.host() / "M" / "gone.jpg").string() +
                            ": error 6002: the picture does not exist (named by " + layout + ")"),
            std::string::npos)
      << result.err;
  EXPECT_FALSE(std::filesystem::exists(Out("m.png")));
}

TEST_F(RenderCommandTest, UnreadableOrUndecodablePhotoIsAnErrorAndWritesNothing) {
  const std::string bad = (dir_.Write("bad.jpg", "not a jpeg")).string();
  const std::string out = Out("album.png");
  auto result = RunCli({"render", kSamples + "ALBUM.usd", bad, "-o", out});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("bad.jpg: error 6002"), std::string::npos) << result.err;
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_EQ(RunCli({"render", kSamples + "ALBUM.usd"}).status, 2);  // no -o

  // A JPEG is not unreadable for being too large to decode: it says its size.
  const std::vector<std::uint8_t> huge = testing_support::DeclaredHugeProgressiveJpeg(65500, 65500);
  const std::string big = dir_.Write("big.jpg", std::string(huge.begin(), huge.end())).string();
  result = RunCli({"render", kSamples + "ALBUM.usd", big, "-o", out});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("big.jpg: error 6002: the picture is 65500 x 65500 pixels, too large"),
            std::string::npos)
      << result.err;
  EXPECT_FALSE(std::filesystem::exists(out));
}

// A four-colour JPEG as photo editors write it: an Adobe marker and the inks
// stored inverted (255 is no ink), here no cyan, full magenta and yellow: red.
bool WriteRedCmykJpeg(const std::string& host_path) {
  std::FILE* file = std::fopen(host_path.c_str(), "wb");
  if (file == nullptr) return false;
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = 160;
  info.image_height = 120;
  info.input_components = 4;
  info.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<std::uint8_t> row(160 * 4);
  for (std::size_t i = 0; i < row.size(); i += 4) {
    row[i] = 255, row[i + 1] = 0, row[i + 2] = 0, row[i + 3] = 255;
  }
  for (int y = 0; y < 120; ++y) {
    JSAMPROW line = row.data();
    jpeg_write_scanlines(&info, &line, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return std::fclose(file) == 0;
}

TEST_F(RenderCommandTest, FourColourPhotoIsDrawnInItsColours) {
  const std::string red = Out("cmyk.jpg");
  ASSERT_TRUE(WriteRedCmykJpeg(red));
  const std::string out = Out("album.png");
  auto result = RunCli({"render", kSamples + "ALBUM.usd", red, "-o", out, "--dpi", "36"});
  ASSERT_EQ(result.status, 0) << result.err;
  QImage image(QString::fromStdString(out));
  ASSERT_FALSE(image.isNull());
  EXPECT_TRUE(Near(image.pixel(80, 132), 255, 0, 0));  // inside photo 1's frame
}

// A frame hundreds of inches wide is the layout's doing: the error says so
// rather than leaving the user to suspect the photo, and nothing is written.
TEST_F(RenderCommandTest, FrameTooLargeToDrawBlamesTheLayoutNotThePhoto) {
  const std::string red = Photo("red.jpg", 64, 48, 220, 20, 20);
  dir_.Write("big.usd",
             "[HEADER]\r\nHdRevision=2.00\r\nHdPhysicalPaperSize=4x6\r\nHdDirection=Vertical\r\n"
             "HdMargines=0,0,0,0\r\n[PAGE]\r\nDrawPicture(\"\",1,0,0,200000,200000,4,1,4)\r\n");
  const std::string layout = (dir_.host() / "big.usd").string();
  for (bool print : {false, true}) {
    std::vector<std::string> args = {"render", layout, red, "-o", Out("big.png")};
    if (print) args.push_back("--print");
    auto result = RunCli(args);
    EXPECT_EQ(result.status, 1) << print;
    EXPECT_NE(result.err.find("red.jpg: error 6100: the layout draws this picture in a frame too "
                              "large to draw (" + layout + ")"),
              std::string::npos)
        << result.err;
    EXPECT_FALSE(std::filesystem::exists(Out("big.png")));
    EXPECT_FALSE(std::filesystem::exists(Out("big-1.png")));
  }
}

// -o is found as every other path the tool is given: relative to the working
// folder, its folders without regard to case; and it is reported as the
// absolute path written, in words and in JSON alike.
TEST_F(RenderCommandTest, OutputFolderIsFoundWithoutRegardToCaseAndReportedAbsolute) {
  std::filesystem::create_directory(dir_.host() / "Pics");
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir_.host());
  auto preview = RunCli({"render", kSamples + "POSTCARD.usd", "-o", "./sub/../PICS/p.png", "--dpi",
                         "20"});
  auto print = RunCli({"render", "--print", "--json", kSamples + "POSTCARD.usd", "-o",
                       "pics/q.png", "--dpi", "20"});
  std::filesystem::current_path(before);
  ASSERT_EQ(preview.status, 0) << preview.err;
  EXPECT_EQ(preview.out.rfind(Out("Pics/p.png") + ": ", 0), 0u) << preview.out;
  ASSERT_EQ(print.status, 0) << print.err;
  EXPECT_EQ(print.out.rfind("{\"path\":\"" + Out("Pics/q-1.png") + "\"", 0), 0u) << print.out;
  EXPECT_TRUE(std::filesystem::exists(Out("Pics/q-1.png")));
}

// A folder of -o that is missing, or is a file, is named as the cause
// (before: "cannot write the picture", once everything was drawn).
TEST_F(RenderCommandTest, OutputFolderThatIsNoFolderIsNamedAsTheCause) {
  dir_.Write("file", "a file");
  for (const auto& [out, words] :
       {std::pair{Out("missing/p.png"), "the folder to write into does not exist"},
        std::pair{Out("file/p.png"), "the folder to write into is not a folder"}}) {
    auto result = RunCli({"render", kSamples + "POSTCARD.usd", "-o", out, "--dpi", "20"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, out + ": error 6002: " + words + "\n");
  }
}

TEST_F(RenderCommandTest, PictureFormatIsTheOneTheExtensionNames) {
  const struct {
    const char* name;
    int status;
    const char* magic;  // the first bytes written
  } cases[] = {
      {"p.png", 0, "\x89PNG"}, {"p.PNG", 0, "\x89PNG"}, {"p.jpg", 0, "\xFF\xD8"},
      {"p.JPEG", 0, "\xFF\xD8"}, {"p.gif", 2, nullptr}, {"p", 2, nullptr},
      {"p.png.bmp", 2, nullptr},
  };
  for (const auto& c : cases) {
    auto result = RunCli({"render", kSamples + "POSTCARD.usd", "-o", Out(c.name), "--dpi", "20"});
    EXPECT_EQ(result.status, c.status) << c.name << ": " << result.err;
    if (c.magic == nullptr) {
      EXPECT_FALSE(std::filesystem::exists(Out(c.name))) << c.name;
      continue;
    }
    EXPECT_EQ(dir_.Read(c.name).rfind(c.magic, 0), 0u) << c.name;
    std::filesystem::remove(Out(c.name));
  }
}

// Before: the photo was replaced by the drawing, and the render said it had
// succeeded.
TEST_F(RenderCommandTest, OutputThatIsOneOfTheInputsIsRefused) {
  const std::string red = Photo("red.jpg", 64, 48, 220, 20, 20);
  const std::string before = dir_.Read("red.jpg");
  for (const std::string& out : {red, Out("RED.JPG")}) {
    auto result = RunCli({"render", kSamples + "ALBUM.usd", red, "-o", out, "--dpi", "20"});
    EXPECT_EQ(result.status, 1) << out;
    EXPECT_NE(result.err.find("one of the files the command reads"), std::string::npos)
        << result.err;
  }
  EXPECT_EQ(dir_.Read("red.jpg"), before);
}

// A photo whose top half is red and bottom half blue as stored, with the
// Exif orientation `orientation`.
std::string OrientedJpeg(std::uint16_t orientation) {
  std::vector<std::uint8_t> jpeg = testing_support::EncodeJpeg(
      160, 120, {}, [](int, int y, std::uint8_t* rgb) {
        rgb[0] = y < 60 ? 220 : 20;
        rgb[1] = 20;
        rgb[2] = y < 60 ? 20 : 220;
      });
  const std::string exif = testing_support::ExifSegment(
      testing_support::TiffBuilder(true)
          .Short(testing_support::TiffBuilder::kIfd0, 0x0112, orientation)
          .Build());
  return std::string(jpeg.begin(), jpeg.begin() + 2) + exif +
         std::string(jpeg.begin() + 2, jpeg.end());
}

// A square frame, 100 pixels at 36 dpi, the photo stretched over it: where
// each colour lands shows how the photo was turned.
TEST_F(RenderCommandTest, PhotosAreDrawnUprightAsTheirExifOrientationSays) {
  dir_.Write("sq.usd",
             "[HEADER]\r\nHdRevision=2.00\r\nHdPhysicalPaperSize=4x6\r\nHdDirection=Vertical\r\n"
             "HdMargines=0,0,0,0\r\n[PAGE]\r\nDrawPicture(\"\",1,0,0,999,999,0,2,0)\r\n");
  const std::string layout = (dir_.host() / "sq.usd").string();
  enum Side { kTop, kRight, kBottom, kLeft };
  // Where the stored top half (red) is seen.
  const struct {
    std::uint16_t orientation;
    Side red;
  } cases[] = {{1, kTop}, {3, kBottom}, {6, kRight}, {8, kLeft}, {2, kTop}, {4, kBottom},
               {5, kLeft}, {7, kRight}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.orientation);
    dir_.Write("o.jpg", OrientedJpeg(c.orientation));
    auto result = RunCli({"render", layout, Out("o.jpg"), "-o", Out("o.png"), "--dpi", "36"});
    ASSERT_EQ(result.status, 0) << result.err;
    QImage image(QString::fromStdString(Out("o.png")));
    ASSERT_FALSE(image.isNull());
    const QRgb top = image.pixel(50, 10), bottom = image.pixel(50, 90);
    const QRgb left = image.pixel(10, 50), right = image.pixel(90, 50);
    const QRgb red_at = c.red == kTop ? top : c.red == kBottom ? bottom : c.red == kLeft ? left : right;
    const QRgb blue_at = c.red == kTop ? bottom : c.red == kBottom ? top : c.red == kLeft ? right : left;
    EXPECT_TRUE(Near(red_at, 220, 20, 20));
    EXPECT_TRUE(Near(blue_at, 20, 20, 220));
  }
}

// A camera's portrait shot, stored lying with orientation 6, in a portrait
// slot that turns photos to suit it: seen upright it already suits the slot.
TEST_F(RenderCommandTest, TurnedPhotoSuitsAnAutomaticSlotAsItIsSeen) {
  dir_.Write("p.usd",
             "[HEADER]\r\nHdRevision=2.00\r\nHdPhysicalPaperSize=4x6\r\nHdDirection=Vertical\r\n"
             "HdMargines=0,0,0,0\r\n[PAGE]\r\nDrawPicture(\"\",1,0,0,999,1399,4,2,0)\r\n");
  dir_.Write("o.jpg", OrientedJpeg(6));
  auto result = RunCli({"render", (dir_.host() / "p.usd").string(), Out("o.jpg"), "-o",
                        Out("o.png"), "--dpi", "36"});
  ASSERT_EQ(result.status, 0) << result.err;
  QImage image(QString::fromStdString(Out("o.png")));
  EXPECT_TRUE(Near(image.pixel(90, 70), 220, 20, 20));
  EXPECT_TRUE(Near(image.pixel(10, 70), 20, 20, 220));
}

// Mirroring shows across the stored rows: a photo with a red left half
// and blue right half, stored with orientation 2, is seen blue on the left.
TEST_F(RenderCommandTest, MirroredPhotoIsFlipped) {
  dir_.Write("sq.usd",
             "[HEADER]\r\nHdRevision=2.00\r\nHdPhysicalPaperSize=4x6\r\nHdDirection=Vertical\r\n"
             "HdMargines=0,0,0,0\r\n[PAGE]\r\nDrawPicture(\"\",1,0,0,999,999,0,2,0)\r\n");
  std::vector<std::uint8_t> jpeg = testing_support::EncodeJpeg(
      160, 120, {}, [](int x, int, std::uint8_t* rgb) {
        rgb[0] = x < 80 ? 220 : 20;
        rgb[1] = 20;
        rgb[2] = x < 80 ? 20 : 220;
      });
  const std::string exif = testing_support::ExifSegment(
      testing_support::TiffBuilder(false).Short(testing_support::TiffBuilder::kIfd0, 0x0112, 2).Build());
  dir_.Write("m.jpg", std::string(jpeg.begin(), jpeg.begin() + 2) + exif +
                          std::string(jpeg.begin() + 2, jpeg.end()));
  auto result = RunCli({"render", (dir_.host() / "sq.usd").string(), Out("m.jpg"), "-o",
                        Out("m.png"), "--dpi", "36"});
  ASSERT_EQ(result.status, 0) << result.err;
  QImage image(QString::fromStdString(Out("m.png")));
  EXPECT_TRUE(Near(image.pixel(10, 50), 20, 20, 220));
  EXPECT_TRUE(Near(image.pixel(90, 50), 220, 20, 20));
}

// The postcard is Horizontal: 100 x 148 mm paper seen lying, so its preview
// is wider than high and its text reads from left to right; the print keeps
// the paper as the printer takes it.
TEST_F(RenderCommandTest, HorizontalLayoutIsPreviewedTurnedAndPrintedAsThePrinterTakesIt) {
  auto preview = RunCli({"render", kSamples + "POSTCARD.usd", "-o", Out("v.png"), "--dpi", "50"});
  ASSERT_EQ(preview.status, 0) << preview.err;
  QImage image(QString::fromStdString(Out("v.png")));
  EXPECT_EQ(image.width(), 291);
  EXPECT_EQ(image.height(), 196);
  // The stamp (a red border) lies at the lower right, the photo frame's
  // empty slot leaves the upper left white.
  EXPECT_TRUE(Near(image.pixel(234, 133), 200, 40, 40, 60));
  auto print = RunCli({"render", "--print", kSamples + "POSTCARD.usd", "-o", Out("p.png"),
                       "--dpi", "50"});
  ASSERT_EQ(print.status, 0) << print.err;
  QImage page(QString::fromStdString(Out("p-1.png")));
  EXPECT_LT(page.width(), page.height());
}

TEST_F(RenderCommandTest, PhotosBeyondTheSlotsAreCounted) {
  const std::string red = Photo("red.jpg", 64, 48, 220, 20, 20);
  auto result = RunCli({"render", kSamples + "POSTCARD.usd", red, red, red, "-o", Out("c.png"),
                        "--dpi", "20"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.err.find("2 of 3 photos not used: the layout has 1 photo slot"),
            std::string::npos)
      << result.err;
}

// The tool itself, as a process: `command` run by the shell with a time
// limit; its status and everything it printed.
struct ProcessResult {
  int status = -1;
  std::string output;
};
ProcessResult RunShell(const std::string& command) {
  ProcessResult result;
  std::FILE* pipe = popen(("timeout 60 " + command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    result.output.append(buffer, n);
  }
  const int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

const std::string kTool = LAYOUTDESK_CLI_PATH;

// Only render loads Qt, in its helper program; every other command starts
// like a plain program.
TEST(RenderProcess, OnlyTheDrawingHelperLoadsQt) {
  TempDir dir;
  for (const std::string& args : {std::string("--help"), std::string("exif ") + kSamples +
                                                             "ALBUM/CORNER.JPG"}) {
    const ProcessResult other = RunShell("env LD_DEBUG=libs " + kTool + " " + args);
    EXPECT_EQ(other.status, 0) << other.output;
    EXPECT_EQ(other.output.find("libQt6"), std::string::npos) << args;
  }
  const std::string out = (dir.host() / "p.png").string();
  const ProcessResult render =
      RunShell("env LD_DEBUG=libs " + kTool + " render " + kSamples + "POSTCARD.usd -o " + out);
  EXPECT_EQ(render.status, 0) << render.output;
  EXPECT_NE(render.output.find("libQt6Gui"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(out));
}

// Before: opening a FIFO for reading waited for a writer, for ever.
TEST(RenderProcess, FifoAsPhotoOrFixedPictureIsRefusedWithoutWaiting) {
  TempDir dir;
  ASSERT_EQ(mkfifo((dir.host() / "f.jpg").c_str(), 0600), 0);
  std::filesystem::create_directory(dir.host() / "L");
  ASSERT_EQ(mkfifo((dir.host() / "L" / "F.JPG").c_str(), 0600), 0);
  dir.Write("L.usd",
            "[HEADER]\r\nHdRevision=2.00\r\nHdPhysicalPaperSize=4x6\r\nHdDirection=Vertical\r\n"
            "HdMargines=0,0,0,0\r\n[PAGE]\r\nDrawPicture(\".\\L\\F.JPG\",0,0,0,100,100,0,0,0)\r\n");
  const std::string out = (dir.host() / "o.png").string();
  const ProcessResult photo = RunShell(kTool + " render " + kSamples + "POSTCARD.usd " +
                                       (dir.host() / "f.jpg").string() + " -o " + out);
  EXPECT_EQ(photo.status, 1) << photo.output;
  const ProcessResult picture = RunShell(kTool + " render " + (dir.host() / "L.usd").string() +
                                         " -o " + out);
  EXPECT_EQ(picture.status, 1) << picture.output;
  EXPECT_NE(picture.output.find("F.JPG: error 6002: not a regular file"), std::string::npos)
      << picture.output;
  EXPECT_FALSE(std::filesystem::exists(out));
}

// The names of the pages of `out` ("roll" gives roll-1.png, ...) in `dir`.
int CountPages(const std::filesystem::path& dir, const std::string& stem) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(stem + "-", 0) == 0 && name.size() > 4 &&
        name.compare(name.size() - 4, 4, ".png") == 0) {
      ++count;
    }
  }
  return count;
}

// The tool started on `args` in a process group of its own, returned once
// the first file in `folder` is complete (or after a minute, the bound that
// keeps a broken build from hanging the suite: `*complete` is then false).
pid_t StartUntilAFileIsComplete(const std::vector<std::string>& args,
                                const std::filesystem::path& folder, bool* complete) {
  const int watch = inotify_init1(IN_CLOEXEC);
  inotify_add_watch(watch, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO);
  std::vector<std::string> argv_text = {kTool};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : argv_text) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t child = -1;
  if (posix_spawn(&child, kTool.c_str(), nullptr, &attributes, argv.data(), environ) != 0) {
    child = -1;
  }
  posix_spawnattr_destroy(&attributes);
  pollfd ready{watch, POLLIN, 0};
  *complete = child > 0 && poll(&ready, 1, 60000) == 1;
  close(watch);
  return child;
}

// Killed as soon as its first page file is complete, a print leaves all of
// its pages or none. Before: pages 1 to k under their final names. The
// temporaries it leaves are gone after the next render into that folder
// (before: kept for good), while one of a process that still runs stays.
TEST(RenderProcess, PrintKilledPartWayLeavesAllItsPagesOrNoneAndTheNextRenderTidiesUp) {
  TempDir dir;
  dir.Write("roll.usd", kRollLayout);
  const std::string photo = (dir.host() / "tall.jpg").string();
  ASSERT_TRUE(WriteSolidJpeg(photo, 100, 2000, 20, 200, 20));
  const std::string layout = (dir.host() / "roll.usd").string();
  std::filesystem::create_directory(dir.host() / "whole");
  std::filesystem::create_directory(dir.host() / "killed");
  const std::vector<std::string> print = {"render",     "--print", "--max-page", "100",
                                          "--min-page", "50",      "--dpi",      "72",
                                          layout,       photo,     "-o"};
  std::vector<std::string> args = print;
  args.push_back((dir.host() / "whole" / "roll.png").string());
  auto whole = RunCli(args);
  ASSERT_EQ(whole.status, 0) << whole.err;
  const int pages = CountPages(dir.host() / "whole", "roll");
  ASSERT_GT(pages, 20);

  args.back() = (dir.host() / "killed" / "roll.png").string();
  bool complete = false;
  const pid_t child = StartUntilAFileIsComplete(args, dir.host() / "killed", &complete);
  ASSERT_GT(child, 0);
  kill(-child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(complete);
  const int left = CountPages(dir.host() / "killed", "roll");
  EXPECT_TRUE(left == 0 || left == pages) << left << " of " << pages << " pages";

  // A temporary's name, but of a process that still runs (this one).
  const std::string live = ".layoutdesk-part-" + std::to_string(getpid()) + "-0";
  std::ofstream((dir.host() / "killed" / live).string()) << "in use";
  std::string again = kTool;
  for (const std::string& arg : args) again += " " + arg;
  ASSERT_EQ(RunShell(again).status, 0);
  std::vector<std::string> hidden;
  for (const auto& entry : std::filesystem::directory_iterator(dir.host() / "killed")) {
    if (entry.path().filename().string()[0] == '.') hidden.push_back(entry.path().filename());
  }
  EXPECT_EQ(hidden, std::vector<std::string>{live});
  EXPECT_EQ(CountPages(dir.host() / "killed", "roll"), pages);
}

// The tool alone killed part-way (kill PID, not its process group): its
// drawing helper ends with it. Before: the helper went on and put every page
// in place after the command had failed. The helper is stopped first, so
// that it cannot finish before the tool is gone.
TEST(RenderProcess, HelperEndsWithAKilledTool) {
  TempDir dir;
  dir.Write("roll.usd", kRollLayout);
  const std::string photo = (dir.host() / "tall.jpg").string();
  ASSERT_TRUE(WriteSolidJpeg(photo, 100, 20000, 20, 200, 20));
  bool complete = false;
  const pid_t tool = StartUntilAFileIsComplete(
      {"render", "--print", "--max-page", "100", "--min-page", "50", "--dpi", "72",
       (dir.host() / "roll.usd").string(), photo, "-o", (dir.host() / "roll.png").string()},
      dir.host(), &complete);
  ASSERT_GT(tool, 0);
  std::ifstream children("/proc/" + std::to_string(tool) + "/task/" + std::to_string(tool) +
                         "/children");
  pid_t helper = 0;
  children >> helper;
  if (helper > 0) kill(helper, SIGSTOP);
  const int helper_end = helper > 0 ? static_cast<int>(syscall(SYS_pidfd_open, helper, 0)) : -1;
  kill(tool, SIGTERM);
  int status = 0;
  waitpid(tool, &status, 0);
  ASSERT_TRUE(complete);
  ASSERT_GE(helper_end, 0);
  pollfd ended{helper_end, POLLIN, 0};
  const int events = poll(&ended, 1, 30000);
  if (events != 1) kill(helper, SIGKILL);
  close(helper_end);
  EXPECT_EQ(events, 1) << "the helper outlived the tool";
  EXPECT_EQ(CountPages(dir.host(), "roll"), 0);
}

// A drawing helper that cannot be found, or that a signal ends (the
// out-of-memory killer's, say), is an error the tool reports in words.
// Before: the bare errno text, and exit 137 without a word. A copy of the
// tool has no helper beside it, then a stand-in that kills itself.
TEST(RenderProcess, MissingOrKilledHelperIsReported) {
  TempDir dir;
  std::filesystem::copy_file(kTool, dir.host() / "layoutdesk-cli");
  const std::string render = (dir.host() / "layoutdesk-cli").string() + " render " + kSamples +
                             "POSTCARD.usd -o " + (dir.host() / "o.png").string();
  const ProcessResult missing = RunShell(render);
  EXPECT_EQ(missing.status, 1) << missing.output;
  EXPECT_NE(missing.output.find("layoutdesk-render is neither beside the tool nor in "
                                "../libexec/layoutdesk/"),
            std::string::npos)
      << missing.output;
  const std::filesystem::path helper = dir.Write("layoutdesk-render", "#!/bin/sh\nkill -9 $$\n");
  std::filesystem::permissions(helper, std::filesystem::perms::owner_all);
  const ProcessResult killed = RunShell(render);
  EXPECT_EQ(killed.status, 1) << killed.output;
  EXPECT_NE(killed.output.find("layoutdesk-render was ended by signal 9"), std::string::npos)
      << killed.output;
}

// Before: Qt's fatal message was swallowed and the process aborted (134).
// A qt.conf beside the programs points Qt at no plugins at all.
TEST(RenderProcess, QtThatCannotStartIsAnErrorWithQtsMessage) {
  TempDir dir;
  const std::filesystem::path tool(kTool);
  for (const char* name : {"layoutdesk-cli", "layoutdesk-render"}) {
    std::filesystem::copy_file(tool.parent_path() / name, dir.host() / name);
  }
  dir.Write("qt.conf", "[Paths]\nPlugins=/nonexistent\n");
  const std::string out = (dir.host() / "o.png").string();
  const ProcessResult result = RunShell("env -u QT_QPA_PLATFORM_PLUGIN_PATH -u QT_PLUGIN_PATH " +
                                        (dir.host() / "layoutdesk-cli").string() + " render " +
                                        kSamples + "POSTCARD.usd -o " + out);
  EXPECT_EQ(result.status, 1) << result.output;
  EXPECT_NE(result.output.find("cannot start drawing: "), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("platform plugin"), std::string::npos) << result.output;
  EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace

#endif  // LAYOUTDESK_HAVE_QTGUI
