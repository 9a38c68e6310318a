// SPDX-License-Identifier: Apache-2.0
#include "sdk/document/tsl_layout_detail.h"

#include <gtest/gtest.h>

#include <string>

#include "sdk/document/current_layout_folder.h"
#include "sdk/document/paper_table.h"
#include "sdk/library/tsl_error.h"
#include "tests/support/temp_dir.h"

namespace tsl {
namespace {

// Loads whole layout documents, from memory or from a file, and checks the header, the object
// list, the picture queries and the paper table behind them. Most cases start from one good layout
// text; Replaced swaps a single line in it, and Load parses the result as if it lay in a fixed
// folder. A successful load also sets the current layout folder, which relative picture names are
// resolved against. Pictures are reached in two ways, by photo number or by index in the object
// list, and the tests keep the two apart.
constexpr char kFolder[] = "C:\\UDL\\Spring";

// The tests count on the order of these lines. The object indexes are 0 for the first picture, 1
// for frame.png, 2 for photo 1, 3 for the line, 4 for deco.eff and 5 for the string. DrawCircle
// gets no index, yet it still counts as a command when the document text is queried.
const std::string kLayout =
    "[HEADER]\r\n"
    "HdRevision=2.00\r\n"
    "HdTitle=\"Spring\"\r\n"
    "HdAuthor=Ann\r\n"
    "HdCopyright=\"(c) Ann\"\r\n"
    "HdCopyFlag=Possible\r\n"
    "HdChangeFlag=Impossible\r\n"
    "HdKeyWord=\"flowers\"\r\n"
    "HdComment=Three photos ; not part of it\r\n"
    "HdPhysicalPaperSize=RA4\r\n"
    "HdRollPaperLength=7200\r\n"
    "HdDirection=Horizontal\r\n"
    "HdMargines=42,198,42,42\r\n"
    "HdThumbnail=\"thumb.jpg\"\r\n"
    "HdSound=..\\sounds\\spring.wav\r\n"
    "HdCapacity=3\r\n"
    "HdApplication=Editor 1.0\r\n"
    "[PAGE]\r\n"
    "Background=white\r\n"
    "DrawPicture(\"\",2,10,10,100,100,0,0,0)\r\n"
    "DrawPicture(\"frame.png\",0,0,0,1000,1400,0,0,0)\r\n"
    "DrawCircle(1,2,3)\r\n"
    "DrawPicture(\"\",1,50,60,500,N,4,1,3)\r\n"
    "DrawLine(100,200,900,200,6,0,0,0)\r\n"
    "DrawPicture(\"deco.eff\",2,200,200,300,300,0,0,0)\r\n"
    "DrawStrings(\"\",1,\"%Y\",100,100,900,200,0,\"Arial\",0,0,0,0)\r\n";

// Replaces the first occurrence. A text that is not found fails the test, so that a misspelt case
// cannot pass by loading the unchanged layout.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

std::int32_t Load(TSLLayoutDetail* detail, const std::string& text) {
  return detail->LoadMemory(kFolder, text.data(), text.size());
}

TEST(LayoutDetail, ReadsTheHeaderRecord) {
  TSLLayoutDetail detail;
  ASSERT_EQ(Load(&detail, kLayout), kOk);
  TSLLayoutHeader h;
  ASSERT_EQ(detail.GetInfo(&h), kOk);
  EXPECT_EQ(h.revision_major, 2);
  EXPECT_EQ(h.revision_minor, 0);
  EXPECT_STREQ(h.title, "Spring");
  EXPECT_STREQ(h.author, "Ann");
  EXPECT_STREQ(h.copyright, "(c) Ann");
  EXPECT_EQ(h.copy_flag, 1);
  EXPECT_EQ(h.change_flag, 0);
  EXPECT_STREQ(h.keyword, "\"flowers\"");
  // The semicolon starts a comment; the blank in front of it belongs to the value and is kept.
  EXPECT_STREQ(h.comment, "Three photos ");
  EXPECT_STREQ(h.paper_name, "RA4");
  // RA4 is a roll, so the table has a width for it but a length of 0. The length of the roll comes
  // from its own key, 7200.
  EXPECT_EQ(h.paper_length, 0);
  EXPECT_EQ(h.paper_width, 2976);
  EXPECT_EQ(h.roll_paper_length, 7200);
  EXPECT_EQ(h.resolution, 360.0);
  EXPECT_EQ(h.direction, 1);
  EXPECT_EQ(std::vector<std::int32_t>(h.margins, h.margins + 4),
            (std::vector<std::int32_t>{42, 198, 42, 42}));
  EXPECT_STREQ(h.thumbnail_path.c_str(), "C:\\UDL\\Spring\\thumb.jpg");
  // The two dots climb from C:\UDL\Spring to C:\UDL. The related names further down hold the same
  // entry as it was written.
  EXPECT_STREQ(h.sound_path.c_str(), "C:\\UDL\\sounds\\spring.wav");
  EXPECT_EQ(h.capacity, 3);
  EXPECT_STREQ(h.application, "Editor 1.0");
  TSLRelatedNames names;
  ASSERT_EQ(detail.GetRelatedNames(&names), kOk);
  EXPECT_STREQ(names.thumbnail, "thumb.jpg");
  EXPECT_STREQ(names.sound, "..\\sounds\\spring.wav");
  // Loading from memory sets the current folder as well, to the folder passed in.
  EXPECT_STREQ(CurrentLayoutFolder(), kFolder);
}

TEST(LayoutDetail, CountsObjectsAndNumbersPhotoPicturesBySlotThenPageOrder) {
  TSLLayoutDetail detail;
  ASSERT_EQ(Load(&detail, kLayout), kOk);
  const TSLLayoutHeader& h = detail.header();
  // The six are three photo pictures, one fixed picture, one line and one string. Photo 2 is used
  // twice, so there are two slots and repeated_slot is set; the N of object 2 sets auto_height and
  // the .eff name of object 4 sets effect.
  EXPECT_EQ(h.object_count, 6);  // DrawCircle is skipped
  EXPECT_EQ(h.photo_picture_count, 3);
  EXPECT_EQ(h.fixed_picture_count, 1);
  EXPECT_EQ(h.photo_slot_count, 2);
  EXPECT_EQ(h.line_count, 1);
  EXPECT_EQ(h.string_count, 1);
  EXPECT_EQ(h.repeated_slot, 1);
  EXPECT_EQ(h.auto_height, 1);
  EXPECT_EQ(h.effect, 1);

  // Objects: 0 photo 2, 1 fixed, 2 photo 1, 3 line, 4 photo 2, 5 string.
  auto sequence = [&](int index) {
    return static_cast<const TSLPictureObject*>(detail.ObjectAt(index))->sequence();
  };
  // Photo 1 comes first although it stands later on the page. The two pictures of photo 2 follow
  // in page order, and the fixed picture gets -1.
  EXPECT_EQ(sequence(2), 0);
  EXPECT_EQ(sequence(0), 1);
  EXPECT_EQ(sequence(4), 2);
  EXPECT_EQ(sequence(1), -1);

  int index = -1;
  // Of the two pictures of photo 2 the first on the page is found. Number 0 is not found although
  // the fixed picture carries it, because it marks the absence of a slot.
  EXPECT_TRUE(detail.FindPicture(2, &index));
  EXPECT_EQ(index, 0);
  EXPECT_FALSE(detail.FindPicture(0));
  EXPECT_FALSE(detail.FindPicture(3));

  int type = -1;
  TSLObjectRecord record;
  ASSERT_EQ(detail.GetObjectRecord(3, &type, &record), kOk);
  EXPECT_EQ(type, kObjectLine);
  // The record is a variant, and std::get throws when the type asked for is not the one held, so
  // the returned type has to be looked at first. 205 is 200 plus the width 6, less 1.
  EXPECT_EQ(std::get<TSLLineRecord>(record).rect.y2, 205);
  ASSERT_EQ(detail.GetObjectRecord(1, &type, &record), kOk);
  EXPECT_STREQ(std::get<TSLPictureRecord>(record).path.c_str(), "C:\\UDL\\Spring\\frame.png");
  EXPECT_EQ(detail.GetObjectRecord(6, &type, &record), kErrObject);
  EXPECT_EQ(detail.GetObjectRecord(-1, &type, &record), kErrObject);
}

TEST(LayoutDetail, PictureQueriesAndSettings) {
  TSLLayoutDetail detail;
  ASSERT_EQ(Load(&detail, kLayout), kOk);
  TSLPictureRect rect;
  // The argument is a photo number and the result tells the object index. The height is automatic
  // here, so the bottom is still the top, 60.
  ASSERT_EQ(detail.GetPictureRect(1, &rect), kOk);
  EXPECT_EQ(rect.index, 2);
  EXPECT_EQ(rect.rect.y2, 60);
  EXPECT_EQ(detail.GetPictureRect(7, &rect), kErrNotFound);

  std::int32_t number = 0;
  // The functions ending in At, and GetPictureFileName, take an object index instead. An object of
  // the wrong kind gives kErrObject, while an unknown photo number gives kErrNotFound.
  EXPECT_EQ(detail.GetPictureNumberAt(4, &number), kOk);
  EXPECT_EQ(number, 2);
  EXPECT_EQ(detail.GetPictureNumberAt(1, &number), kErrObject);  // fixed
  EXPECT_EQ(detail.GetPictureNumberAt(3, &number), kErrObject);  // line
  char name[256];
  EXPECT_EQ(detail.GetPictureFileName(4, name, sizeof(name)), kOk);
  EXPECT_STREQ(name, "deco.eff");
  EXPECT_EQ(detail.GetPictureFileName(5, name, sizeof(name)), kErrObject);

  std::int32_t value = -1;
  // Setting by photo number reaches the first picture of that number: object 0 gets 77 and object
  // 4, also photo 2, keeps 0.
  EXPECT_EQ(detail.SetPictureValue(2, 77), kOk);
  EXPECT_EQ(detail.GetPictureValueAt(0, &value), kOk);
  EXPECT_EQ(value, 77);
  EXPECT_EQ(detail.GetPictureValueAt(4, &value), kOk);
  EXPECT_EQ(value, 0);
  // By index a fixed picture can be given a value too; by photo number 0 it cannot.
  EXPECT_EQ(detail.SetPictureValueAt(1, 5), kOk);
  EXPECT_EQ(detail.SetPictureValueAt(3, 5), kErrObject);
  EXPECT_EQ(detail.SetPictureValue(0, 5), kErrNotFound);

  LocationChange::Codes codes;
  codes.orientation = 3;
  // The first argument picks how far the change goes. With 2 it reaches both pictures of photo 2,
  // so object 4 changes as well.
  EXPECT_EQ(detail.SetPictureOptions(2, 2, codes), kOk);
  LocationChange::Codes read;
  EXPECT_EQ(detail.GetCurrentPictureOptions(2, &read), kOk);
  EXPECT_EQ(read.orientation, 3);
  EXPECT_EQ(static_cast<const TSLPictureObject*>(detail.ObjectAt(4))->current_codes().orientation,
            3);
  // The codes from the file are kept apart from the current ones and still read 0 after the
  // change.
  EXPECT_EQ(detail.GetPictureOptions(2, &read), kOk);
  EXPECT_EQ(read.orientation, 0);  // as written
  EXPECT_EQ(detail.GetPictureOptions(1, &read), kOk);
  EXPECT_EQ(read.anchor, 3);
  codes.orientation = 2;
  // With 1 the later picture of the same photo is left alone: object 4 keeps the 3 set above.
  EXPECT_EQ(detail.SetPictureOptions(1, 2, codes), kOk);
  EXPECT_EQ(static_cast<const TSLPictureObject*>(detail.ObjectAt(4))->current_codes().orientation,
            3);
  // With 0 the fixed picture at index 1 is reached.
  EXPECT_EQ(detail.SetPictureOptions(0, 0, codes), kOk);
  EXPECT_EQ(static_cast<const TSLPictureObject*>(detail.ObjectAt(1))->current_codes().orientation,
            2);
  // A first argument of 3 is refused as an argument error, and photo 9, with a valid first
  // argument, is simply not found.
  EXPECT_EQ(detail.SetPictureOptions(3, 2, codes), kErrArgument);
  EXPECT_EQ(detail.SetPictureOptions(2, 9, codes), kErrNotFound);
}

TEST(LayoutDetail, FailedLoadsReturnTheirCodeAndLeaveTheDetailEmpty) {
  struct Case {
    const char* from;
    const char* to;
    std::int32_t code;
  };
  // An old revision has its own code; a missing one, made by renaming the key, is a format error.
  // Paper and direction names must match in case. A known command with bad numbers fails the whole
  // load, here a line of width 0, whereas an unknown command such as DrawCircle is skipped.
  const Case cases[] = {
      {"HdRevision=2.00", "HdRevision=1.00", kErrRevision},
      {"HdRevision=2.00", "HdRevisionX=2.00", kErrFormat},
      {"HdPhysicalPaperSize=RA4", "HdPhysicalPaperSize=A5", kErrFormat},
      {"HdPhysicalPaperSize=RA4", "HdPhysicalPaperSizeX=RA4", kErrFormat},
      {"HdPhysicalPaperSize=RA4", "HdPhysicalPaperSize=ra4", kErrFormat},
      {"HdDirection=Horizontal", "HdDirection=horizontal", kErrFormat},
      {"HdMargines=42,198,42,42", "HdMargines=42,x", kErrFormat},
      {"HdMargines=42,198,42,42", "HdMarginesX=0", kErrFormat},
      {"DrawLine(100,200,900,200,6,0,0,0)", "DrawLine(100,200,900,200,0,0,0,0)", kErrFormat},
      {"[PAGE]", "[PAGE", kErrFormat},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    TSLLayoutDetail detail;
    // The good load comes first so that there is something to clear. A failed load must not leave
    // the objects or the header of the earlier document behind.
    ASSERT_EQ(Load(&detail, kLayout), kOk);
    EXPECT_EQ(Load(&detail, Replaced(kLayout, c.from, c.to)), c.code);
    EXPECT_EQ(detail.ObjectCount(), 0);
    EXPECT_EQ(detail.header().revision_major, 0);
    EXPECT_EQ(detail.header().paper_name[0], '\0');
  }
}

TEST(LayoutDetail, CopyFlagIsSetOnlyByExactlyPossible) {
  // Case and quotes count, and a missing key reads as 0 without failing the load.
  const std::pair<const char*, int> cases[] = {
      {"HdCopyFlag=Possible", 1},   {"HdCopyFlag=Impossible", 0}, {"HdCopyFlag=possible", 0},
      {"HdCopyFlag=\"Possible\"", 0}, {"NoCopyFlag=Possible", 0},
  };
  for (const auto& [line, flag] : cases) {
    TSLLayoutDetail detail;
    ASSERT_EQ(Load(&detail, Replaced(kLayout, "HdCopyFlag=Possible", line)), kOk);
    EXPECT_EQ(detail.header().copy_flag, flag) << line;
  }
}

TEST(LayoutDetail, LongHeaderValuesAreCutToTheirFields) {
  // 300 characters fit on a line, which is kept up to 512 bytes, so the cuts seen here come from
  // the header fields and not from the parser.
  std::string long_text(300, 'a');
  std::string text = Replaced(kLayout, "HdTitle=\"Spring\"", "HdTitle=" + long_text);
  text = Replaced(text, "HdApplication=Editor 1.0", "HdApplication=" + long_text);
  text = Replaced(text, "HdThumbnail=\"thumb.jpg\"", "HdThumbnail=" + long_text);
  TSLLayoutDetail detail;
  ASSERT_EQ(Load(&detail, text), kOk);
  EXPECT_EQ(std::string(detail.header().title), std::string(128, 'a'));
  EXPECT_EQ(std::string(detail.header().application), std::string(256, 'a'));
  TSLRelatedNames names;
  detail.GetRelatedNames(&names);
  EXPECT_EQ(std::string(names.thumbnail), std::string(255, 'a'));
  EXPECT_TRUE(detail.header().thumbnail_path.empty());  // does not fit a path: left empty
}

TEST(LayoutDetail, LoadFileResolvesAgainstTheLayoutFolderAndReadsTheDocumentAgain) {
  testing_support::TempDir dir;
  dir.Write("UDL/spring.usd", kLayout);
  std::string path = dir.system() + "\\UDL\\spring.usd";
  TSLLayoutDetail detail;
  ASSERT_EQ(detail.LoadFile(path.c_str()), kOk);
  // The folder is taken from the path of the file, and the current layout folder follows it.
  EXPECT_EQ(detail.header().thumbnail_path.view(), dir.system() + "\\UDL\\thumb.jpg");
  EXPECT_EQ(std::string(CurrentLayoutFolder()), dir.system() + "\\UDL");

  // Room for a full line of 512 bytes and the terminating zero.
  char out[513];
  ASSERT_EQ(detail.GetDocumentValue("HEADER", "HdTitle", -1, out, sizeof(out)), kOk);
  EXPECT_STREQ(out, "\"Spring\"");
  // Without a key the index counts commands. Background=white is a key and is passed over, the two
  // pictures are 0 and 1, and DrawCircle is 2.
  ASSERT_EQ(detail.GetDocumentValue("PAGE", nullptr, 2, out, sizeof(out)), kOk);
  EXPECT_STREQ(out, "DrawCircle(1,2,3)");
  EXPECT_EQ(detail.GetDocumentValue("PAGE", "Missing", -1, out, sizeof(out)), kErrArgument);

  std::string missing = dir.system() + "\\UDL\\missing.usd";
  // The failed load empties the detail but still remembers the path, so the query below reports
  // the missing file and not the earlier document.
  EXPECT_EQ(detail.LoadFile(missing.c_str()), kErrNoLayoutFile);
  EXPECT_EQ(detail.ObjectCount(), 0);
  EXPECT_EQ(detail.path().view(), missing);
  EXPECT_EQ(detail.GetDocumentValue("HEADER", "HdTitle", -1, out, sizeof(out)), kErrNoLayoutFile);
  EXPECT_EQ(detail.LoadFile(std::string(300, 'a').c_str()), kErrArgument);

  // A detail loaded from memory has no file to read the document from, so this query fails even
  // though the load went well.
  TSLLayoutDetail from_memory;
  ASSERT_EQ(Load(&from_memory, kLayout), kOk);
  EXPECT_EQ(from_memory.GetDocumentValue("HEADER", "HdTitle", -1, out, sizeof(out)),
            kErrNoLayoutFile);
}

TEST(PaperTable, SizesIdsAndMarginTypes) {
  struct Case {
    const char* name;
    std::int32_t length;
    std::int32_t width;
  };
  const Case papers[] = {{"HAGAKI", 2097, 1417}, {"4x6", 2485, 1610},  {"4x6NP", 2160, 1440},
                         {"8x10", 3660, 2880},   {"R5IN", 0, 1800},    {"WALLET", 1218, 765},
                         {"3.5x5", 1800, 1260},  {"Panoramic", 8418, 2976}};
  for (const Case& c : papers) {
    std::int32_t length = -1;
    std::int32_t width = -1;
    ASSERT_TRUE(FindPaperSize(c.name, &length, &width)) << c.name;
    EXPECT_EQ(length, c.length) << c.name;
    EXPECT_EQ(width, c.width) << c.name;
  }
  // Starting at -1 shows that a failed lookup writes 0 to both sizes.
  std::int32_t length = -1;
  std::int32_t width = -1;
  EXPECT_FALSE(FindPaperSize("a4", &length, &width));
  EXPECT_EQ(length, 0);
  EXPECT_EQ(width, 0);
  ASSERT_EQ(PaperTable().size(), 23u);
  // An id is also the position in the table, so entries cannot be reordered without changing what
  // an id means.
  for (int id = 0; id < kPaperCount; ++id) EXPECT_EQ(PaperTable()[id].id, id);
  EXPECT_TRUE(PaperNameIs(3, "A4"));
  EXPECT_FALSE(PaperNameIs(23, "A4"));
  EXPECT_TRUE(IsValidPaperId(22));
  EXPECT_FALSE(IsValidPaperId(-1));

  // Type 0 accepts any margins. The other types compare the four values in order, so swapping 198
  // and 42 breaks the match, and 7 matches nothing because the types end at 6.
  EXPECT_TRUE(MatchesMarginType(0, 1, 2, 3, 4));
  EXPECT_TRUE(MatchesMarginType(2, 42, 198, 42, 42));
  EXPECT_FALSE(MatchesMarginType(2, 42, 42, 198, 42));
  EXPECT_TRUE(MatchesMarginType(3, -42, -72, -36, -36));
  EXPECT_TRUE(MatchesMarginType(5, 0, 0, -36, -36));
  EXPECT_TRUE(MatchesMarginType(6, -36, -36, -36, -36));
  EXPECT_FALSE(MatchesMarginType(7, 0, 0, 0, 0));
  EXPECT_TRUE(IsValidMarginType(6));
  EXPECT_FALSE(IsValidMarginType(7));
}

}  // namespace
}  // namespace tsl
