// SPDX-License-Identifier: Apache-2.0
#include "sdk/package/tsl_sdk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "sdk/library/tsl_error.h"
#include "sdk/package/tsl_sdk_pack.h"
#include "tests/support/temp_dir.h"

namespace tsl {
namespace {

using testing_support::TempDir;

// Holds four objects, counted from 0: two pictures, a line and a string. Many tests below depend
// on these indexes, on picture 1 lying at 100,200 to 300,400 with orientation 1 and anchor 3, and
// on the margins being of type 2. A change here means checking their expected numbers again.
const char kSpring[] =
    "[HEADER]\r\n"
    "HdRevision=2.00\r\n"
    "HdTitle=\"Spring\"\r\n"
    "HdPhysicalPaperSize=A4\r\n"
    "HdDirection=Vertical\r\n"
    "HdMargines=42,198,42,42\r\n"
    "HdThumbnail=\"thumb.jpg\"\r\n"
    "HdSound=\"snd\\voice.wav\"\r\n"
    "[PAGE]\r\n"
    "DrawPicture(\"frame.png\",0,0,0,1000,1400,0,0,0)\r\n"
    "DrawPicture(\"slot.jpg\",1,100,200,300,400,1,0,3)\r\n"
    "DrawLine(100,200,900,200,6,0,0,0)\r\n"
    "DrawStrings(\"\",1,\"%Y\",100,100,900,200,1,\"Arial\",0,0,0,0)\r\n";

// Roll paper without a picture of automatic height: the roll flag stays clear
// although the paper has no length.
const char kRollWithoutAutoHeight[] =
    "[HEADER]\r\nHdRevision=2.00\r\nHdPhysicalPaperSize=RA4\r\nHdDirection=Vertical\r\n"
    "HdMargines=0,0,0,0\r\nHdRollPaperLength=7200\r\n[PAGE]\r\n"
    "DrawPicture(\"\",1,0,0,2976,4000,0,0,0)\r\n";

// The N in place of the bottom edge is what makes the height automatic; the layout above has 4000
// there.
const char kRollWithAutoHeight[] =
    "[HEADER]\r\nHdRevision=2.00\r\nHdPhysicalPaperSize=RA4\r\nHdDirection=Vertical\r\n"
    "HdMargines=0,0,0,0\r\n[PAGE]\r\nDrawPicture(\"\",1,0,0,2976,N,4,0,0)\r\n";

std::string Path(const TempDir& dir, const std::string& name) { return dir.system() + "\\" + name; }

class TslSdkTest : public ::testing::Test {
 protected:
  // Returns the path in the form the SDK takes, so a test can write a layout and open it in one
  // expression.
  std::string Write(const std::string& name, const std::string& text) {
    dir_.Write(name, text);
    return Path(dir_, name);
  }

  // The temporary string lives until the end of the full expression, so the pointer stays valid
  // throughout the OpenLayout call.
  std::int32_t OpenSpring() { return sdk_.OpenLayout(Write("spring.usd", kSpring).c_str()); }

  TempDir dir_;
  // GoogleTest builds a new fixture for each test, so each one starts with no layout, no callbacks
  // and no search.
  TSL_SDK_PACK sdk_;
};

// Every request that needs a layout, made with otherwise valid arguments.
std::vector<std::pair<const char*, std::function<std::int32_t(TSL_SDK_PACK&)>>> LayoutRequests() {
  // These are static because the lambdas outlive this function. A lambda without captures may
  // still use variables of static storage, whereas locals would be gone by the time a request
  // runs. The contents are shared between requests and are not checked by the callers.
  static TSLLayoutHeader header;
  static TSLObjectRecord object;
  static LocationChange::Rect rect;
  static LocationChange::Codes codes;
  static ChannelRecord channel;
  static std::int32_t size[2];
  static PrintSettings settings;
  static char buffer[256];
  return {
      {"GetHeader", [](TSL_SDK_PACK& s) { return s.GetHeader(&header); }},
      {"GetPictureFrame", [](TSL_SDK_PACK& s) { return s.GetPictureFrame(1, &rect); }},
      {"GetObjectInfo", [](TSL_SDK_PACK& s) { return s.GetObjectInfo(0, &object); }},
      {"GetKeyValue",
       [](TSL_SDK_PACK& s) { return s.GetKeyValue("HEADER", "HdTitle", buffer, 256, -1); }},
      {"GetPictureOptions", [](TSL_SDK_PACK& s) { return s.GetPictureOptions(1, &codes); }},
      {"GetPictureOptionsInForce",
       [](TSL_SDK_PACK& s) { return s.GetPictureOptionsInForce(1, &codes); }},
      {"SetPictureOptions", [](TSL_SDK_PACK& s) { return s.SetPictureOptions(1, 1, &codes); }},
      {"SetConversion", [](TSL_SDK_PACK& s) { return s.SetConversion(0, &channel); }},
      {"GetConversion", [](TSL_SDK_PACK& s) { return s.GetConversion(1, &channel); }},
      {"GetOutputSize", [](TSL_SDK_PACK& s) { return s.GetOutputSize(size, 0, 0, nullptr); }},
      {"DrawAll", [](TSL_SDK_PACK& s) { return s.DrawAll(0, nullptr, nullptr); }},
      {"Print", [](TSL_SDK_PACK& s) { return s.Print(0, nullptr, nullptr, &settings); }},
      {"SetPictureValue", [](TSL_SDK_PACK& s) { return s.SetPictureValue(1, 5); }},
      {"GetThumbnailName", [](TSL_SDK_PACK& s) { return s.GetThumbnailName(buffer, 256); }},
      {"GetSoundName", [](TSL_SDK_PACK& s) { return s.GetSoundName(buffer, 256); }},
      {"GetPictureFileName",
       [](TSL_SDK_PACK& s) { return s.GetPictureFileName(0, buffer, 256); }},
  };
}

TEST_F(TslSdkTest, EveryLayoutRequestIsRefusedBeforeALayoutOpens) {
  for (const auto& [name, request] : LayoutRequests()) {
    EXPECT_EQ(request(sdk_), kErrBusy) << name;
  }
  // The refusals above use kErrBusy for having no layout, while IsBusy and IsDrawing report kOk
  // because nothing is running. The two meanings must not be mixed up.
  EXPECT_EQ(sdk_.IsBusy(), kOk);
  EXPECT_EQ(sdk_.IsDrawing(), kOk);
}

// A failed open must not leave the previous layout's state answering for a
// layout that is no longer there.
TEST_F(TslSdkTest, FailedOpenLeavesNoLayoutOpen) {
  // A successful open comes first, so that the failing one has state to clear.
  ASSERT_EQ(OpenSpring(), kOk);
  TSLLayoutHeader header;
  ASSERT_EQ(sdk_.GetHeader(&header), kOk);
  EXPECT_EQ(sdk_.OpenLayout(Path(dir_, "missing.usd").c_str()), kErrNoLayoutFile);
  for (const auto& [name, request] : LayoutRequests()) {
    EXPECT_EQ(request(sdk_), kErrBusy) << name;
  }
  // Repeats the check with a file that exists and can be read but has a refused revision, so the
  // failure comes later than for a missing file.
  ASSERT_EQ(OpenSpring(), kOk);
  EXPECT_EQ(sdk_.OpenLayout(Write("old.usd", "[HEADER]\nHdRevision=1.00\n").c_str()),
            kErrRevision);
  EXPECT_EQ(sdk_.GetHeader(&header), kErrBusy);
  EXPECT_EQ(sdk_.OpenLayout(nullptr), kErrArgument);
}

TEST_F(TslSdkTest, NegativePictureNumberIsNotFoundWithOrWithoutALayout) {
  LocationChange::Rect rect;
  LocationChange::Codes codes;
  // The order matters: once the second pass has opened the layout it stays open for the checks
  // after the loop.
  for (bool open : {false, true}) {
    SCOPED_TRACE(open);
    if (open) {
      ASSERT_EQ(OpenSpring(), kOk);
    }
    // Without a layout, picture 1 is answered with kErrBusy but picture -1 with kErrNotFound, so
    // the number has to be tested before the layout.
    EXPECT_EQ(sdk_.GetPictureFrame(-1, &rect), kErrNotFound);
    EXPECT_EQ(sdk_.GetPictureOptions(-1, &codes), kErrNotFound);
    EXPECT_EQ(sdk_.GetPictureOptionsInForce(-1, &codes), kErrNotFound);
    EXPECT_EQ(sdk_.SetPictureOptions(1, -1, &codes), kErrNotFound);
    EXPECT_EQ(sdk_.SetPictureValue(-1, 0), kErrNotFound);
  }
  // The layout has an object 2, but it is a line. Pictures are looked up by their number, and
  // there is no picture 2.
  EXPECT_EQ(sdk_.GetPictureFrame(2, &rect), kErrNotFound);
  ASSERT_EQ(sdk_.GetPictureFrame(1, &rect), kOk);
  EXPECT_EQ(rect.x1, 100);
  EXPECT_EQ(rect.y2, 400);
  EXPECT_EQ(sdk_.SetPictureValue(1, 9), kOk);
  EXPECT_EQ(sdk_.SetPictureValue(3, 9), kErrNotFound);
}

TEST_F(TslSdkTest, OpenFromMemoryGivesTheSameHeaderAsTheFile) {
  const std::string path = Write("spring.usd", kSpring);
  ASSERT_EQ(sdk_.OpenLayout(path.c_str()), kOk);
  TSLLayoutHeader from_file;
  ASSERT_EQ(sdk_.GetHeader(&from_file), kOk);
  // A second object is used so that nothing from the file opened above can answer for the memory
  // copy.
  TSL_SDK_PACK other;
  // The size leaves out the terminating zero that the array has and the file does not.
  ASSERT_EQ(other.OpenLayoutFromMemory(path.c_str(), sizeof(kSpring) - 1, kSpring), kOk);
  TSLLayoutHeader from_memory;
  ASSERT_EQ(other.GetHeader(&from_memory), kOk);
  EXPECT_STREQ(from_memory.title, from_file.title);
  EXPECT_STREQ(from_memory.paper_name, "A4");
  EXPECT_EQ(from_memory.paper_length, from_file.paper_length);
  EXPECT_EQ(from_memory.object_count, 4);
  EXPECT_EQ(from_memory.object_count, from_file.object_count);
  EXPECT_EQ(from_memory.margins[1], 198);
  // The path given along with the bytes still matters: its folder is what the relative thumbnail
  // name is joined to.
  EXPECT_STREQ(from_memory.thumbnail_path.c_str(), (dir_.system() + "\\thumb.jpg").c_str());
  EXPECT_STREQ(from_memory.thumbnail_path.c_str(), from_file.thumbnail_path.c_str());
  EXPECT_STREQ(from_memory.sound_path.c_str(), from_file.sound_path.c_str());
  EXPECT_STREQ(from_memory.application, from_file.application);
}

TEST_F(TslSdkTest, OpenFromMemoryChecksItsArguments) {
  const std::string name = Path(dir_, "a.usd");
  EXPECT_EQ(sdk_.OpenLayoutFromMemory(nullptr, 3, "abc"), kErrArgument);
  EXPECT_EQ(sdk_.OpenLayoutFromMemory(name.c_str(), -1, kSpring), kErrArgument);
  EXPECT_EQ(sdk_.OpenLayoutFromMemory(name.c_str(), 5, nullptr), kErrArgument);
  // 300 characters are more than the SDK takes for a path, and such a name is refused instead of
  // being cut short.
  const std::string too_long(300, 'a');
  EXPECT_EQ(sdk_.OpenLayoutFromMemory(too_long.c_str(), 3, "abc"), kErrArgument);
  // A null buffer is acceptable as long as the size is 0. The call then gets past the argument
  // checks and fails on the empty text, hence kErrFormat and not kErrArgument.
  EXPECT_EQ(sdk_.OpenLayoutFromMemory(name.c_str(), 0, nullptr), kErrFormat);
  // Only the given bytes count: the text cut before its PAGE section has no
  // drawing objects.
  const std::string text = kSpring;
  // The buffer holds the whole text, but the size ends just before [PAGE]. Reading on to the
  // terminating zero would find the four objects.
  ASSERT_EQ(sdk_.OpenLayoutFromMemory(name.c_str(),
                                      static_cast<std::int32_t>(text.find("[PAGE]")), kSpring),
            kOk);
  TSLLayoutHeader header;
  ASSERT_EQ(sdk_.GetHeader(&header), kOk);
  EXPECT_EQ(header.object_count, 0);
}

TEST_F(TslSdkTest, PackagingHelpersGiveTheNamesAsWritten) {
  ASSERT_EQ(OpenSpring(), kOk);
  char name[256];
  ASSERT_EQ(sdk_.GetThumbnailName(name, sizeof(name)), kOk);
  // The bare name comes back here, while thumbnail_path in the header has the folder in front.
  EXPECT_STREQ(name, "thumb.jpg");
  ASSERT_EQ(sdk_.GetSoundName(name, sizeof(name)), kOk);
  // The layout text has a single backslash; it is doubled here for the C++ literal.
  EXPECT_STREQ(name, "snd\\voice.wav");
  ASSERT_EQ(sdk_.GetPictureFileName(0, name, sizeof(name)), kOk);
  EXPECT_STREQ(name, "frame.png");
  ASSERT_EQ(sdk_.GetPictureFileName(1, name, sizeof(name)), kOk);
  EXPECT_STREQ(name, "slot.jpg");
  EXPECT_EQ(sdk_.GetPictureFileName(2, name, sizeof(name)), kErrObject);  // a line
  // An index past the last object gives the same code as an object of the wrong kind.
  EXPECT_EQ(sdk_.GetPictureFileName(4, name, sizeof(name)), kErrObject);
  char small[4];
  // A buffer that is too small still yields kOk. The name is cut to three characters so that the
  // terminating zero fits, and a caller has to notice the loss itself.
  ASSERT_EQ(sdk_.GetThumbnailName(small, sizeof(small)), kOk);
  EXPECT_STREQ(small, "thu");
  EXPECT_EQ(sdk_.GetSoundName(nullptr, 10), kErrArgument);
}

TEST_F(TslSdkTest, ObjectInfoCarriesBothChannels) {
  ASSERT_EQ(OpenSpring(), kOk);
  // The two channels get different conversions, doubling on channel 1 and a turn on channel 0, so
  // values taken from the wrong channel show up.
  ChannelRecord scaled;
  scaled.mode = kModeScale;
  scaled.scale = 2.0;
  ASSERT_EQ(sdk_.SetConversion(1, &scaled), kOk);
  ChannelRecord turned;
  turned.mode = kModeIdentity;
  turned.rotate = 1;
  ASSERT_EQ(sdk_.SetConversion(0, &turned), kOk);
  // These differ from the codes written in the layout, orientation 1 and anchor 3, so the written
  // and the in-force sets can be told apart.
  const LocationChange::Codes in_force{2, 1, 0};
  ASSERT_EQ(sdk_.SetPictureOptions(1, 1, &in_force), kOk);

  TSLObjectRecord record;
  ASSERT_EQ(sdk_.GetObjectInfo(1, &record), kOk);
  // The index of the variant gives the kind of object: 0 for a picture, 1 for a line, 2 for a
  // string. It is checked before std::get, which throws on a mismatch.
  ASSERT_EQ(record.index(), 0u);
  const auto& picture = std::get<TSLPictureRecord>(record);
  EXPECT_EQ(picture.number, 1);
  // The written corner 100,200 to 300,400 is doubled: 100 x 2 = 200 and 400 x 2 = 800.
  EXPECT_EQ(picture.rect_channel1.x1, 200);
  EXPECT_EQ(picture.rect_channel1.y2, 800);
  // Rotated: u = y, v = 2976 - 42 - 42 - x.
  EXPECT_EQ(picture.rect_channel0.x1, 200);
  EXPECT_EQ(picture.rect_channel0.y1, 2892 - 300);
  EXPECT_EQ(picture.rect_channel0.y2, 2892 - 100);
  EXPECT_EQ(picture.codes.orientation, 1);  // as written
  EXPECT_EQ(picture.codes_channel1.orientation, 2);  // in force
  EXPECT_EQ(picture.codes_channel0.orientation, 1);  // in force, turned
  // The turn moves the in-force anchor 0 to 2, just as it moves orientation 2 to 1.
  EXPECT_EQ(picture.codes_channel0.anchor, 2);

  ASSERT_EQ(sdk_.GetObjectInfo(2, &record), kOk);
  ASSERT_EQ(record.index(), 1u);
  const auto& line = std::get<TSLLineRecord>(record);
  // The written width is 6, so the doubled channel has 12 and the turned one, at scale 1, keeps 6.
  EXPECT_EQ(line.width_channel1, 12);
  EXPECT_EQ(line.width_channel0, 6);
  // The line is written with y 200 at both ends. Its rectangle covers the width of 6 dots, 200 to
  // 205, and is then doubled to end at 410.
  EXPECT_EQ(line.rect_channel1.y2, 2 * 205);

  ASSERT_EQ(sdk_.GetObjectInfo(3, &record), kOk);
  ASSERT_EQ(record.index(), 2u);
  const auto& string = std::get<TSLStringRecord>(record);
  EXPECT_EQ(string.scale_channel1, 2.0);
  EXPECT_EQ(string.scale_channel0, 1.0);
  EXPECT_EQ(string.orientation_channel1, 1);
  // A string turns with its channel as well: orientation 1 becomes 0 on the turned channel 0 and
  // stays 1 on channel 1.
  EXPECT_EQ(string.orientation_channel0, 0);

  EXPECT_EQ(sdk_.GetObjectInfo(4, &record), kErrObject);
  EXPECT_EQ(sdk_.GetObjectInfo(-1, &record), kErrObject);
  EXPECT_EQ(sdk_.GetObjectInfo(0, nullptr), kErrArgument);
}

TEST_F(TslSdkTest, ConversionRecordsAreChecked) {
  ASSERT_EQ(OpenSpring(), kOk);
  // NaN compares false with any number, so a plain test for values of 0 or less would let it
  // through.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    std::int32_t selector;
    ChannelRecord record;
  };
  auto make = [](std::uint8_t mode, std::uint8_t rotate, double resolution, double scale,
                 std::int32_t length, std::int32_t width) {
    ChannelRecord r;
    r.mode = mode;
    r.rotate = rotate;
    r.device_resolution = resolution;
    r.scale = scale;
    r.device_length = length;
    r.device_width = width;
    return r;
  };
  // Each record breaks a single rule. The scale and size cases show that a mode's own values have
  // to be above zero, while the by_size record further down passes with resolution and scale 0
  // because its mode does not read them.
  const Case refused[] = {
      {"selector 2", 2, make(kModeIdentity, 0, 0, 0, 0, 0)},
      {"selector -1", -1, make(kModeIdentity, 0, 0, 0, 0, 0)},
      {"rotate 2", 0, make(kModeIdentity, 2, 0, 0, 0, 0)},
      {"resolution 0", 0, make(kModeDeviceResolution, 0, 0, 1, 1, 1)},
      {"resolution NaN", 0, make(kModeDeviceResolution, 0, nan, 1, 1, 1)},
      {"scale -1", 1, make(kModeScale, 0, 360, -1, 1, 1)},
      {"device length 0", 1, make(kModeDeviceSize, 0, 360, 1, 0, 100)},
      {"device width 0", 1, make(kModeDeviceSize, 1, 360, 1, 100, 0)},
  };
  for (const Case& c : refused) {
    // Selectors other than 0 and 1 have to be stopped at this level, because LocationChange would
    // quietly send them to channel 1.
    EXPECT_EQ(sdk_.SetConversion(c.selector, &c.record), kErrArgument) << c.name;
  }
  EXPECT_EQ(sdk_.SetConversion(0, nullptr), kErrArgument);
  ChannelRecord got;
  EXPECT_EQ(sdk_.GetConversion(2, &got), kErrArgument);
  ASSERT_EQ(sdk_.GetConversion(0, &got), kOk);
  EXPECT_EQ(got.mode, kModeIdentity);  // nothing refused reached the channel

  const ChannelRecord by_size = make(kModeDeviceSize, 0, 0, 0, 1000, 500);
  ASSERT_EQ(sdk_.SetConversion(1, &by_size), kOk);
  ASSERT_EQ(sdk_.GetConversion(1, &got), kOk);
  // On a sheet with a length the reported scale is the length ratio, while the device width stays
  // at the 500 that was asked for.
  EXPECT_DOUBLE_EQ(got.scale, 1000.0 / 4209);
  EXPECT_EQ(got.device_width, 500);
}

// Roll paper has no length; scaling by device size takes the width whether
// or not a picture of automatic height sets the roll flag.
TEST_F(TslSdkTest, DeviceSizeOnRollPaperScalesByWidth) {
  // Both passes write the same file name, and the second open replaces the layout of the first.
  // The conversion is therefore set again in each pass.
  for (const char* text : {kRollWithoutAutoHeight, kRollWithAutoHeight}) {
    ASSERT_EQ(sdk_.OpenLayout(Write("roll.usd", text).c_str()), kOk);
    ChannelRecord record;
    record.mode = kModeDeviceSize;
    // Far too large on purpose: if the length entered the scale, the 0.5 expected below, 1488 /
    // 2976, would not come out.
    record.device_length = 100000;
    record.device_width = 1488;
    ASSERT_EQ(sdk_.SetConversion(0, &record), kOk);
    ChannelRecord got;
    ASSERT_EQ(sdk_.GetConversion(0, &got), kOk);
    EXPECT_DOUBLE_EQ(got.scale, 0.5);
    TSLObjectRecord object;
    ASSERT_EQ(sdk_.GetObjectInfo(0, &object), kOk);
    const auto& picture = std::get<TSLPictureRecord>(object);
    EXPECT_EQ(picture.rect_channel0.x2, 1488);
    // Compared with the unscaled rectangle instead of a fixed number, because the automatic height
    // is worked out by the SDK. For the fixed picture it is 4000 / 2 = 2000.
    EXPECT_EQ(picture.rect_channel0.y2, picture.rect.y2 / 2);
  }
}

TEST_F(TslSdkTest, PictureOptionsAreChecked) {
  ASSERT_EQ(OpenSpring(), kOk);
  // The highest accepted value of each code; the three records below go one past it in one field
  // each.
  const LocationChange::Codes good{4, 2, 8};
  const LocationChange::Codes bad_orientation{5, 0, 0};
  const LocationChange::Codes bad_fit{0, 3, 0};
  const LocationChange::Codes bad_anchor{0, 0, 9};
  // Selectors 0, 1 and 2 are accepted for this call, one more than for SetConversion.
  EXPECT_EQ(sdk_.SetPictureOptions(3, 1, &good), kErrArgument);
  EXPECT_EQ(sdk_.SetPictureOptions(-1, 1, &good), kErrArgument);
  EXPECT_EQ(sdk_.SetPictureOptions(1, 1, nullptr), kErrArgument);
  for (const auto* codes : {&bad_orientation, &bad_fit, &bad_anchor}) {
    EXPECT_EQ(sdk_.SetPictureOptions(0, 1, codes), kErrArgument);
  }
  // The codes and the selector are valid here, so the picture number, which the layout lacks,
  // decides the result.
  EXPECT_EQ(sdk_.SetPictureOptions(1, 7, &good), kErrNotFound);
  ASSERT_EQ(sdk_.SetPictureOptions(2, 1, &good), kOk);
  LocationChange::Codes codes;
  ASSERT_EQ(sdk_.GetPictureOptionsInForce(1, &codes), kOk);
  EXPECT_EQ(codes.orientation, 4);
  EXPECT_EQ(codes.anchor, 8);
  // Setting options changes the codes in force and leaves the written ones alone, so orientation 1
  // and anchor 3 can still be read.
  ASSERT_EQ(sdk_.GetPictureOptions(1, &codes), kOk);
  EXPECT_EQ(codes.orientation, 1);
  EXPECT_EQ(codes.anchor, 3);
}

TEST_F(TslSdkTest, KeyValueReadsTheLayoutText) {
  ASSERT_EQ(OpenSpring(), kOk);
  char value[64];
  ASSERT_EQ(sdk_.GetKeyValue("HEADER", "HdTitle", value, sizeof(value), -1), kOk);
  // The raw value keeps its quotation marks, while the title in the header record comes without
  // them.
  EXPECT_STREQ(value, "\"Spring\"");
  // With a null key the last argument picks a line of the section, counted from 0, so 2 is the
  // third line of PAGE. The lookups by key pass -1 there.
  ASSERT_EQ(sdk_.GetKeyValue("PAGE", nullptr, value, sizeof(value), 2), kOk);
  EXPECT_STREQ(value, "DrawLine(100,200,900,200,6,0,0,0)");
  // A key that does not exist gives the same code as a bad pointer, so the caller cannot tell the
  // two apart by the result.
  EXPECT_EQ(sdk_.GetKeyValue("HEADER", "HdNothing", value, sizeof(value), -1), kErrArgument);
  EXPECT_EQ(sdk_.GetKeyValue("HEADER", "HdTitle", nullptr, 64, -1), kErrArgument);
  EXPECT_EQ(sdk_.GetKeyValue("HEADER", "HdTitle", value, 0, -1), kErrArgument);
  EXPECT_EQ(sdk_.GetKeyValue(nullptr, "HdTitle", value, sizeof(value), -1), kErrArgument);
}

// The drawing requests check their arguments before anything else, and
// drawing needs callbacks.
TEST_F(TslSdkTest, DrawingRequestsCheckArgumentsBeforeTheyDraw) {
  PhotoRecord photos[2];
  photos[0].height = 100;
  photos[0].width = 200;
  photos[1].empty = 1;  // an empty record's fields do not matter
  // Copies of the valid photo with one field spoilt, so the refusal can be put down to that field.
  PhotoRecord flat = photos[0];
  flat.height = 0;
  PhotoRecord turned = photos[0];
  turned.rotation = 4;
  PrintSettings settings{100, 1000, 300};
  // Refused because the first value, 400, lies above the third, 300.
  PrintSettings inverted{400, 1000, 300};
  PrintSettings negative{-1, 0, 0};
  // Here the first value lies above the third as well, but the other two are 0, and that passes
  // the argument check: Print gets as far as kErrBusy below.
  PrintSettings no_pages{500, 0, 0};
  std::int32_t size[2];
  // Argument checks come before the layout check.
  EXPECT_EQ(sdk_.DrawAll(-1, photos, nullptr), kErrArgument);
  EXPECT_EQ(sdk_.DrawAll(1, nullptr, nullptr), kErrArgument);
  EXPECT_EQ(sdk_.DrawAll(1, &flat, nullptr), kErrArgument);
  EXPECT_EQ(sdk_.Print(1, &turned, nullptr, &settings), kErrArgument);
  // The photos are valid for this call, so the settings alone cause the refusal.
  EXPECT_EQ(sdk_.Print(2, photos, nullptr, &inverted), kErrArgument);
  EXPECT_EQ(sdk_.Print(2, photos, nullptr, &negative), kErrArgument);
  EXPECT_EQ(sdk_.Print(2, photos, nullptr, nullptr), kErrArgument);
  // The second argument may be 0 or 1. The same call with 1 succeeds once a layout is open.
  EXPECT_EQ(sdk_.GetOutputSize(size, 2, 2, photos), kErrArgument);
  EXPECT_EQ(sdk_.GetOutputSize(nullptr, 0, 2, photos), kErrArgument);
  EXPECT_EQ(sdk_.SetCallbacks(nullptr), kErrArgument);

  ASSERT_EQ(OpenSpring(), kOk);
  EXPECT_EQ(sdk_.DrawAll(2, photos, nullptr), kErrBusy);  // no callbacks yet
  EXPECT_EQ(sdk_.Print(2, photos, nullptr, &settings), kErrBusy);
  EXPECT_EQ(sdk_.Print(0, nullptr, nullptr, &no_pages), kErrBusy);
  // Working out the size draws nothing, so it succeeds without callbacks.
  EXPECT_EQ(sdk_.GetOutputSize(size, 1, 2, photos), kOk);

  PlacementRequest request;
  request.height = 200;
  request.width = 400;
  request.size_policy = kAlwaysFit;
  request.frame = {0, 0, 99, 99};
  PlacementResult result;
  // Each entry pairs a name for the failure message with a function that damages one field.
  // Lambdas without captures convert to plain function pointers, which is why this struct needs no
  // std::function.
  struct {
    const char* name;
    void (*spoil)(PlacementRequest&);
  } spoilt[] = {
      {"height 0", [](PlacementRequest& r) { r.height = 0; }},
      {"width -1", [](PlacementRequest& r) { r.width = -1; }},
      {"policy 4", [](PlacementRequest& r) { r.size_policy = 4; }},
      {"inverted frame", [](PlacementRequest& r) { r.frame.x2 = -1; }},
      {"rotation 4", [](PlacementRequest& r) { r.rotation = 4; }},
      {"fit 3", [](PlacementRequest& r) { r.fit = 3; }},
      {"anchor 9", [](PlacementRequest& r) { r.anchor = 9; }},
  };
  for (const auto& s : spoilt) {
    // The damage is done to a copy, so the faults do not add up and request stays valid for the
    // last call.
    PlacementRequest bad = request;
    s.spoil(bad);
    EXPECT_EQ(sdk_.PlacePhoto(&bad, &result), kErrArgument) << s.name;
  }
  EXPECT_EQ(sdk_.PlacePhoto(&request, nullptr), kErrArgument);
  // The undamaged request goes through, which shows that the refusals above come from the spoilt
  // fields and not from the rest of the record.
  EXPECT_EQ(sdk_.PlacePhoto(&request, &result), kOk);

  // Answers each callback with 0 and draws nothing. That is enough for DrawAll to run to its end
  // and return kOk.
  struct Silent : DrawCallbacks {
    std::int32_t PreviewPicture(const PhotoRecord&, void*, const PicturePlacement&,
                                std::int32_t*) override { return 0; }
    std::int32_t PreviewLine(void*, const LineRecord&) override { return 0; }
    std::int32_t PreviewString(void*, const StringRecord&) override { return 0; }
    std::int32_t PrintPicture(const PhotoRecord&, void*, const PicturePlacement&, std::int32_t*,
                              const PageRecord*, const BandRecord*, std::uint8_t) override {
      return 0;
    }
    std::int32_t PrintLine(void*, const LineRecord&, const PageRecord*,
                           const BandRecord*) override { return 0; }
    std::int32_t PrintString(void*, const StringRecord&, const PageRecord*,
                             const BandRecord*) override { return 0; }
    std::int32_t BeginBand(void*, const BandRecord&) override { return 0; }
    std::int32_t EndBand(void*, const BandRecord&, std::int32_t*) override { return 0; }
    std::int32_t BeginPage(void*, const PageRecord&) override { return 0; }
    std::int32_t EndPage(void*, const PageRecord&, std::int32_t*) override { return 0; }
  } callbacks;
  EXPECT_EQ(sdk_.SetCallbacks(&callbacks), kOk);
  EXPECT_EQ(sdk_.DrawAll(2, photos, nullptr), kOk);
  // Drawing must leave the object idle again, or later requests would be refused.
  EXPECT_EQ(sdk_.IsBusy(), kOk);
}

class TslSdkSearchTest : public TslSdkTest {
 protected:
  // Prepares two A4 layouts that differ in title and margins: a.usd is Spring with margin type 2,
  // b.usd is Autumn with type 1. A search by margin type thus finds exactly one of them.
  void SetUp() override {
    Write("a.usd", kSpring);
    std::string other = kSpring;
    // The 8 is the length of the title with its quotation marks, and the 12 below is the length of
    // the margin text. Both must follow if kSpring changes.
    other.replace(other.find("\"Spring\""), 8, "\"Autumn\"");
    other.replace(other.find("42,198,42,42"), 12, "42,42,42,42");
    Write("b.usd", other);
  }
};

TEST_F(TslSdkSearchTest, ResultGettersWaitForASuccessfulSearch) {
  std::int32_t count = -1;
  TSLSearchResult result;
  std::int32_t paper = 0, margins = 0;
  TSLPath folder;
  std::uint8_t subfolders = 0;
  EXPECT_EQ(sdk_.GetSearchResult(0, &result), kErrBusy);
  EXPECT_EQ(sdk_.GetSearchResultCount(&count), kErrBusy);
  // A refused count request still writes 0 over the -1, so a caller who ignores the code does not
  // read a leftover count.
  EXPECT_EQ(count, 0);
  EXPECT_EQ(sdk_.GetSearchConditions(&paper, &margins, &folder, &subfolders), kErrBusy);
  // Before a search even index 0 is answered with kErrBusy. After a successful one, a bad index
  // gives kErrNotFound instead.
  EXPECT_EQ(sdk_.OpenSearchResult(0), kErrBusy);

  ASSERT_EQ(sdk_.SearchLayouts(&count, 3, 2, dir_.system().c_str(), 0), kOk);
  EXPECT_EQ(count, 1);
  ASSERT_EQ(sdk_.GetSearchResultCount(&count), kOk);
  EXPECT_EQ(count, 1);
  ASSERT_EQ(sdk_.GetSearchConditions(&paper, &margins, &folder, &subfolders), kOk);
  EXPECT_EQ(paper, 3);
  EXPECT_EQ(margins, 2);
  EXPECT_EQ(sdk_.GetSearchResult(1, &result), kErrNotFound);
  EXPECT_EQ(sdk_.OpenSearchResult(-1), kErrNotFound);
  EXPECT_EQ(sdk_.OpenSearchResult(1), kErrNotFound);
  // Opens the match as the current layout, so the header request that follows works without a call
  // to OpenLayout.
  ASSERT_EQ(sdk_.OpenSearchResult(0), kOk);
  TSLLayoutHeader header;
  ASSERT_EQ(sdk_.GetHeader(&header), kOk);
  EXPECT_STREQ(header.title, "Spring");

  ASSERT_EQ(sdk_.SearchLayouts(&count, 3, 1, dir_.system().c_str(), 0), kOk);
  // Index 0 now means b.usd: a new search replaces the matches, and an index kept from an earlier
  // search may point to another layout.
  ASSERT_EQ(sdk_.GetSearchResult(0, &result), kOk);
  EXPECT_STREQ(result.title, "Autumn");

  // A search that fails closes the getters again; the open layout stays.
  EXPECT_EQ(sdk_.SearchLayouts(&count, 3, 0, Path(dir_, "missing").c_str(), 0),
            kErrSearchFolder);
  EXPECT_EQ(sdk_.GetSearchResult(0, &result), kErrBusy);
  EXPECT_EQ(sdk_.GetSearchResultCount(&count), kErrBusy);
  EXPECT_EQ(sdk_.OpenSearchResult(0), kErrBusy);
  EXPECT_EQ(sdk_.GetHeader(&header), kOk);
}

TEST_F(TslSdkSearchTest, SearchConditionsOutOfRangeAreRefused) {
  std::int32_t count = 5;
  // Values just outside the accepted ranges, 0 to 22 for paper and 0 to 6 for margin type. Naming
  // the type of the first pair is enough for the compiler to deduce it for the bare braces.
  for (auto [paper, margins] : {std::pair{-1, 0}, {23, 0}, {0, -1}, {0, 7}}) {
    EXPECT_EQ(sdk_.SearchLayouts(&count, paper, margins, dir_.system().c_str(), 0),
              kErrArgument)
        << paper << "/" << margins;
  }
  EXPECT_EQ(sdk_.SearchLayouts(nullptr, 3, 0, dir_.system().c_str(), 0), kErrArgument);
  // Refused conditions do not count as a failed search.
  ASSERT_EQ(sdk_.SearchLayouts(&count, 22, 6, dir_.system().c_str(), 0), kOk);
  // Both upper limits are accepted, and a search without matches counts as a success with count 0.
  EXPECT_EQ(count, 0);
  EXPECT_EQ(sdk_.SearchLayouts(&count, 23, 0, dir_.system().c_str(), 0), kErrArgument);
  // The refused call just before leaves the result of the earlier search in place, so the getters
  // stay open.
  EXPECT_EQ(sdk_.GetSearchResultCount(&count), kOk);
}

}  // namespace
}  // namespace tsl
