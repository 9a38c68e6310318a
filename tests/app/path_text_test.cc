// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include "app/path_text.h"
#include "platform/code_page.h"
#include "tests/support/scoped_platform.h"

namespace {

using namespace app;

// Checks the path text functions on plain strings: splitting a path into name, base, extension and
// folder, joining a path to a base folder, and cutting comments and quotes off a line of text.
// Apart from the code page test, each test walks a local table whose rows pair an input with the
// exact text expected. No test creates the files its paths name, so the expected results follow
// from the text alone.
TEST(PathTextTest, SplitsPaths) {
  struct Case {
    const char* path;
    const char* name;
    const char* base;
    const char* extension;
    const char* folder;
  };
  const Case cases[] = {
      {"C:\\UDL\\Spring.usd", "Spring.usd", "Spring", ".usd", "C:\\UDL"},
      {"C:\\Spring.usd", "Spring.usd", "Spring", ".usd", "C:"},
      {"E:\\KDUDL\\A.B\\noext", "noext", "noext", "", "E:\\KDUDL\\A.B"},
      {"E:\\KDUDL\\a.tar.fdp", "a.tar.fdp", "a.tar", ".fdp", "E:\\KDUDL"},
      {"C:/UDL/x.usm", "x.usm", "x", ".usm", "C:/UDL"},
      {"C:name.usd", "name.usd", "name", ".usd", "C:"},
      {"plain", "plain", "plain", "", ""},
      {"C:\\UDL\\", "", "", "", "C:\\UDL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(PathFileName(c.path, true), c.name);
    // Only the last dot splits the name, so "a.tar.fdp" gives the base "a.tar". The flag decides
    // whether the extension stays on.
    EXPECT_EQ(PathFileName(c.path, false), c.base);
    // A dot in a folder name starts no extension: "E:\KDUDL\A.B\noext" gives an empty one.
    EXPECT_EQ(ExtensionOf(c.path), c.extension);
    // The folder comes back without its closing separator, even at a root. "C:\Spring.usd" and
    // "C:name.usd" both give "C:", so the folder alone cannot tell them apart.
    EXPECT_EQ(PathFolder(c.path), c.folder);
  }
}

// In code page 932 the second byte of a double-byte character may be 0x5C,
// the backslash, or 0x2E... never a separator or a dot.
TEST(PathTextTest, SecondByteOfDoubleByteCharacterIsNoSeparator) {
  testing_support::ScopedCodePage code_page(platform::kCodePageShiftJis);
  const std::string hyo = "\x95\x5C";  // a character whose second byte is "\"
  std::string path = "C:\\UDL\\" + hyo + "\\" + hyo + ".usd";
  EXPECT_EQ(PathFileName(path, true), hyo + ".usd");
  EXPECT_EQ(PathFolder(path), "C:\\UDL\\" + hyo);
  // The path ends in byte 0x5C, but that byte is half of the folder's name. A search byte by byte
  // would take it for a closing separator.
  EXPECT_EQ(PathFolder("C:\\" + hyo), "C:");
  EXPECT_EQ(MakeFullPath("C:\\UDL\\" + hyo, "..\\a.usd"), "C:\\UDL\\a.usd");
  EXPECT_EQ(StripComment("\"" + hyo + "\";x"), "\"" + hyo + "\"");
  // A stray lead byte before "/" (which cannot trail) leaves it a separator,
  // as the host path mapping reads it.
  EXPECT_EQ(PathFileName("C:\\UDL\x83/a.usd", true), "a.usd");
}

TEST(PathTextTest, MakeFullPathResolvesAgainstTheBaseOnly) {
  struct Case {
    const char* base;
    const char* path;
    const char* full;
  };
  const Case cases[] = {
      {"C:\\UDL\\Set", "A.usd", "C:\\UDL\\Set\\A.usd"},
      {"C:\\UDL\\Set\\", "A.usd", "C:\\UDL\\Set\\A.usd"},
      {"C:\\UDL\\Set", ".\\sub\\..\\A.usd", "C:\\UDL\\Set\\A.usd"},
      {"C:\\UDL\\Set", "..\\..\\..\\..\\A.usd", "C:\\A.usd"},
      {"C:\\UDL\\Set", "sub/A.usd", "C:\\UDL\\Set\\sub\\A.usd"},
      {"C:\\UDL\\Set", "E:\\KDUDL\\A.usd", "E:\\KDUDL\\A.usd"},
      {"C:\\UDL\\Set", "\\Other\\A.usd", "C:\\Other\\A.usd"},
      {"C:\\UDL\\Set", "E:A.usd", "E:\\A.usd"},
      {"C:\\UDL\\Set", "sub\\", "C:\\UDL\\Set\\sub\\"},
      {"C:\\", "..", "C:\\"},
      {"C:\\UDL", "\\\\server\\share\\.\\a.usd", "\\\\server\\share\\a.usd"},
  };
  for (const Case& c : cases) {
    // Four steps up from "C:\UDL\Set" pass the root after two and stay there, giving "C:\A.usd". A
    // path starting with one backslash keeps the base's drive, and "E:A.usd" is taken from the
    // root of E:.
    EXPECT_EQ(MakeFullPath(c.base, c.path), c.full) << c.base << " + " << c.path;
  }
}

TEST(PathTextTest, StripCommentAndQuotes) {
  struct Case {
    const char* text;
    const char* stripped;
  };
  const Case comments[] = {
      {"a;b", "a"},
      {"\"a;b\"", "\"a;b\""},
      {"\"a;b\" c;d", "\"a;b\" c"},
      {"\"a%\";b\";c", "\"a%\";b\""},    // one percent: the quote does not close
      {"\"a%%\";b\";c", "\"a%%\""},      // two: it does
      {"\"unclosed;still here", "\"unclosed;still here"},
      {";all comment", ""},
      {"no comment", "no comment"},
  };
  for (const Case& c : comments) EXPECT_EQ(StripComment(c.text), c.stripped) << c.text;
  const Case quotes[] = {
      {"\"thumb.jpg\"", "thumb.jpg"}, {"\"", "\""},        {"\"\"", ""},
      {"\"open", "open"},             {"close\"", "close"}, {"none", "none"},
  };
  // A quote is taken off either end on its own, so an unpaired one goes too. A text that is just
  // one quote stays as it is.
  for (const Case& c : quotes) EXPECT_EQ(StripQuotes(c.text), c.stripped) << c.text;
}

}  // namespace
