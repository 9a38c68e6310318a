// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "sdk/document/current_layout_folder.h"
#include "sdk/document/tsl_line_object.h"
#include "sdk/document/tsl_picture_object.h"
#include "sdk/document/tsl_string_object.h"
#include "sdk/library/tsl_error.h"

namespace tsl {
namespace {

using Rect = LocationChange::Rect;

// Feeds single drawing commands to the line, picture and string objects and checks the record that
// each parse leaves, or the format error it returns. ParseInto hands the text over with its
// length, and Corners turns a rectangle into a vector so that one comparison covers its four sides
// in the order x1, y1, x2, y2. File names resolve against the current layout folder, which is set
// outside the objects, so the fixture sets it before a test parses anything.
std::vector<std::int32_t> Corners(const Rect& r) { return {r.x1, r.y1, r.x2, r.y2}; }

// A template, because the three object classes are tested through the same Parse call; the result
// is the code that Parse returns.
template <typename Object>
std::int32_t ParseInto(Object* object, const std::string& text) {
  return object->Parse(text.data(), text.size());
}

class DrawingObjects : public testing::Test {
 protected:
  void SetUp() override { SetCurrentLayoutFolder("C:\\UDL\\Spring"); }
};

// A horizontal or vertical line becomes a rectangle as thick as its width, both edges included.
// With y 200 and width 6 the lower edge is 200 + 6 - 1 = 205, and with x 300 and width 4 the right
// edge is 303.
TEST_F(DrawingObjects, LinesAreNormalisedWidenedAndRangeChecked) {
  struct Case {
    const char* text;
    std::int32_t code;
    std::vector<std::int32_t> rect;
    std::int32_t width;
  };
  // A slanted line keeps its end points, so width 1280 leaves 0,0,10,10 as it is. An edge at
  // INT_MAX stays there instead of overflowing. Widths run from 1 to 1280, exactly eight numbers
  // are needed, and a comma may stand in place of the closing bracket.
  const Case cases[] = {
      {"DrawLine(100, 200, 900, 200, 6, 0, 0, 0)", kOk, {100, 200, 900, 205}, 6},
      {"DrawLine(300,900,300,100,4,255,0,0)", kOk, {300, 100, 303, 900}, 4},
      {"DrawLine(900,5,100,5,3,0,0,0)", kOk, {100, 5, 900, 7}, 3},
      {"DrawLine(0,0,10,10,1280,0,0,0)", kOk, {0, 0, 10, 10}, 1280},
      {"DrawLine(0,0,10,0,1,0,0,0,", kOk, {0, 0, 10, 0}, 1},
      {"DrawLine(0,2147483647,10,2147483647,5,0,0,0)", kOk, {0, INT_MAX, 10, INT_MAX}, 5},
      {"DrawLine(0,0,10,10,0,0,0,0)", kErrFormat, {}, 0},
      {"DrawLine(0,0,10,10,1281,0,0,0)", kErrFormat, {}, 0},
      {"DrawLine(1,2,3,4,5,6,7)", kErrFormat, {}, 0},
      {"DrawLine(1,2,3,4,5,6,7,8,9)", kErrFormat, {}, 0},
      {"DrawLine(1,1,9,1,1,0,0,0", kErrFormat, {}, 0},
      {"DrawLine 1,1,9,1,1,0,0,0)", kErrFormat, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TSLLineObject line;
    ASSERT_EQ(ParseInto(&line, c.text), c.code);
    // A refused command leaves no record worth comparing, so the remaining checks apply to
    // accepted lines.
    if (c.code != kOk) continue;
    EXPECT_EQ(Corners(line.record().rect), c.rect);
    EXPECT_EQ(line.record().width, c.width);
  }
  TSLLineObject red;
  // Line colours are not range checked, unlike the width: 256 is accepted and its low byte, 0, is
  // stored.
  ASSERT_EQ(ParseInto(&red, "DrawLine(300,900,300,100,4,255,1,256)"), kOk);
  EXPECT_EQ(red.record().colour[0], 255);
  EXPECT_EQ(red.record().colour[1], 1);
  EXPECT_EQ(red.record().colour[2], 0);  // kept in a byte
  EXPECT_EQ(red.type(), kObjectLine);

  TSLLineObject huge;
  // A coordinate of 129 digits is refused as a format error and not wrapped into some number.
  EXPECT_EQ(ParseInto(&huge, "DrawLine(" + std::string(129, '1') + ",0,10,0,1,0,0,0)"),
            kErrFormat);
}

TEST_F(DrawingObjects, PicturesFixedAndPhotoAutomaticHeightAndCodes) {
  TSLPictureObject fixed;
  // Photo number 0 makes the picture fixed: its file name is resolved to a full path and it gets
  // no place in the photo sequence, hence -1. The last three numbers are orientation, fit and
  // anchor, in that order.
  ASSERT_EQ(ParseInto(&fixed, "DrawPicture(\"frame.png\",0,1000,1400,0,0,1,2,8)"), kOk);
  EXPECT_TRUE(fixed.fixed());
  EXPECT_STREQ(fixed.record().path.c_str(), "C:\\UDL\\Spring\\frame.png");
  EXPECT_EQ(Corners(fixed.record().rect), (std::vector<std::int32_t>{0, 0, 1000, 1400}));
  EXPECT_EQ(fixed.record().codes.orientation, 1);
  EXPECT_EQ(fixed.record().codes.fit, 2);
  EXPECT_EQ(fixed.record().codes.anchor, 8);
  EXPECT_EQ(fixed.current_codes().anchor, 8);
  EXPECT_EQ(fixed.sequence(), -1);
  EXPECT_FALSE(fixed.effect());

  TSLPictureObject slot;
  // A number above 0 makes a photo slot. N in place of the bottom edge asks for automatic height,
  // and until that is known the bottom equals the top, here 60.
  ASSERT_EQ(ParseInto(&slot, "DrawPicture(\"\", 2, 50, 60, 500, N, 1, 0, 4)"), kOk);
  EXPECT_TRUE(slot.photo());
  EXPECT_EQ(slot.number(), 2);
  EXPECT_TRUE(slot.auto_height());
  EXPECT_EQ(slot.record().auto_height, 1);
  EXPECT_EQ(Corners(slot.record().rect), (std::vector<std::int32_t>{50, 60, 500, 60}));
  EXPECT_TRUE(slot.record().path.empty());

  TSLPictureObject named_slot;
  // The comma inside the quotes does not split the argument. A slot keeps the file name as written
  // but gets no path, since its picture comes from a photo number.
  ASSERT_EQ(ParseInto(&named_slot, "DrawPicture(\"a,b.jpg\",1,0,0,1,1,0,0,0)"), kOk);
  EXPECT_STREQ(named_slot.file_name(), "a,b.jpg");
  EXPECT_TRUE(named_slot.record().path.empty());

  // The extension is matched without regard to case, and the second text also ends in a comma in
  // place of the bracket.
  for (const char* text : {"DrawPicture(\"deco.eff\",0,0,0,1,1,0,0,0)",
                           "DrawPicture(\"deco.EFF\",0,0,0,1,1,0,0,0,"}) {
    TSLPictureObject effect;
    ASSERT_EQ(ParseInto(&effect, text), kOk) << text;
    EXPECT_TRUE(effect.effect()) << text;
  }

  TSLPictureObject long_name;
  ASSERT_EQ(ParseInto(&long_name, "DrawPicture(\"" + std::string(200, 'n') + "\",0,0,0,1,1,0,0,0)"),
            kOk);
  // A name of 200 characters is cut to 128 without failing the parse.
  EXPECT_EQ(std::string(long_name.file_name()), std::string(128, 'n'));
}

TEST_F(DrawingObjects, MalformedPicturesFail) {
  // The codes reach up to 4 for orientation, 2 for fit and 8 for anchor. 256 and -1 must fail
  // before they are narrowed to a smaller type, or 256 would pass as 0.
  const char* cases[] = {
      "DrawPicture(\"a.jpg\",0,0,0,10,N,0,0,0)",  // N on a fixed picture
      "DrawPicture(\"a.jpg\",0,0,0,10,10,0,0,9)",
      "DrawPicture(\"a.jpg\",0,0,0,10,10,5,0,0)",
      "DrawPicture(\"a.jpg\",0,0,0,10,10,0,3,0)",
      "DrawPicture(\"a.jpg\",0,0,0,10,10,256,0,0)",
      "DrawPicture(\"a.jpg\",0,0,0,10,10,-1,0,0)",
      "DrawPicture(\"a.jpg,0,0,0,10,10,0,0,0)",
      "DrawPicture(\"a.jpg\",0,0,0,10,10,0,0)",
      "DrawPicture(\"a.jpg\",0,0,0,10,10,0,0,0,0)",
      "DrawPicture(\"a.jpg\",0,0,0,10,10,0,0,0",
      "DrawPicture(\"a.jpg\")",
      "DrawPicture(0,0,0,10,10,0,0,0)",
      "",
  };
  for (const char* text : cases) {
    TSLPictureObject picture;
    EXPECT_EQ(ParseInto(&picture, text), kErrFormat) << text;
  }
}

TEST_F(DrawingObjects, StringsKeepTheirTextAsWrittenAndCheckTheirCodes) {
  TSLStringObject stamp;
  // The corners are given as 900,200 then 100,100 and come out sorted. The date pattern is stored
  // unexpanded.
  ASSERT_EQ(ParseInto(&stamp, "DrawStrings(\"\",1,\"%Y.%m.%d\",900,200,100,100,0,\"Arial\",0,"
                              "10,20,30)"),
            kOk);
  const TSLStringRecord& r = stamp.record();
  EXPECT_STREQ(r.text, "%Y.%m.%d");
  EXPECT_EQ(r.photo_number, 1);
  EXPECT_EQ(r.orientation, 0);
  EXPECT_STREQ(r.font, "Arial");
  EXPECT_EQ(Corners(r.rect), (std::vector<std::int32_t>{100, 100, 900, 200}));
  EXPECT_EQ(r.colour[2], 30);
  EXPECT_TRUE(r.path.empty());
  EXPECT_EQ(stamp.type(), kObjectString);

  TSLStringObject escaped;
  // A quote after a percent sign does not end the text, so the comma behind it is still part of
  // the text, and the percent signs stay in the record. The font name is cut from 40 characters to
  // 32.
  ASSERT_EQ(ParseInto(&escaped, "DrawStrings(\"note.txt\", 0, \"say %\"hi%\", 2\", 1, 2, 3, 4, "
                                "4, \"" + std::string(40, 'F') + "\", 1, 0, 0, 0)"),
            kOk);
  EXPECT_STREQ(escaped.record().text, "say %\"hi%\", 2");
  EXPECT_STREQ(escaped.record().path.c_str(), "C:\\UDL\\Spring\\note.txt");
  EXPECT_EQ(std::string(escaped.record().font), std::string(32, 'F'));
  EXPECT_EQ(escaped.record().writing_mode, 1);

  TSLStringObject long_text;
  ASSERT_EQ(ParseInto(&long_text, "DrawStrings(\"\",1,\"" + std::string(70, 't') +
                                      "\",0,0,1,1,0,\"A\",0,0,0,0)"),
            kOk);
  // The text field holds 64 characters; the rest of the 70 is dropped.
  EXPECT_EQ(std::string(long_text.record().text), std::string(64, 't'));

  // The codes end at 4 for orientation and 1 for writing mode, and exactly four numbers must
  // follow the font: the writing mode and three colour parts.
  const char* malformed[] = {
      "DrawStrings(\"\",1,\"t\",0,0,1,1,5,\"A\",0,0,0,0)",    // orientation 5
      "DrawStrings(\"\",1,\"t\",0,0,1,1,0,\"A\",2,0,0,0)",    // writing mode 2
      "DrawStrings(\"\",1,\"t\",0,0,1,1,0,\"A\",0,0,0,0,0)",  // a fifth number
      "DrawStrings(\"\",1,\"t\",0,0,1,1,0,\"A\",0,0,0)",      // ')' before the fourth
      "DrawStrings(\"\",1,\"t\",0,0,1,1,0,\"A,0,0,0,0)",      // font never closed
      "DrawStrings(\"\",1,\"t %\",0,0,1,1,0,\"A\",0,0,0,0)",  // %" does not close the text
      "DrawStrings(\"\",1,\"t\",0,0,1,0,\"A\",0,0,0,0)",      // four numbers before the font
      "DrawStrings(\"\" 1)",
  };
  for (const char* text : malformed) {
    TSLStringObject string;
    EXPECT_EQ(ParseInto(&string, text), kErrFormat) << text;
  }
}

}  // namespace
}  // namespace tsl
