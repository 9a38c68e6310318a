// SPDX-License-Identifier: Apache-2.0
// The reader operations of PackageTSL: their state rules and their codes.
#include <gtest/gtest.h>

#include <filesystem>
#include <cstring>
#include <string>
#include <vector>

#include "sdk/library/tsl_error.h"
#include "sdk/package/package_tsl.h"
#include "tests/package/package_bytes.h"
#include "tests/package/package_fixture.h"

namespace {

namespace fs = std::filesystem;
using package_test::LayoutText;
using package_test::PackageBytes;
using package_test::Picture;
using package_test::Rec;
using package_test::Sys;
using testing_support::TempDir;

// Each line ends in CRLF, so a caller can append further header lines to the result, as the cases
// with HdDSCThumbnail do. An empty classification leaves the HdClassification line out altogether
// rather than writing it without a value.
std::string SetText(const std::string& classification, int count) {
  std::string text = "[HEADER]\r\nHdRevision=1.00\r\nHdTitle=Set\r\nHdCapability=3\r\n";
  if (!classification.empty()) text += "HdClassification=" + classification + "\r\n";
  text += "HdCount=" + std::to_string(count) + "\r\n";
  return text;
}

// Every reader operation once; each returns its code.
std::vector<std::int32_t> AllOperations(tsl::PackageTSL& package) {
  // The outputs stay uninitialised because only the returned codes are looked at.
  std::uint8_t kind;
  char name[256];
  tsl::TSLLayoutHeader header;
  tsl::PTSLSetRecord set;
  tsl::PTSLCountsRecord counts;
  tsl::PTSLEntryRecord entry;
  char buffer[4];
  // A braced list is evaluated left to right, so the calls run in the order written. Index 0, the
  // known file type and the one-byte read into a real buffer are plausible requests, which leaves
  // the closed package as the reason for a failure.
  return {package.GetKind(&kind),
          package.GetSetHeader(name, &header, &set),
          package.GetLayoutHeader(0, name, &header),
          package.GetFileCounts(0, &counts),
          package.GetFileInfo(0, tsl::kFileLayout, 0, &entry),
          package.ReadFile(0, tsl::kFileLayout, 0, buffer, 1)};
}

// An error from a reader operation closes the package, so the operation after it reports
// kErrNoPackageOpen whatever it asks for. The tests below rely on this rule when they open the
// package again after each expected failure.
TEST(PackageReaderState, NothingOpenAFailureAndAVanishedFileAllCloseThePackage) {
  TempDir dir;
  tsl::PackageTSL fresh;
  for (std::int32_t code : AllOperations(fresh)) EXPECT_EQ(code, tsl::kErrNoPackageOpen);

  dir.Write("p.fdp", PackageBytes({{0, "a.usd", LayoutText({})}}));
  tsl::PackageTSL package;
  ASSERT_EQ(package.Open(Rec(Sys(dir, "p.fdp"))), 0);
  tsl::PTSLEntryRecord entry{};
  // The layout names no thumbnail, so this fails with its own code first; only the following
  // GetKind shows that the failure also closed the package.
  EXPECT_EQ(package.GetFileInfo(0, tsl::kFileThumbnail, 0, &entry), tsl::kErrPackageEntryMissing);
  std::uint8_t kind;
  EXPECT_EQ(package.GetKind(&kind), tsl::kErrNoPackageOpen);

  ASSERT_EQ(package.Open(Rec(Sys(dir, "p.fdp"))), 0);
  EXPECT_EQ(package.GetKind(&kind), 0);
  // The package was opened and answered GetKind just before, so the next call can fail only
  // because the file is gone. It reports the closed state, not a file error.
  fs::remove(dir.host() / "p.fdp");
  EXPECT_EQ(package.GetKind(&kind), tsl::kErrNoPackageOpen);

  // A failed Open leaves it closed too.
  EXPECT_EQ(package.Open(Rec(Sys(dir, "p.fdp"))), tsl::kErrNoPackageFile);
  // kErrNoPackageFile belongs to the failed Open alone; later operations fall back to
  // kErrNoPackageOpen.
  EXPECT_EQ(package.GetKind(&kind), tsl::kErrNoPackageOpen);
}

TEST(PackageReaderState, FileTypesAndSubIndexesFollowTheirRules) {
  TempDir dir;
  // Both layouts use this same text, so they share one sound and one picture, and neither names a
  // thumbnail.
  const std::string layout = LayoutText({"HdSound=s.wav"}, {Picture("p.jpg")});
  // Each entry gives group, name and bytes. Group 0 holds the layouts, group 1 the set document
  // with the camera thumbnail and sound, and group 3 the pictures. Nothing is put in group 2,
  // where thumbnails go.
  dir.Write("p.fdp", PackageBytes({{0, "a.usd", layout},
                                   {0, "b.usd", layout},
                                   {1, "set.usm", SetText("01.00", 2) + "HdDSCThumbnail=d.jpg\r\n"},
                                   {1, "d.jpg", "DSC"},
                                   {1, "s.wav", "SOUND"},
                                   {3, "p.jpg", "PICTURE"}}));
  tsl::PackageTSL package;
  // The name is compared only when the code is 0. Attachments of a layout are numbered with those
  // of the set first: 0 is set.usm, 1 is d.jpg, 2 is the layout's own s.wav, and 3 is out of
  // range. The set document and camera thumbnail as types of their own answer only for layout 0. A
  // reserved file succeeds even with sub-index 7, while types 0 and 8 are refused as requests.
  struct Case {
    std::int32_t layout, type, sub, code;
    const char* name;
  } cases[] = {
      {0, tsl::kFileLayout, 0, 0, "a.usd"},
      {1, tsl::kFileLayout, 0, 0, "b.usd"},
      {2, tsl::kFileLayout, 0, tsl::kErrPackageIndex, ""},
      {-1, tsl::kFileLayout, 0, tsl::kErrPackageIndex, ""},
      {0, tsl::kFileLayout, 1, tsl::kErrPackageIndex, ""},
      {0, tsl::kFileAttachment, 0, 0, "set.usm"},
      {0, tsl::kFileAttachment, 1, 0, "d.jpg"},
      {1, tsl::kFileAttachment, 2, 0, "s.wav"},
      {0, tsl::kFileAttachment, 3, tsl::kErrPackageIndex, ""},
      {0, tsl::kFileThumbnail, 0, tsl::kErrPackageEntryMissing, ""},
      {0, tsl::kFilePicture, 0, 0, "p.jpg"},
      {0, tsl::kFilePicture, 1, tsl::kErrPackageIndex, ""},
      {0, tsl::kFileReserved, 7, 0, ""},
      {0, tsl::kFileCameraThumbnail, 0, 0, "d.jpg"},
      {1, tsl::kFileCameraThumbnail, 0, tsl::kErrPackageIndex, ""},
      {0, tsl::kFileSetDocument, 0, 0, "set.usm"},
      {1, tsl::kFileSetDocument, 0, tsl::kErrPackageIndex, ""},
      {0, tsl::kFileSetDocument, 1, tsl::kErrPackageIndex, ""},
      {0, 8, 0, tsl::kErrPackageRequest, ""},
      {0, 0, 0, tsl::kErrPackageRequest, ""},
  };
  for (const Case& c : cases) {
    // Opening inside the loop keeps the cases independent: a case that fails closes the package,
    // and the next would otherwise see kErrNoPackageOpen.
    ASSERT_EQ(package.Open(Rec(Sys(dir, "p.fdp"))), 0);
    tsl::PTSLEntryRecord entry;
    // The filler makes untouched bytes visible. Without it, a reserved request that wrote nothing
    // could pass the comparison with zero below by chance.
    std::memset(&entry, 0x55, sizeof entry);
    EXPECT_EQ(package.GetFileInfo(c.layout, c.type, c.sub, &entry), c.code)
        << "layout " << c.layout << " type " << c.type << " sub " << c.sub;
    if (c.code == 0) {
      EXPECT_EQ(std::string(entry.name), c.name) << "type " << c.type;
    }
    if (c.type == tsl::kFileReserved) {
      tsl::PTSLEntryRecord zero{};
      // Success for a reserved file means the whole record was cleared, not just its name.
      EXPECT_EQ(std::memcmp(&entry, &zero, sizeof entry), 0);
    }
  }
}

// Without a set document, asking for its header or its entry gives kErrNoLayoutSet, but asking for
// the camera thumbnail gives kErrPackageEntryMissing. The two codes must stay distinct.
TEST(PackageReaderState, PackageWithoutSetDocumentHasNoSetHeader) {
  TempDir dir;
  dir.Write("p.fdp", PackageBytes({{0, "a.usd", LayoutText({})}}));
  tsl::PackageTSL package;
  ASSERT_EQ(package.Open(Rec(Sys(dir, "p.fdp"))), 0);
  char name[256];
  tsl::TSLLayoutHeader header;
  tsl::PTSLSetRecord set;
  EXPECT_EQ(package.GetSetHeader(name, &header, &set), tsl::kErrNoLayoutSet);
  ASSERT_EQ(package.Open(Rec(Sys(dir, "p.fdp"))), 0);
  tsl::PTSLEntryRecord entry;
  EXPECT_EQ(package.GetFileInfo(0, tsl::kFileSetDocument, 0, &entry), tsl::kErrNoLayoutSet);
  ASSERT_EQ(package.Open(Rec(Sys(dir, "p.fdp"))), 0);
  EXPECT_EQ(package.GetFileInfo(0, tsl::kFileCameraThumbnail, 0, &entry), tsl::kErrPackageEntryMissing);
}

TEST(PackageReaderState, ReadFileChecksItsBufferAndReadsByLength) {
  TempDir dir;
  dir.Write("p.fdp", PackageBytes({{0, "a.usd", LayoutText({"HdThumbnail=t.jpg"})}, {2, "t.jpg", "THUMB"}}));
  tsl::PackageTSL package;
  char buffer[16] = {};
  ASSERT_EQ(package.Open(Rec(Sys(dir, "p.fdp"))), 0);
  // A null buffer and a length of zero are both refused as bad requests, although the thumbnail
  // itself exists.
  EXPECT_EQ(package.ReadFile(0, tsl::kFileThumbnail, 0, nullptr, 5), tsl::kErrPackageRequest);
  ASSERT_EQ(package.Open(Rec(Sys(dir, "p.fdp"))), 0);
  EXPECT_EQ(package.ReadFile(0, tsl::kFileThumbnail, 0, buffer, 0), tsl::kErrPackageRequest);
  ASSERT_EQ(package.Open(Rec(Sys(dir, "p.fdp"))), 0);
  // GetFileInfo accepts the reserved type and returns an empty record, but there are no bytes to
  // read, so ReadFile reports a missing entry.
  EXPECT_EQ(package.ReadFile(0, tsl::kFileReserved, 0, buffer, 1), tsl::kErrPackageEntryMissing);
  ASSERT_EQ(package.Open(Rec(Sys(dir, "p.fdp"))), 0);
  // The length 5 is exactly the size of THUMB, so this read ends at the last byte of the package.
  ASSERT_EQ(package.ReadFile(0, tsl::kFileThumbnail, 0, buffer, 5), 0);
  EXPECT_EQ(std::string(buffer, 5), "THUMB");
  // The thumbnail is the last file: reading past it fails.
  EXPECT_EQ(package.ReadFile(0, tsl::kFileThumbnail, 0, buffer, 6), tsl::kErrFile);
  ASSERT_EQ(package.Open(Rec(Sys(dir, "p.fdp"))), 0);
  ASSERT_EQ(package.ReadFile(0, tsl::kFileLayout, 0, buffer, 16), 0);  // reads on into what follows
}

// Kind is 0 without a set document in group 1, 2 for a set classified 00.01, and 1 for a set
// classified 01.00 or carrying no classification.
TEST(PackageReaderState, KindFollowsTheSetDocumentAndItsClassification) {
  struct Case {
    std::vector<package_test::PackedFile> files;
    std::uint8_t kind;
  } cases[] = {
      {{{0, "a.usd", LayoutText({})}}, 0},
      {{{0, "a.usd", LayoutText({})}, {0, "x.usm", LayoutText({})}}, 0},  // .usm in group 0 only
      {{{0, "a.usd", LayoutText({})}, {1, "x.usm", SetText("00.01", 1)}}, 2},
      {{{0, "a.usd", LayoutText({})}, {1, "x.usm", SetText("01.00", 1)}}, 1},
      {{{0, "a.usd", LayoutText({})}, {1, "x.usm", SetText("", 1)}}, 1},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write("p.fdp", PackageBytes(c.files));
    tsl::PackageTSL package;
    ASSERT_EQ(package.Open(Rec(Sys(dir, "p.fdp"))), 0);
    // 9 is none of the expected kinds, so a GetKind that succeeds without storing a result is
    // noticed.
    std::uint8_t kind = 9;
    ASSERT_EQ(package.GetKind(&kind), 0);
    EXPECT_EQ(kind, c.kind);
  }
}

TEST(PackageReaderState, OpenFailsWhenANamedFileIsMissingOrALayoutIsMalformed) {
  struct Case {
    std::vector<package_test::PackedFile> files;
    std::int32_t code;
  } cases[] = {
      {{{0, "a.usd", LayoutText({}, {Picture("sub\\p.jpg")})}}, tsl::kErrPackageEntryMissing},
      {{{0, "a.usd", LayoutText({"HdThumbnail=t.jpg"})}}, tsl::kErrPackageEntryMissing},
      {{{0, "a.usd", LayoutText({})}, {1, "x.usm", SetText("00.01", 1) + "HdDSCThumbnail=d.jpg\r\n"}},
       tsl::kErrPackageEntryMissing},
      {{{0, "a.usd", "[HEADER]\r\nHdRevision=2.00\r\n"}}, tsl::kErrFormat},
      {{{0, "a.usd", "[HEADER]\r\nHdRevision=3.00\r\n"}}, tsl::kErrRevision},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write("p.fdp", PackageBytes(c.files));
    tsl::PackageTSL package;
    EXPECT_EQ(package.Open(Rec(Sys(dir, "p.fdp"))), c.code);
    std::uint8_t kind;
    EXPECT_EQ(package.GetKind(&kind), tsl::kErrNoPackageOpen);
  }
}

// Packages of many layouts are parsed on several threads, in rounds: a
// failure is still the one the first failing layout gives, wherever in which
// round the others fail, and an unpack then writes nothing.
TEST(PackageReaderState, ManyLayoutsFailWithTheCodeOfTheFirstThatFails) {
  // The three bad texts lead to three different codes, so the code returned tells which layout was
  // reported.
  const std::string missing_picture = LayoutText({}, {Picture("p.jpg")});
  const std::string malformed = "[HEADER]\r\nHdRevision=2.00\r\n";
  const std::string newer = "[HEADER]\r\nHdRevision=3.00\r\n";
  // The lowest layout number decides, not the order in the list. With 257, 258 and 3 bad, layout 3
  // is malformed and kErrFormat is expected; with 255 and 256 bad, the newer revision in 255 wins
  // over the malformed neighbour.
  struct Case {
    std::vector<std::pair<int, std::string>> bad;  // layout number, text
    std::int32_t code;
  } cases[] = {
      {{}, tsl::kOk},
      {{{599, malformed}}, tsl::kErrFormat},
      {{{300, missing_picture}, {301, newer}, {500, malformed}}, tsl::kErrPackageEntryMissing},
      {{{257, newer}, {258, missing_picture}, {3, malformed}}, tsl::kErrFormat},
      {{{255, newer}, {256, malformed}}, tsl::kErrRevision},
  };
  for (const Case& c : cases) {
    std::vector<package_test::PackedFile> files;
    for (int i = 0; i < 600; ++i) files.push_back({0, "l" + std::to_string(i) + ".usd", LayoutText({})});
    // Only the bytes are replaced, so a bad layout keeps its name and its place among the 600.
    for (const auto& [number, text] : c.bad) files[static_cast<std::size_t>(number)].bytes = text;
    TempDir dir;
    dir.Write("p.fdp", PackageBytes(files));
    tsl::PackageTSL package;
    EXPECT_EQ(package.Open(Rec(Sys(dir, "p.fdp"))), c.code) << c.bad.size();
    fs::create_directory(dir.host() / "out");
    EXPECT_EQ(package_test::Unpack(dir, "p.fdp", "out", nullptr), c.code) << c.bad.size();
    // The layouts name no related files and lie directly in the output folder, so success leaves
    // exactly 600 entries. A failure must leave the folder empty, even when the bad layout is
    // number 599.
    EXPECT_EQ(package_test::Tree(dir.host() / "out").size(), c.code == tsl::kOk ? 600u : 0u);
  }
}

// The set header can be read without any layout, but GetFileInfo checks the layout index first.
// Index 0 is out of range here, so even the set document, which exists, cannot be reached that
// way.
TEST(PackageReaderState, SetThatListsNoLayoutsOpensButHasNoLayoutIndex) {
  TempDir dir;
  dir.Write("p.fdp", PackageBytes({{1, "x.usm", SetText("00.01", 0)}}));
  tsl::PackageTSL package;
  ASSERT_EQ(package.Open(Rec(Sys(dir, "p.fdp"))), 0);
  char name[256];
  tsl::TSLLayoutHeader header;
  tsl::PTSLSetRecord set{};
  ASSERT_EQ(package.GetSetHeader(name, &header, &set), 0);
  EXPECT_EQ(set.count, 0);
  tsl::PTSLEntryRecord entry;
  EXPECT_EQ(package.GetFileInfo(0, tsl::kFileSetDocument, 0, &entry), tsl::kErrPackageIndex);
}

}  // namespace
