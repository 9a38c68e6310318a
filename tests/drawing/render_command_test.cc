// layoutdesk-cli render, end to end: a sample layout and generated photos
// drawn into PNG pictures, checked pixel by pixel where the layout puts
// things.
#if LAYOUTDESK_HAVE_QTGUI

#include <QColor>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/cli_test_support.h"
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
// written, is taken away again and must not be reported as written either.
TEST_F(RenderCommandTest, PrintFailingOnALaterPageReportsNoPageAsWritten) {
  const std::string green = Photo("green.jpg", 1000, 2000, 20, 200, 20);
  dir_.Write("roll.usd", kRollLayout);
  std::filesystem::create_directory(Out("roll-2.png"));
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
  }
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

TEST_F(RenderCommandTest, UnreadablePhotoIsAnErrorAndWritesNothing) {
  const std::string bad = (dir_.Write("bad.jpg", "not a jpeg")).string();
  const std::string out = Out("album.png");
  auto result = RunCli({"render", kSamples + "ALBUM.usd", bad, "-o", out});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("bad.jpg: error 6002"), std::string::npos) << result.err;
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_EQ(RunCli({"render", kSamples + "ALBUM.usd"}).status, 2);  // no -o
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

}  // namespace

#endif  // LAYOUTDESK_HAVE_QTGUI
