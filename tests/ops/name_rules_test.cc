// SPDX-License-Identifier: Apache-2.0
#include "ops/name_rules.h"

#include <gtest/gtest.h>

#include "tests/support/scoped_platform.h"

namespace {

using namespace ops;

struct NameCase {
  const char* name;
  int eight;
  int camera;
};

// Extra characters as the shipped text table lists them.
constexpr char kExtra[] = "_-";

TEST(NameRulesTest, BothRulesDecideEachName) {
  const NameCase cases[] = {
      {"", kNameEmpty, kNameEmpty},
      {"ABCDEFGHI", kNameLength, kNameLength},      // nine bytes
      {"ABCDEFG", kNameOk, kNameLength},            // seven bytes
      {"ABCDEF_1", kNameReserved, kNameOk},         // the camera pattern
      {"ABCDEFG1", kNameOk, kNameCharacter},        // no "_" before the suffix
      {"ABCDEF-1", kNameOk, kNameCharacter},
      {"ABCDEF_-", kNameOk, kNameCharacter},        // suffix not a letter or digit
      {"KLDO00_1", kNameReserved, kNameReserved},
      {"kldo00_1", kNameReserved, kNameReserved},
      {"AB CD", kNameCharacter, kNameLength},
      {"AB$CDE_1", kNameCharacter, kNameCharacter},  // "$" not listed
      {"a-b_c", kNameOk, kNameLength},
      // Path structure can never pass, whatever the text table lists.
      {"..", kNameCharacter, kNameLength},
      {"A\\B", kNameCharacter, kNameLength},
      {"A/B", kNameCharacter, kNameLength},
      {"C:AB", kNameCharacter, kNameLength},
      // Device names a card's file system cannot hold.
      {"CON", kNameCharacter, kNameLength},
      {"lpt1", kNameCharacter, kNameLength},
      {"COM0", kNameOk, kNameLength},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(EightCharacterRule(c.name, kExtra), c.eight) << c.name;
    EXPECT_EQ(CameraNameRule(c.name, kExtra), c.camera) << c.name;
  }
}

TEST(NameRulesTest, SeparatorsListedInTheTextTableStayRefused) {
  EXPECT_EQ(EightCharacterRule("A.B", "."), kNameOk);
  EXPECT_EQ(EightCharacterRule("..", "."), kNameCharacter);
  EXPECT_EQ(EightCharacterRule("A\\B", "\\/:"), kNameCharacter);
  EXPECT_EQ(CameraNameRule("AB\\DEF_1", "\\"), kNameCharacter);
}

TEST(NameRulesTest, DoubleByteCharacterIsNeverPermitted) {
  testing_support::ScopedCodePage shift_jis(932);
  // "\x82\xa0" is one double-byte character; its trail byte alone would
  // not be permitted either, but the lead byte is what refuses it.
  EXPECT_EQ(EightCharacterRule("AB\x82\xa0", kExtra), kNameCharacter);
  EXPECT_EQ(CameraNameRule("AB\x82\xa0" "CD_1", kExtra), kNameCharacter);
  EXPECT_EQ(EightCharacterRule("A\x82", "\x82"), kNameCharacter);  // a listed lead byte still is not
}

// A text table translated into a double-byte code page lists its extra
// characters as text: the trail byte of "\x81\x5b" is '[' but no character.
TEST(NameRulesTest, TrailByteInThePermittedTextPermitsNothing) {
  testing_support::ScopedCodePage shift_jis(932);
  constexpr char kListed[] = "_-\x81\x5b";
  EXPECT_EQ(EightCharacterRule("AB[C", kListed), kNameCharacter);
  EXPECT_EQ(CameraNameRule("AB[CDE_1", kListed), kNameCharacter);
  EXPECT_EQ(EightCharacterRule("AB_C-", kListed), kNameOk);
  EXPECT_EQ(EightCharacterRule("AB[C", "_-["), kNameOk);  // '[' listed as a character of its own
}

}  // namespace
