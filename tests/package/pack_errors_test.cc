// SPDX-License-Identifier: Apache-2.0
// Each refusal of packing, at the place that raises it; no package remains.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sdk/library/tsl_error.h"
#include "sdk/package/package_tsl.h"
#include "tests/package/package_fixture.h"

namespace {

namespace fs = std::filesystem;
using package_test::LayoutText;
using package_test::Pack;
using package_test::Picture;
using package_test::Rec;
using package_test::Sys;
using testing_support::TempDir;

// Drives packing into its refusals and compares the returned code with the expected one, checking
// in most cases that out.fdp was not left behind. Layouts go through the fixture's Pack helper and
// set documents straight to PackLayoutSet, both reading files written to a temporary folder just
// before. The failing inputs are otherwise complete, so the code can be tied to a single fault. A
// few packs succeed on purpose and are opened again with PackageTSL, to show what a valid request
// stores.
TEST(PackLayouts, RefusalsLeaveNoPackage) {
  // In the photo case p.jpg does exist: what differs from Picture() is the second argument, 1
  // instead of 0. ABCDEFGHI.JPG is written too, so its 13 bytes of name are the fault and not a
  // missing file.
  struct Case {
    const char* what;
    std::string layout;
    std::int32_t code;
  } cases[] = {
      {"missing thumbnail", LayoutText({"HdThumbnail=none.jpg"}), tsl::kErrRelatedFileMissing},
      {"missing sound", LayoutText({"HdSound=none.wav"}), tsl::kErrRelatedFileMissing},
      {"missing picture", LayoutText({}, {Picture("none.jpg")}), tsl::kErrRelatedFileMissing},
      {"photo picture naming a file", LayoutText({}, {"DrawPicture(\"p.jpg\",1,0,0,100,100,0,0,0)"}),
       tsl::kErrRelatedFileMissing},
      {"picture name of 13 characters", LayoutText({}, {Picture("ABCDEFGHI.JPG")}), tsl::kErrNameTooLong},
      {"malformed layout", "[HEADER]\r\nHdRevision=2.00\r\n", tsl::kErrFormat},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write("a.usd", c.layout);
    dir.Write("p.jpg", "P");
    dir.Write("ABCDEFGHI.JPG", "P");
    EXPECT_EQ(Pack(dir, "out.fdp", {"a.usd"}), c.code) << c.what;
    EXPECT_FALSE(fs::exists(dir.host() / "out.fdp")) << c.what;
  }
}

// Many layouts are parsed on helper threads, a round at a time, while the
// ones before are collected: the pack must still fail as it would taking
// them one by one, with the fault of the first layout that has one, however
// the faults fall across the rounds.
TEST(PackLayouts, ManyLayoutsFailWithTheFaultOfTheFirstFaultyOne) {
  // Lacks the title, paper size, direction and margin lines that LayoutText writes, which makes it
  // a format error rather than a missing file.
  const std::string malformed = "[HEADER]\r\nHdRevision=2.00\r\n";
  const std::string no_picture = LayoutText({}, {Picture("none.jpg")});
  struct Fault {
    int at;
    std::string text;  // empty: the layout is missing
  };
  // Faults are listed in ascending position, and the code is that of the first one. In the first
  // case layout 150 is malformed, so kErrFormat must win over the missing layout 151 and the
  // missing picture of 170.
  const struct {
    std::vector<Fault> faults;
    std::int32_t code;
  } cases[] = {
      {{{150, malformed}, {151, ""}, {170, no_picture}}, tsl::kErrFormat},
      {{{150, no_picture}, {151, malformed}}, tsl::kErrRelatedFileMissing},
      {{{299, ""}, {300, malformed}}, tsl::kErrPackageRequest},  // the last of a round, then the next
      {{{3, malformed}, {280, ""}}, tsl::kErrFormat},
      {{{280, no_picture}, {520, ""}}, tsl::kErrRelatedFileMissing},
  };
  for (const auto& c : cases) {
    TempDir dir;
    dir.Write("p.jpg", "P");
    std::vector<std::string> layouts;
    for (int i = 0; i < 600; ++i) {
      const std::string name = "L" + std::to_string(i) + ".usd";
      layouts.push_back(name);
      std::string text = LayoutText({}, {Picture("p.jpg")});
      bool missing = false;
      // A fault replaces the good text at its position. With an empty text the file is not
      // written, though its name stays in the list handed to Pack.
      for (const Fault& fault : c.faults) {
        if (fault.at != i) continue;
        text = fault.text;
        missing = text.empty();
      }
      if (!missing) dir.Write(name, text);
    }
    EXPECT_EQ(Pack(dir, "out.fdp", layouts), c.code) << c.faults.front().at;
    EXPECT_FALSE(fs::exists(dir.host() / "out.fdp"));
  }
}

TEST(PackLayouts, BadRequestsAndAnExistingOutput) {
  TempDir dir;
  dir.Write("a.usd", LayoutText({}, {Picture("p.jpg"), "DrawLine(0,0,10,0,1,0,0,0)"}));
  dir.Write("p.jpg", "P");
  tsl::TSLPath out = Rec(Sys(dir, "out.fdp"));
  // A count of zero is refused even with a usable pointer, and a null list is refused even with a
  // count of one.
  EXPECT_EQ(tsl::PackageTSL::PackLayouts(0, &out, out), tsl::kErrPackageRequest);
  EXPECT_EQ(tsl::PackageTSL::PackLayouts(1, nullptr, out), tsl::kErrPackageRequest);
  // One missing layout refuses the whole request; the good a.usd before it does not lead to a
  // smaller package.
  EXPECT_EQ(Pack(dir, "out.fdp", {"a.usd", "missing.usd"}), tsl::kErrPackageRequest);
  EXPECT_FALSE(fs::exists(dir.host() / "out.fdp"));

  // The output name is taken by a file that is no package at all. It must still be refused, with
  // its bytes unchanged.
  dir.Write("out.fdp", "keep me");
  EXPECT_EQ(Pack(dir, "out.fdp", {"a.usd"}), tsl::kErrPackageExists);
  EXPECT_EQ(dir.Read("out.fdp"), "keep me");

  // Lines contribute nothing; the picture does.
  ASSERT_EQ(Pack(dir, "ok.fdp", {"a.usd"}), 0);
  tsl::PackageTSL package;
  ASSERT_EQ(package.Open(Rec(Sys(dir, "ok.fdp"))), 0);
  tsl::PTSLCountsRecord counts{};
  ASSERT_EQ(package.GetFileCounts(0, &counts), 0);
  EXPECT_EQ(counts.pictures, 1);
}

TEST(PackLayoutSet, RefusalsOfTheSetDocument) {
  // Holds the header keys up to the count, so the cases built on it fail for what follows. The two
  // revision cases spell out their own header.
  const std::string good_head = "[HEADER]\r\nHdRevision=1.00\r\nHdClassification=01.00\r\nHdCapability=1\r\n";
  struct Case {
    const char* what;
    std::string set;
    std::int32_t code;
  } cases[] = {
      {"no revision", "[HEADER]\r\nHdCount=1\r\nHdFilename=a.usd\r\n", tsl::kErrSetKeyMissing},
      {"revision 2", "[HEADER]\r\nHdRevision=2.00\r\nHdCount=1\r\nHdFilename=a.usd\r\n", tsl::kErrSetRevision},
      {"no count", good_head + "HdFilename=a.usd\r\n", tsl::kErrSetKeyMissing},
      {"too few file names", good_head + "HdCount=2\r\nHdFilename=a.usd\r\n", tsl::kErrSetKeyMissing},
      {"missing member", good_head + "HdCount=1\r\nHdFilename=none.usd\r\n", tsl::kErrSetMemberMissing},
      {"missing camera thumbnail", good_head + "HdCount=1\r\nHdFilename=a.usd\r\nHdDSCThumbnail=none.jpg\r\n",
       tsl::kErrSetMemberMissing},
  };
  // a.usd is present in all cases, so a missing member can only be the name the set document gives
  // wrongly.
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write("set.usm", c.set);
    dir.Write("a.usd", LayoutText({}));
    EXPECT_EQ(tsl::PackageTSL::PackLayoutSet(Rec(Sys(dir, "set.usm")), Rec(Sys(dir, "out.fdp"))), c.code) << c.what;
    EXPECT_FALSE(fs::exists(dir.host() / "out.fdp")) << c.what;
  }
  // A set document that does not exist is a bad request, unlike a missing member of a set that
  // could be read.
  TempDir dir;
  EXPECT_EQ(tsl::PackageTSL::PackLayoutSet(Rec(Sys(dir, "none.usm")), Rec(Sys(dir, "out.fdp"))),
            tsl::kErrPackageRequest);
}

TEST(PackLayoutSet, MembersMayLiveInASubFolderOfTheSet) {
  TempDir dir;
  dir.Write("set.usm",
            "[HEADER]\r\nHdRevision=1.00\r\nHdClassification=01.00\r\nHdCapability=1\r\nHdCount=0\r\n");
  // A set announcing zero layouts is valid and still yields a package, so a count of 0 must not be
  // treated like a missing HdCount.
  ASSERT_EQ(tsl::PackageTSL::PackLayoutSet(Rec(Sys(dir, "set.usm")), Rec(Sys(dir, "empty.fdp"))), 0);
  // The thumbnail exists just in sub, beside the layout. Packing works only if related names are
  // resolved from the layout's folder and not from that of the set document.
  dir.Write("sub/a.usd", LayoutText({"HdThumbnail=t.jpg"}));
  dir.Write("sub/t.jpg", "T");
  dir.Write("set2.usm", "[HEADER]\r\nHdRevision=1.00\r\nHdClassification=01.00\r\nHdCapability=1\r\n"
                        "HdCount=1\r\nHdFilename=sub\\a.usd\r\n");
  ASSERT_EQ(tsl::PackageTSL::PackLayoutSet(Rec(Sys(dir, "set2.usm")), Rec(Sys(dir, "one.fdp"))), 0);
  tsl::PackageTSL package;
  ASSERT_EQ(package.Open(Rec(Sys(dir, "one.fdp"))), 0);
  tsl::PTSLEntryRecord entry{};
  ASSERT_EQ(package.GetFileInfo(0, tsl::kFileThumbnail, 0, &entry), 0);
  EXPECT_EQ(std::string(entry.name), "t.jpg");
}

}  // namespace
