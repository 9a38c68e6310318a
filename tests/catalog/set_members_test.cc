// SPDX-License-Identifier: Apache-2.0
#include "catalog/set_members.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/code_page.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/temp_dir.h"

namespace {

// Members are collected from the whole file, whatever section a line stands in, and kept in file
// order. The key is matched without regard to case, a trailing comment and surrounding quotes are
// dropped, and names shorter than two characters are skipped.
TEST(SetMembers, WhichLinesNameMembers) {
  // The code page decides what one character is: here 0x82 0xA0 counts as one, too short alone but
  // long enough with the "g" behind it.
  testing_support::ScopedCodePage shift_jis(platform::kCodePageShiftJis);
  testing_support::TempDir dir;
  dir.Write("S.usm",
            "[HEADER]\r\nHdTitle=x\r\n"
            "hdfilename=a.usd ; comment\r\n"
            "  HdFilename=\"b c.usd\"\r\n"
            "HdFilename=x\r\n"         // fewer than two characters
            "HdFilename=\x82\xA0\r\n"  // one double-byte character
            "HdFilename=\x82\xA0g\r\n"
            "HdFilenameX= d.usd\r\n"  // the first ten characters decide; blanks stay
            "; HdFilename=e.usd\r\n"
            "[OTHER]\rHdFilename=f.usd\n");
  std::vector<std::string> members;
  ASSERT_TRUE(catalog::ReadSetMembers(dir.system() + "\\S.usm", &members));
  // "f.usd" shows that a lone carriage return and a lone line feed both end a line.
  EXPECT_EQ(members,
            (std::vector<std::string>{"a.usd", "b c.usd", "\x82\xA0g", " d.usd", "f.usd"}));
  EXPECT_FALSE(catalog::ReadSetMembers(dir.system() + "\\none.usm", &members));
  EXPECT_FALSE(catalog::ReadSetMembers("", &members));
}

TEST(SetMembers, MemberLinesResolveOnlyInsideTheSetsFolder) {
  testing_support::TempDir temp;
  temp.Write("S.usm",
             "[HEADER]\r\nHdFilename=A.usd ; comment\r\n  hdfilename=\"B.usd\"\r\nHdFilename=C\r\n"
             "HdFilename=\r\n[OTHER]\nHdFilename= D.usd\rHdFilenameX=E.usd");
  std::vector<std::string> members;
  ASSERT_TRUE(catalog::ReadSetMembers(temp.system() + "\\S.usm", &members));
  // "C" and the empty value are too short to count. The last line has no line end and is still
  // read.
  EXPECT_EQ(members, (std::vector<std::string>{"A.usd", "B.usd", " D.usd", "E.usd"}));
  EXPECT_FALSE(catalog::ReadSetMembers(temp.system() + "\\NONE.usm", &members));
  std::string member;
  // The member's path is the set's own path with the file name replaced. A.usd is never written
  // here, so resolving does not depend on the file being there.
  EXPECT_TRUE(catalog::ResolveSetMember(temp.system() + "\\S.usm", "A.usd", &member));
  EXPECT_EQ(member, temp.system() + "\\A.usd");
  // Any step out of the set's folder is refused, down into a subfolder as well as up.
  EXPECT_FALSE(catalog::ResolveSetMember(temp.system() + "\\S.usm", "..\\A.usd", &member));
  EXPECT_FALSE(catalog::ResolveSetMember(temp.system() + "\\S.usm", "SUB\\A.usd", &member));
}

// The lists and the operations take a set for a camera set by this one
// reading: the first "HEADER" section's HdClassification, its first three
// characters exactly "00.".
TEST(SetMembers, CameraSetsByTheirClassification) {
  struct Case {
    const char* text;
    bool camera;
  };
  // "00" fails for want of the dot, and "000.1" because its first three characters are "000". In
  // the last case the first header has no classification, and the second one is not consulted.
  const Case cases[] = {
      {"[HEADER]\r\nHdClassification=00.01\r\n", true},
      {"[header]\r\nhdclassification = \"00.\"\r\n", true},
      {"[HEADER]\r\nHdClassification=00\r\n", false},
      {"[HEADER]\r\nHdClassification=01.00\r\n", false},
      {"[HEADER]\r\nHdClassification=000.1\r\n", false},
      {"[HEADER]\r\nHdTitle=x\r\n", false},
      {"[LAYOUT]\r\nHdClassification=00.01\r\n", false},
      {"[HEADER]\r\nHdTitle=x\r\n[HEADER]\r\nHdClassification=00.01\r\n", false},
  };
  testing_support::TempDir dir;
  for (const Case& c : cases) {
    // Every case overwrites the same file, so an answer remembered by path would fail here.
    dir.Write("S.usm", c.text);
    EXPECT_EQ(catalog::IsCameraSet(dir.system() + "\\S.usm"), c.camera) << c.text;
  }
  EXPECT_FALSE(catalog::IsCameraSet(dir.system() + "\\none.usm"));
}

}  // namespace
