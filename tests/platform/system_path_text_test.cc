// SPDX-License-Identifier: Apache-2.0
#include "platform/system_path_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/code_page.h"
#include "tests/support/scoped_platform.h"

namespace {

using platform::ChildPath;
using platform::EndsWithBackslash;
using platform::TrimTrailingBackslashes;

// In code page 932 "ソ" is 0x83 0x5C: a folder named so ends in the byte of
// a backslash, yet a name joined to it needs its separator, and trimming
// must not cut the character in half.
TEST(SystemPathTextTest, ATrailByte5CIsNoTrailingSeparator) {
  testing_support::ScopedCodePage sjis(platform::kCodePageShiftJis);
  const std::string so = "\x83\x5C";
  EXPECT_FALSE(EndsWithBackslash("C:\\" + so));
  EXPECT_TRUE(EndsWithBackslash("C:\\" + so + "\\"));
  EXPECT_EQ(ChildPath("C:\\" + so, "a.usd"), "C:\\" + so + "\\a.usd");
  EXPECT_EQ(ChildPath("C:\\" + so + "\\", "a.usd"), "C:\\" + so + "\\a.usd");
  std::string path = "C:\\" + so + "\\\\";
  TrimTrailingBackslashes(&path);
  EXPECT_EQ(path, "C:\\" + so);
  EXPECT_EQ(platform::FolderWithoutBackslash("C:\\" + so), "C:\\" + so);
  EXPECT_EQ(platform::FolderWithoutBackslash("C:\\" + so + "\\"), "C:\\" + so);
}

TEST(SystemPathTextTest, JoiningAndTrimmingKeepOneSeparatorAndTheRoot) {
  EXPECT_EQ(ChildPath("C:\\A", "b"), "C:\\A\\b");
  EXPECT_EQ(ChildPath("C:\\", "b"), "C:\\b");
  EXPECT_EQ(ChildPath("", "b"), "\\b");
  EXPECT_FALSE(EndsWithBackslash(""));
  std::string root = "C:\\\\";
  TrimTrailingBackslashes(&root, 3);
  EXPECT_EQ(root, "C:\\");
  TrimTrailingBackslashes(&root);
  EXPECT_EQ(root, "C:");
}

}  // namespace
