// SPDX-License-Identifier: Apache-2.0
#include "sdk/document/draw_assist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "sdk/library/tsl_error.h"
#include "sdk/package/tsl_sdk.h"
#include "tests/support/temp_dir.h"

namespace tsl {
namespace {

using testing_support::TempDir;
using Rect = LocationChange::Rect;

// A4 portrait without margins: two photo slots, a fixed picture, slots the
// caller gives no photo for (3 and -1), a line and two stamps.
const char kGrid[] =
    "[HEADER]\r\nHdRevision=2.00\r\nHdPhysicalPaperSize=A4\r\nHdDirection=Vertical\r\n"
    "HdMargines=0,0,0,0\r\n[PAGE]\r\n"
    "DrawPicture(\"frame.png\",0,0,0,1000,1400,4,0,0)\r\n"
    "DrawPicture(\"\",1,100,200,1099,1999,4,1,4)\r\n"
    "DrawPicture(\"\",2,1200,200,2199,1999,4,0,7)\r\n"
    "DrawPicture(\"\",3,100,2100,1099,2999,4,1,4)\r\n"
    "DrawPicture(\"\",-1,100,2100,1099,2999,4,1,4)\r\n"
    "DrawLine(100,3000,900,3000,6,1,2,3)\r\n"
    "DrawStrings(\"\",2,\"No.%n\",100,3100,900,3200,0,\"Sans\",1,4,5,6)\r\n"
    "DrawStrings(\"\",3,\"never\",100,3300,900,3400,0,\"Sans\",0,0,0,0)\r\n";

// Roll paper: a photo of automatic height across 1000 dots, a line at 1200.
const char kRoll[] =
    "[HEADER]\r\nHdRevision=2.00\r\nHdPhysicalPaperSize=R100\r\nHdDirection=Vertical\r\n"
    "HdMargines=0,0,0,0\r\n[PAGE]\r\n"
    "DrawPicture(\"\",1,0,0,999,N,0,0,0)\r\n"
    "DrawLine(0,1200,999,1200,1,0,0,0)\r\n";

// Roll paper with nothing of automatic height: it has no length at all.
const char kRollWithoutLength[] =
    "[HEADER]\r\nHdRevision=2.00\r\nHdPhysicalPaperSize=R100\r\nHdDirection=Vertical\r\n"
    "HdMargines=0,0,0,0\r\n[PAGE]\r\nDrawLine(0,100,999,100,1,0,0,0)\r\n";

// Height comes before width, so Photo(1200, 1600) is landscape. The path names no real file, so
// the tests rest on the sizes and the rotation in the record; rotation 1 is a quarter turn.
PhotoRecord Photo(std::int32_t height, std::int32_t width, std::uint8_t rotation = 0) {
  PhotoRecord photo;
  std::strcpy(photo.path, "C:\\no\\such\\photo.jpg");
  photo.height = height;
  photo.width = width;
  photo.rotation = rotation;
  return photo;
}

// Gives "x1,y1-x2,y2". A negative second corner therefore shows two minus signs, as in
// "-1,-1--1,-1".
std::string RectText(const Rect& r) {
  return std::to_string(r.x1) + "," + std::to_string(r.y1) + "-" + std::to_string(r.x2) + "," +
         std::to_string(r.y2);
}

// Writes every call as one line; hooks let a test fail, shift or re-enter.
class Recorder : public DrawCallbacks {
 public:
  // Holds begin and end calls as well as drawing calls in the order they arrive, so tests can
  // compare the sequence as a whole.
  std::vector<std::string> calls;
  // What each picture call received, noted before the callback changes it. This shows what the SDK
  // kept from an earlier call.
  std::vector<std::int32_t> values_seen;
  std::function<std::int32_t(const std::string&)> on_call;  // its code ends the call
  // Returns the number of rows by which everything after the band moves up. While it is unset,
  // EndBand leaves the shift as it was passed in.
  std::function<std::int32_t(const BandRecord&)> band_shift;
  // Zero means that the value is left alone, so a test that only wants to read kept values sets
  // this back to 0.
  std::int32_t value_to_set = 0;
  BandRecord last_band;

  std::int32_t PreviewPicture(const PhotoRecord& photo, void* argument,
                              const PicturePlacement& placement, std::int32_t* value) override {
    values_seen.push_back(*value);
    if (value_to_set != 0) *value = value_to_set;
    return Call("picture " + Picture(photo, placement));
  }
  std::int32_t PreviewLine(void*, const LineRecord& line) override {
    return Call("line " + RectText(line.rect) + " w" + std::to_string(line.width) + " c" +
                std::to_string(line.colour[0]) + std::to_string(line.colour[1]) +
                std::to_string(line.colour[2]));
  }
  std::int32_t PreviewString(void*, const StringRecord& string) override {
    return Call(std::string("string ") + string.text + " " + RectText(string.rect) + " " +
                string.font + " m" + std::to_string(string.writing_mode));
  }
  std::int32_t PrintPicture(const PhotoRecord& photo, void*, const PicturePlacement& placement,
                            std::int32_t* value, const PageRecord*, const BandRecord*,
                            std::uint8_t completes) override {
    values_seen.push_back(*value);
    // An empty photo marks the call that hands a kept value back. This test comes first so that
    // the value ends at 0 even while value_to_set would write another one.
    if (photo.empty != 0) {
      *value = 0;  // released
    } else if (value_to_set != 0) {
      *value = value_to_set;
    }
    return Call("print picture " + RectText(placement.rect) + (photo.empty ? " empty" : "") +
                " c" + std::to_string(completes));
  }
  std::int32_t PrintLine(void*, const LineRecord& line, const PageRecord*,
                         const BandRecord*) override {
    return Call("print line " + RectText(line.rect));
  }
  std::int32_t PrintString(void*, const StringRecord& string, const PageRecord*,
                           const BandRecord*) override {
    return Call(std::string("print string ") + string.text);
  }
  std::int32_t BeginBand(void*, const BandRecord& band) override {
    return Call("band " + Band(band));
  }
  std::int32_t EndBand(void*, const BandRecord& band, std::int32_t* shift) override {
    last_band = band;
    // The shift is written before the call is recorded and its hook runs, so it is passed back
    // even when the hook makes EndBand fail.
    if (band_shift) *shift = band_shift(band);
    return Call("end band " + Band(band));
  }
  std::int32_t BeginPage(void*, const PageRecord& page) override {
    return Call("page " + std::to_string(page.number) + " @" + std::to_string(page.offset) +
                " " + RectText(page.area));
  }
  std::int32_t EndPage(void*, const PageRecord& page, std::int32_t*) override {
    return Call("end page " + std::to_string(page.number));
  }

 private:
  static std::string Picture(const PhotoRecord& photo, const PicturePlacement& placement) {
    // Only the file name is kept, since the folder differs between runs. For a path without a
    // backslash find_last_of gives npos, and npos + 1 wraps to 0, so "frame.png" stays whole.
    std::string path = photo.path;
    path = path.substr(path.find_last_of('\\') + 1);
    return path + " " + RectText(placement.rect) + " o" +
           std::to_string(placement.codes.orientation) + " f" +
           std::to_string(placement.codes.fit) + " a" + std::to_string(placement.codes.anchor);
  }
  static std::string Band(const BandRecord& band) {
    return std::to_string(band.number) + "/" + std::to_string(band.count) + " @" +
           std::to_string(band.offset) + " " + std::to_string(band.area.y1) + "-" +
           std::to_string(band.area.y2);
  }
  std::int32_t Call(const std::string& text) {
    // The call is recorded before the hook can fail it, so a failing call is still in the list and
    // can be the last one a test looks for.
    calls.push_back(text);
    return on_call ? on_call(text) : 0;
  }
};

class DrawAssistTest : public ::testing::Test {
 protected:
  // Writes the layout over any earlier one, opens it and then connects the recorder. The ASSERTs
  // leave only this function, so a test goes on after a failure here.
  void Open(const char* text) {
    dir_.Write("layout.usd", text);
    ASSERT_EQ(sdk_.OpenLayout((dir_.system() + "\\layout.usd").c_str()), kOk);
    ASSERT_EQ(sdk_.SetCallbacks(&recorder_), kOk);
  }

  // The calls of the recorder that begin with `prefix`.
  std::vector<std::string> Calls(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& call : recorder_.calls) {
      // The match must start at position 0, so "band" does not pick up "end band" and "page" does
      // not pick up "end page".
      if (call.rfind(prefix, 0) == 0) out.push_back(call);
    }
    return out;
  }

  TempDir dir_;
  TSL_SDK sdk_;
  Recorder recorder_;
};

TEST_F(DrawAssistTest, PreviewDrawsInPageOrderWithPhotosTurnedToSuitTheirSlots) {
  Open(kGrid);
  // Photo 1 is landscape in a portrait slot (turns 90); photo 2 is stored
  // portrait but seen landscape through its own quarter turn, so its slot
  // turns it a further 90.
  PhotoRecord photos[2] = {Photo(1200, 1600), Photo(1600, 1200, 1)};
  ASSERT_EQ(sdk_.DrawAll(2, photos, nullptr), kOk);
  // The layout's orientation 4 is automatic and is settled before the callback sees it. Slot 1 is
  // 1000 by 1800 dots, so the landscape photo gets one quarter turn (o1), and photo 2 adds one to
  // its own (o2). A line of width 6 starting at row 3000 ends at 3005, as both rows count. Slots 3
  // and -1 and the stamp "never" are missing because only two photos were given.
  const std::vector<std::string> expected = {
      "picture frame.png 0,0-1000,1400 o0 f0 a0",  // fixed: automatic becomes 0
      "picture photo.jpg 100,200-1099,1999 o1 f1 a4",
      "picture photo.jpg 1200,200-2199,1999 o2 f0 a7",
      "line 100,3000-900,3005 w6 c123",
      "string No.2 100,3100-900,3200 Sans m1",
  };
  EXPECT_EQ(recorder_.calls, expected);
  EXPECT_EQ(sdk_.IsBusy(), kOk);
}

TEST_F(DrawAssistTest, PicturesAndStampsOfSlotsWithoutPhotosAreSkipped) {
  Open(kGrid);
  // With a count of 0 the photo array may be null. The stamp "No.%n" belongs to slot 2 and so
  // disappears together with its picture.
  ASSERT_EQ(sdk_.DrawAll(0, nullptr, nullptr), kOk);
  const std::vector<std::string> expected = {"picture frame.png 0,0-1000,1400 o0 f0 a0",
                                             "line 100,3000-900,3005 w6 c123"};
  EXPECT_EQ(recorder_.calls, expected);
}

TEST_F(DrawAssistTest, PictureValueSetByACallbackComesBackNextTime) {
  Open(kGrid);
  PhotoRecord photos[2] = {Photo(1200, 1600), Photo(1600, 1200)};
  recorder_.value_to_set = 7;
  ASSERT_EQ(sdk_.DrawAll(2, photos, nullptr), kOk);
  // The second run must only read, so writing is switched off and the values from the first run
  // are forgotten.
  recorder_.value_to_set = 0;
  recorder_.values_seen.clear();
  ASSERT_EQ(sdk_.DrawAll(2, photos, nullptr), kOk);
  // Three values for two photos: the fixed picture frame.png has a value of its own that is kept
  // in the same way.
  EXPECT_EQ(recorder_.values_seen, (std::vector<std::int32_t>{7, 7, 7}));
}

TEST_F(DrawAssistTest, DrawingNeedsCallbacks) {
  // The layout is opened by hand because Open would also set the callbacks, whose absence is the
  // point here.
  dir_.Write("layout.usd", kGrid);
  ASSERT_EQ(sdk_.OpenLayout((dir_.system() + "\\layout.usd").c_str()), kOk);
  PrintSettings settings;
  // Having no callbacks gives the same code as being in the middle of a drawing.
  EXPECT_EQ(sdk_.DrawAll(0, nullptr, nullptr), kErrBusy);
  EXPECT_EQ(sdk_.Print(0, nullptr, nullptr, &settings), kErrBusy);
}

// A callback that calls back into the SDK to change or draw the layout is
// refused; reading it is allowed.
TEST_F(DrawAssistTest, CallbackCannotReenterToChangeOrDraw) {
  Open(kGrid);
  std::vector<std::int32_t> codes;
  recorder_.on_call = [&](const std::string& call) {
    // Only the single line of the layout triggers the attempts, so they run once, in the middle of
    // the drawing.
    if (call.rfind("line", 0) != 0) return 0;
    PrintSettings settings;
    ChannelRecord channel;
    LocationChange::Codes options;
    TSLLayoutHeader header;
    // A braced list is evaluated from left to right, so the codes stand in the order of the calls.
    // The nine up to OpenLayout must be kErrBusy, which is also how IsBusy and IsDrawing say yes.
    // GetHeader only reads and succeeds.
    codes = {sdk_.IsBusy(),
             sdk_.IsDrawing(),
             sdk_.DrawAll(0, nullptr, nullptr),
             sdk_.Print(0, nullptr, nullptr, &settings),
             sdk_.SetCallbacks(&recorder_),
             sdk_.SetConversion(1, &channel),
             sdk_.SetPictureValue(1, 3),
             sdk_.SetPictureOptions(0, 1, &options),
             sdk_.OpenLayout((dir_.system() + "\\layout.usd").c_str()),
             sdk_.GetHeader(&header)};
    return 0;
  };
  ASSERT_EQ(sdk_.DrawAll(0, nullptr, nullptr), kOk);
  std::vector<std::int32_t> refused(9, kErrBusy);
  refused.push_back(kOk);
  EXPECT_EQ(codes, refused);
  EXPECT_EQ(sdk_.IsBusy(), kOk);
  // The setter refused during the drawing works again as soon as DrawAll has returned.
  EXPECT_EQ(sdk_.SetPictureValue(1, 3), kOk);
}

TEST_F(DrawAssistTest, OutputSizeOfRollPaperIsTheLengthItsPhotosNeed) {
  Open(kRoll);
  std::int32_t size[2] = {};
  PhotoRecord photo = Photo(2100, 1000);
  ASSERT_EQ(sdk_.GetOutputSize(size, 0, 1, &photo), kOk);
  // The first entry is the length and the second the width across the paper.
  EXPECT_EQ(size[0], 2100);  // 1000 across x 2100 / 1000
  EXPECT_EQ(size[1], 1417);
  PhotoRecord turned = Photo(2100, 1000, 1);  // a quarter turn: 1000 x 1000 / 2100
  ASSERT_EQ(sdk_.GetOutputSize(size, 0, 1, &turned), kOk);
  // The turned photo needs only about 476 rows. Rows 0 to 1200 make 1201, so the line decides.
  EXPECT_EQ(size[0], 1201);  // the line at 1200 is now the lowest
  // Without a photo the picture of automatic height adds nothing, and the line again sets the
  // length.
  ASSERT_EQ(sdk_.GetOutputSize(size, 0, 0, nullptr), kOk);
  EXPECT_EQ(size[0], 1201);

  Open(kGrid);
  ASSERT_EQ(sdk_.GetOutputSize(size, 0, 0, nullptr), kOk);
  EXPECT_EQ(size[0], 4209);
  EXPECT_EQ(size[1], 2976);
  ChannelRecord rotated;
  rotated.rotate = 1;
  rotated.mode = kModeScale;
  rotated.scale = 0.5;
  ASSERT_EQ(sdk_.SetConversion(0, &rotated), kOk);
  ASSERT_EQ(sdk_.GetOutputSize(size, 0, 0, nullptr), kOk);
  // The turn swaps the sides and the scale halves them: 2976 becomes 1488, and 4209 becomes 2104
  // with the half dot dropped.
  EXPECT_EQ(size[0], 1488);
  EXPECT_EQ(size[1], 2104);
}

TEST_F(DrawAssistTest, PreviewGivesAPictureOfAutomaticHeightItsLength) {
  Open(kRoll);
  PhotoRecord photo = Photo(2100, 1000);
  ASSERT_EQ(sdk_.DrawAll(1, &photo, nullptr), kOk);
  // The slot is 1000 dots wide, so the photo needs 1000 x 2100 / 1000 = 2100 rows. The last row
  // counts as part of the picture, which makes the bottom 2099.
  EXPECT_EQ(recorder_.calls.at(0), "picture photo.jpg 0,0-999,2099 o0 f0 a0");
}

// 2100 dots cut at most 1000, at least 300: 1000, 550, 550; bands of 300.
TEST_F(DrawAssistTest, PrintCutsTheRollIntoPagesAndBands) {
  Open(kRoll);
  PhotoRecord photo = Photo(2100, 1000);
  // In order: the band height, the longest page and the shortest page.
  PrintSettings settings{300, 1000, 300};
  ASSERT_EQ(sdk_.Print(1, &photo, nullptr, &settings), kOk);
  // After a first page of 1000 rows 1100 are left. A second full page would leave 100, less than
  // the minimum of 300, so the rest is shared as 550 and 550.
  const std::vector<std::string> pages = {
      "page 1 @0 0,0-1417,999", "page 2 @1000 0,1000-1417,1549", "page 3 @1550 0,1550-1417,2099"};
  EXPECT_EQ(Calls("page"), pages);
  // Bands are numbered afresh on each page, while the offset after @ counts from the start of the
  // roll. A page of 1000 rows takes four bands with 100 rows in the last, and one of 550 takes 300
  // and 250.
  const std::vector<std::string> bands = {
      "band 1/4 @0 0-299",        "band 2/4 @300 300-599",    "band 3/4 @600 600-899",
      "band 4/4 @900 900-999",    "band 1/2 @1000 1000-1299", "band 2/2 @1300 1300-1549",
      "band 1/2 @1550 1550-1849", "band 2/2 @1850 1850-2099"};
  EXPECT_EQ(Calls("band"), bands);
  // The photo reaches into every band and completes only in the last; the
  // line lies in the first band of page 2.
  std::vector<std::string> pictures(7, "print picture 0,0-999,2099 c0");
  pictures.push_back("print picture 0,0-999,2099 c1");
  EXPECT_EQ(Calls("print picture"), pictures);
  EXPECT_EQ(Calls("print line"), (std::vector<std::string>{"print line 0,1200-999,1200"}));
  const std::vector<std::string> order = {"page 2 @1000 0,1000-1417,1549",
                                          "band 1/2 @1000 1000-1299",
                                          "print picture 0,0-999,2099 c0",
                                          "print line 0,1200-999,1200",
                                          "end band 1/2 @1000 1000-1299"};
  // Takes the first five calls of page 2. They show the nesting: page, band, the objects in layout
  // order, then the end of the band.
  auto at = std::find(recorder_.calls.begin(), recorder_.calls.end(), order[0]);
  ASSERT_NE(at, recorder_.calls.end());
  EXPECT_EQ(std::vector<std::string>(at, at + 5), order);
}

TEST_F(DrawAssistTest, PrintWithoutPagesOrBandsDrawsOncePerObject) {
  Open(kRoll);
  PhotoRecord photo = Photo(2100, 1000);
  PrintSettings settings{0, 0, 0};
  ASSERT_EQ(sdk_.Print(1, &photo, nullptr, &settings), kOk);
  // Zeros switch off both pages and bands, so no begin or end calls arrive and the picture
  // completes in its only call.
  const std::vector<std::string> expected = {"print picture 0,0-999,2099 c1",
                                             "print line 0,1200-999,1200"};
  EXPECT_EQ(recorder_.calls, expected);
}

// A band printer shifts each band back to the top; the objects follow, and
// the caller's channel comes back unmoved after the print.
TEST_F(DrawAssistTest, BandShiftsMoveWhatFollowsAndLeaveTheChannelAsItWas) {
  Open(kRoll);
  // The number of rows in the band, with both ends counted: rows 0 to 299 give 300, which brings
  // the next band back to row 0.
  recorder_.band_shift = [](const BandRecord& band) { return band.area.y2 - band.area.y1 + 1; };
  PhotoRecord photo = Photo(2100, 1000);
  PrintSettings settings{300, 1000, 300};
  ASSERT_EQ(sdk_.Print(1, &photo, nullptr, &settings), kOk);
  // Only the rows move back to the top. The offsets after @ still tell the place on the roll.
  const std::vector<std::string> bands = {
      "band 1/4 @0 0-299",    "band 2/4 @300 0-299",  "band 3/4 @600 0-299",
      "band 4/4 @900 0-99",   "band 1/2 @1000 0-299", "band 2/2 @1300 0-249",
      "band 1/2 @1550 0-299", "band 2/2 @1850 0-249"};
  EXPECT_EQ(Calls("band"), bands);
  // The four bands of page 1 have moved everything up by 1000 rows in all, so the line from row
  // 1200 arrives at 200.
  EXPECT_EQ(Calls("print line"), (std::vector<std::string>{"print line 0,200-999,200"}));
  // Before the last band the shifts add up to 1850, so the photo's rows 0 to 2099 have become
  // -1850 to 249.
  EXPECT_EQ(Calls("print picture").back(), "print picture 0,-1850-999,249 c1");
  ChannelRecord channel;
  ASSERT_EQ(sdk_.GetConversion(0, &channel), kOk);
  EXPECT_EQ(channel.origin_y, 0);
  // So a second print is the same print.
  std::vector<std::string> first = recorder_.calls;
  recorder_.calls.clear();
  ASSERT_EQ(sdk_.Print(1, &photo, nullptr, &settings), kOk);
  EXPECT_EQ(recorder_.calls, first);
}

TEST_F(DrawAssistTest, FailingCallbackEndsThePrintClosesTheBandAndClearsBusy) {
  Open(kRoll);
  // The line is first drawn in band 1 of page 2, so page 1 is printed in full before this fails.
  // The callback's own code, 77, must come back from Print.
  recorder_.on_call = [](const std::string& call) {
    return call.rfind("print line", 0) == 0 ? 77 : 0;
  };
  PhotoRecord photo = Photo(2100, 1000);
  PrintSettings settings{300, 1000, 300};
  EXPECT_EQ(sdk_.Print(1, &photo, nullptr, &settings), 77);
  EXPECT_EQ(sdk_.IsBusy(), kOk);
  // The open band is still closed so that its begin call has a partner, with -1 for both rows. No
  // end of page follows.
  EXPECT_EQ(recorder_.calls.back(), "end band 1/2 @1000 -1--1");
  // Four bands of page 1 and the one that failed.
  EXPECT_EQ(Calls("band").size(), 5u);  // nothing after the failing band
}

// A failed print hands each kept picture value back with an empty photo; the
// call passes the band test, so it arrives only when the band holds row -1.
TEST_F(DrawAssistTest, FailedPrintReleasesPictureValuesAndStoresWhatTheCallbackLeaves) {
  Open(kRoll);
  recorder_.value_to_set = 9;
  // Band 1 has 300 rows, so a shift of 301 moves one row too far. Band 2 then covers -1 to 298
  // instead of 0 to 299 and holds the row -1 at which the release call is placed.
  recorder_.band_shift = [](const BandRecord& band) { return band.number == 1 ? 301 : 0; };
  recorder_.on_call = [](const std::string& call) {
    // Fails at the start of band 2, before its picture is drawn, so the value 9 set in band 1 is
    // still kept when the print ends.
    return call.rfind("band 2/", 0) == 0 ? 55 : 0;
  };
  PhotoRecord photo = Photo(2100, 1000);
  PrintSettings settings{300, 1000, 300};
  EXPECT_EQ(sdk_.Print(1, &photo, nullptr, &settings), 55);
  const std::vector<std::string> tail = {"band 2/4 @300 -1-298",
                                         "print picture -1,-1--1,-1 empty c1",
                                         "end band 2/4 @300 -1--1"};
  ASSERT_GE(recorder_.calls.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(recorder_.calls.end() - 3, recorder_.calls.end()), tail);
  EXPECT_EQ(recorder_.values_seen.back(), 9);  // the value kept from band 1
  recorder_.on_call = nullptr;
  recorder_.values_seen.clear();
  ASSERT_EQ(sdk_.DrawAll(1, &photo, nullptr), kOk);
  // The recorder still writes 9 here, but it notes the incoming value first. The 0 is what the
  // release call left behind.
  EXPECT_EQ(recorder_.values_seen, (std::vector<std::int32_t>{0}));  // released for good
}

TEST_F(DrawAssistTest, RollThatCannotBeCutIsRefusedBeforeAnythingIsDrawn) {
  Open(kRoll);
  PhotoRecord photo = Photo(1100, 1000);
  PrintSettings settings{100, 1000, 900};  // 1100 cannot be two pages of 900 or more
  EXPECT_EQ(sdk_.Print(1, &photo, nullptr, &settings), kErrArgument);
  // The lengths are checked before the first callback, so a refused print leaves no half-printed
  // page and no busy state.
  EXPECT_TRUE(recorder_.calls.empty());
  EXPECT_EQ(sdk_.IsBusy(), kOk);
}

// Roll paper whose objects have no automatic height has no printable length:
// cutting it would draw nothing and report success, so it is refused; printed
// whole it is drawn once.
TEST_F(DrawAssistTest, RollWithoutLengthIsRefusedForPagesAndBandsButPrintsWhole) {
  Open(kRollWithoutLength);
  // Bands alone and then pages alone, because each kind of cutting needs a length by itself.
  PrintSettings bands{100, 0, 0};
  EXPECT_EQ(sdk_.Print(0, nullptr, nullptr, &bands), kErrArgument);
  PrintSettings pages{0, 1000, 0};
  EXPECT_EQ(sdk_.Print(0, nullptr, nullptr, &pages), kErrArgument);
  EXPECT_TRUE(recorder_.calls.empty());
  // With nothing to cut the length is not needed, so the same layout now prints.
  PrintSettings whole{0, 0, 0};
  ASSERT_EQ(sdk_.Print(0, nullptr, nullptr, &whole), kOk);
  EXPECT_EQ(recorder_.calls, (std::vector<std::string>{"print line 0,100-999,100"}));
}

}  // namespace
}  // namespace tsl
