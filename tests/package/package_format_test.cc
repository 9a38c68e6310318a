// SPDX-License-Identifier: Apache-2.0
// The package byte layout as the writer lays it out and the reader takes it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "sdk/library/tsl_error.h"
#include "sdk/package/ptsl_package.h"
#include "sdk/package/ptsl_package_info.h"
#include "tests/package/package_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

using package_test::GetU16;
using package_test::GetU32;
using package_test::PackageBytes;
using package_test::PutU32;
using testing_support::TempDir;

// Checks the package bytes from both sides: the writer's output is compared with offsets worked
// out by hand, and the reader is given packages that PackageBytes built and the tests then
// damaged. Write and OpenReader run the library inside ReturnCode, so a failure arrives as a code
// to compare. Groups are passed as five lists of system paths, and a file's position in the
// package follows from its group and its place in the list. Tests that overwrite a field depend on
// the same table arithmetic as DirectoryAt.
std::string Sys(const TempDir& dir, const std::string& relative) {
  std::string path = dir.system() + "\\" + relative;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

// Build and Write share one ReturnCode call, so the result does not tell which of them refused.
// The test on changing sources calls them apart.
std::int32_t Write(const TempDir& dir, const tsl::PTSLPackage::GroupLists& groups, const std::string& out) {
  return tsl::ReturnCode([&] {
    tsl::PTSLPackage writer;
    writer.Build(groups);
    writer.Write(Sys(dir, out));
  });
}

// The reader belongs to the caller, so that a test can go on using it after an open that failed.
std::int32_t OpenReader(tsl::PTSLPackageInfo* reader, const TempDir& dir, const std::string& name) {
  return tsl::ReturnCode([&] { reader->Open(Sys(dir, name)); });
}

// The directory of one group: the five entry values and the link.
struct Directory {
  // In order: file count, start of the offset table, of the size table, of the name table, and the
  // link to the next group.
  std::uint32_t values[5];
  std::uint32_t link;
};

// Checks the fixed parts while reading: a count of 5, then 12-byte entries of tag, 4, 1 and value.
// Tags carry the group, so group 3 has 301 to 304 and 399. The link follows at 2 + 5 * 12 = 62 and
// repeats the last value.
Directory DirectoryAt(const std::string& bytes, std::size_t at, int group) {
  Directory d{};
  EXPECT_EQ(GetU16(bytes, at), 5);
  const std::uint16_t tags[5] = {1, 2, 3, 4, 99};
  for (int e = 0; e < 5; ++e) {
    EXPECT_EQ(GetU16(bytes, at + 2 + 12 * e), 100 * group + tags[e]);
    EXPECT_EQ(GetU16(bytes, at + 4 + 12 * e), 4);
    EXPECT_EQ(GetU32(bytes, at + 6 + 12 * e), 1u);
    d.values[e] = GetU32(bytes, at + 10 + 12 * e);
  }
  d.link = GetU32(bytes, at + 62);
  return d;
}

TEST(PackageLayout, OneLayoutWithoutRelatedFilesMatchesHandComputedOffsets) {
  TempDir dir;
  const std::string text = "[HEADER]\r\nHdRevision=2.00\r\n";
  dir.Write("src/a.usd", text);
  ASSERT_EQ(Write(dir, {{{Sys(dir, "src/a.usd")}, {}, {}, {}, {}}}, "out.fdp"), 0);
  const std::string bytes = dir.Read("out.fdp");

  // 363 is the 12-byte header, five directories of 66 bytes and 21 bytes for the single file; the
  // contents start there.
  ASSERT_EQ(bytes.size(), 363 + text.size());
  EXPECT_EQ(bytes.substr(0, 12), std::string("KDTSL\0\x01\x00\x0c\x00\x00\x00", 12));
  Directory g0 = DirectoryAt(bytes, 12, 0);
  EXPECT_EQ(g0.values[0], 1u);
  // The tables follow the directory: 12 + 66 = 78 for the offset, 4 bytes on for the size, 4 more
  // for the name, and 86 + 13 = 99 for the next group.
  EXPECT_EQ(g0.values[1], 78u);
  EXPECT_EQ(g0.values[2], 82u);
  EXPECT_EQ(g0.values[3], 86u);
  EXPECT_EQ(g0.values[4], 99u);
  EXPECT_EQ(g0.link, 99u);
  EXPECT_EQ(GetU32(bytes, 78), 363u);
  EXPECT_EQ(GetU32(bytes, 82), text.size());
  EXPECT_EQ(bytes.substr(86, 13), std::string("a.usd\0\0\0\0\0\0\0\0", 13));
  // Empty groups are still written, 66 bytes apart, and stay in the chain. The last link is 0,
  // which ends it.
  const std::size_t starts[] = {99, 165, 231, 297};
  const std::uint32_t links[] = {165, 231, 297, 0};
  for (int g = 1; g <= 4; ++g) {
    Directory d = DirectoryAt(bytes, starts[g - 1], g);
    for (int e = 0; e < 4; ++e) EXPECT_EQ(d.values[e], 0u) << "group " << g;
    EXPECT_EQ(d.values[4], links[g - 1]);
    EXPECT_EQ(d.link, links[g - 1]);
  }
  EXPECT_EQ(bytes.substr(363), text);
}

TEST(PackageLayout, FilesOfEveryGroupFollowInGroupOrderAndEmptyFilesTakeNoBytes) {
  TempDir dir;
  dir.Write("a.usd", "LAYOUT");
  dir.Write("s.wav", "");
  dir.Write("set.usm", "SET");
  dir.Write("t.jpg", "THUMB");
  dir.Write("p1.jpg", "P1");
  dir.Write("p2.jpg", "PIC2");
  ASSERT_EQ(Write(dir,
                  {{{Sys(dir, "a.usd")},
                    {Sys(dir, "s.wav"), Sys(dir, "set.usm")},
                    {Sys(dir, "t.jpg")},
                    {Sys(dir, "p1.jpg"), Sys(dir, "p2.jpg")},
                    {}}},
                  "out.fdp"),
            0);
  const std::string bytes = dir.Read("out.fdp");
  // Sections: 12 + (66+21) + (66+42) + (66+21) + (66+42) + 66 = 468.
  const std::size_t dirs[] = {12, 99, 207, 294, 402};
  for (int g = 0; g < 4; ++g) EXPECT_EQ(DirectoryAt(bytes, dirs[g], g).link, dirs[g + 1]);
  Directory g1 = DirectoryAt(bytes, 99, 1);
  EXPECT_EQ(g1.values[0], 2u);
  // 99 + 66 = 165. Two files need 8 bytes of offsets and 8 of sizes, hence 173 and 181.
  EXPECT_EQ(g1.values[1], 165u);
  EXPECT_EQ(g1.values[2], 173u);
  EXPECT_EQ(g1.values[3], 181u);
  // Data: a.usd at 468 (6), s.wav at 474 (0), set.usm at 474 (3), t.jpg 477, p1 482, p2 484.
  EXPECT_EQ(GetU32(bytes, 165), 474u);
  // The empty s.wav moves nothing forward, so the file after it has the same offset.
  EXPECT_EQ(GetU32(bytes, 169), 474u);
  EXPECT_EQ(GetU32(bytes, 173), 0u);
  EXPECT_EQ(GetU32(bytes, 177), 3u);
  EXPECT_EQ(GetU32(bytes, 402 + 62), 0u);
  EXPECT_EQ(bytes.substr(468), "LAYOUTSETTHUMBP1PIC2");

  tsl::PTSLPackageInfo reader;
  ASSERT_EQ(OpenReader(&reader, dir, "out.fdp"), 0);
  std::uint32_t offset = 0, size = 0;
  // The stored name is p2.jpg, so this lookup also needs case to be ignored. The offset is 468 + 6
  // + 0 + 3 + 5 + 2 = 484.
  reader.Find("P2.JPG", &offset, &size);
  EXPECT_EQ(offset, 484u);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(reader.FileCount(3), 2u);
  // Asking for the count of a group past the last gives 0, while EntryName treats such a group as
  // an error.
  EXPECT_EQ(reader.FileCount(5), 0u);
  EXPECT_EQ(reader.EntryName(1, 1), "set.usm");
}

TEST(PackageLayout, NameOfTwelveBytesIsStoredWithOneZeroAndThirteenIsRefused) {
  TempDir dir;
  // The name field has 13 bytes and one is kept for the ending zero, so 12 is the longest name
  // that fits.
  dir.Write("ABCDEFGH.JPG", "x");
  dir.Write("ABCDEFGHI.JPG", "x");
  ASSERT_EQ(Write(dir, {{{Sys(dir, "ABCDEFGH.JPG")}, {}, {}, {}, {}}}, "ok.fdp"), 0);
  EXPECT_EQ(dir.Read("ok.fdp").substr(86, 13), std::string("ABCDEFGH.JPG\0", 13));
  EXPECT_EQ(Write(dir, {{{Sys(dir, "ABCDEFGHI.JPG")}, {}, {}, {}, {}}}, "long.fdp"), tsl::kErrNameTooLong);
  EXPECT_FALSE(std::filesystem::exists(dir.host() / "long.fdp"));
}

TEST(PackageWriter, ExistingOutputIsRefusedAndLeftUntouched) {
  TempDir dir;
  dir.Write("a.usd", "A");
  dir.Write("out.fdp", "precious");
  // The refusal must come before the output is opened for writing, or the old contents would be
  // lost.
  EXPECT_EQ(Write(dir, {{{Sys(dir, "a.usd")}, {}, {}, {}, {}}}, "out.fdp"), tsl::kErrPackageExists);
  EXPECT_EQ(dir.Read("out.fdp"), "precious");
}

TEST(PackageWriter, SourceThatChangesLengthAfterSizingLeavesNoPackage) {
  // A file smaller than the copy block is read whole with a byte to spare,
  // a larger one block by block: both ways must tell a changed length.
  const std::string big(3u << 20, 'x');
  // A shrinking and a growing source for each way of copying. Growth matters as much as loss: the
  // extra bytes would not match the size already put in the tables.
  const struct {
    std::string before, after;
  } cases[] = {{"exactly 12b!", "shorter"}, {"exactly 12b!", "much longer than before"},
               {big, big.substr(1)},       {big, big + "x"}};
  for (const auto& c : cases) {
    TempDir dir;
    dir.Write("a.usd", c.before);
    tsl::PTSLPackage writer;
    // Build takes the sizes and Write copies the bytes, so the file is rewritten between the two
    // calls.
    ASSERT_EQ(tsl::ReturnCode([&] { writer.Build({{{Sys(dir, "a.usd")}, {}, {}, {}, {}}}); }), 0);
    dir.Write("a.usd", c.after);
    EXPECT_EQ(tsl::ReturnCode([&] { writer.Write(Sys(dir, "out.fdp")); }), tsl::kErrFile) << c.after.size();
    EXPECT_FALSE(std::filesystem::exists(dir.host() / "out.fdp")) << c.after.size();
  }
}

TEST(PackageWriter, PackageThatWouldNotStayBelow4GiBIsRefusedBeforeWriting) {
  TempDir dir;
  // Sparse files: their sizes count, their bytes are never read.
  dir.Write("huge.jpg", "");
  // 2^32 is one more than a 32-bit size field can hold, so this file is refused by itself.
  std::filesystem::resize_file(dir.host() / "huge.jpg", std::uint64_t{1} << 32);
  dir.Write("big1.jpg", "");
  dir.Write("big2.jpg", "");
  // 3 GiB fits a 32-bit field, but two such files make 6 GiB. The running total has to be checked
  // and not just single sizes.
  std::filesystem::resize_file(dir.host() / "big1.jpg", std::uint64_t{3} << 30);
  std::filesystem::resize_file(dir.host() / "big2.jpg", std::uint64_t{3} << 30);
  dir.Write("a.usd", "A");
  EXPECT_EQ(Write(dir, {{{Sys(dir, "a.usd")}, {}, {}, {Sys(dir, "huge.jpg")}, {}}}, "one.fdp"), tsl::kErrFile);
  EXPECT_EQ(Write(dir, {{{Sys(dir, "a.usd")}, {}, {}, {Sys(dir, "big1.jpg"), Sys(dir, "big2.jpg")}, {}}}, "sum.fdp"),
            tsl::kErrFile);
  EXPECT_FALSE(std::filesystem::exists(dir.host() / "one.fdp"));
  EXPECT_FALSE(std::filesystem::exists(dir.host() / "sum.fdp"));
}

TEST(PackageReader, HeaderThatIsNotThisFormatIsRefused) {
  const std::string good = PackageBytes({{0, "a.usd", "A"}});
  // Each case changes one byte of a good header: the zero ending the signature, the case of its
  // first letter, bytes 6 and 7, and the lowest and highest byte of the first directory's offset,
  // which must be 12.
  struct Case {
    std::size_t at;
    char byte;
    std::int32_t code;
  } cases[] = {{5, 'X', tsl::kErrNotPackage},  {0, 'k', tsl::kErrNotPackage}, {6, 2, tsl::kErrNotPackage},
               {7, 1, tsl::kErrNotPackage},    {8, 13, tsl::kErrNotPackage}, {11, 1, tsl::kErrNotPackage}};
  for (const Case& c : cases) {
    TempDir dir;
    std::string bytes = good;
    bytes[c.at] = c.byte;
    dir.Write("p.fdp", bytes);
    tsl::PTSLPackageInfo reader;
    EXPECT_EQ(OpenReader(&reader, dir, "p.fdp"), c.code) << "byte " << c.at;
    // A refused open leaves no path behind, so the reader does not look as if it held a package.
    EXPECT_TRUE(reader.path().empty());
  }
}

TEST(PackageReader, MissingShortAndOverCountedPackagesFailCleanly) {
  TempDir dir;
  tsl::PTSLPackageInfo reader;
  EXPECT_EQ(OpenReader(&reader, dir, "none.fdp"), tsl::kErrNoPackageFile);

  // Nine bytes begin correctly but end inside the 12-byte header. That counts as a file error, not
  // as a file of another kind.
  dir.Write("short.fdp", std::string("KDTSL\0\x01\x00\x0c", 9));
  EXPECT_EQ(OpenReader(&reader, dir, "short.fdp"), tsl::kErrFile);

  // A directory cut off in the middle, and a first count announcing far more
  // files than the file holds (which must not be allocated).
  std::string good = PackageBytes({{0, "a.usd", "A"}});
  // The second directory spans bytes 99 to 165, so a cut at 120 falls inside it.
  dir.Write("cut.fdp", good.substr(0, 120));
  EXPECT_EQ(OpenReader(&reader, dir, "cut.fdp"), tsl::kErrFile);
  for (std::uint32_t count : {1000u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
    std::string bytes = good;
    // Byte 22 is the value of the first entry, the file count of group 0. At 21 bytes per file,
    // 1000 files need 21000 bytes of tables in a file of 364, and the two larger counts overflow
    // 32 bits when multiplied.
    PutU32(&bytes, 22, count);
    dir.Write("big.fdp", bytes);
    EXPECT_EQ(OpenReader(&reader, dir, "big.fdp"), tsl::kErrFile) << count;
  }
}

TEST(PackageReader, LookupFoldsCaseLowerGroupWinsAndTrailingBytesAreIgnored) {
  TempDir dir;
  // Groups 2 and 3 hold the same name apart from case, with different contents, so the bytes read
  // show which one was found.
  std::string bytes = PackageBytes({{0, "a.usd", "LAYOUT"}, {2, "thumb.jpg", "LOW"}, {3, "THUMB.JPG", "HIGH"}});
  dir.Write("p.fdp", bytes + "trailing junk");
  tsl::PTSLPackageInfo reader;
  ASSERT_EQ(OpenReader(&reader, dir, "p.fdp"), 0);
  char buffer[4] = {};
  reader.ReadEntry("Thumb.JPG", buffer, 3);
  EXPECT_EQ(std::string(buffer, 3), "LOW");
  EXPECT_EQ(tsl::ReturnCode([&] { reader.ReadEntry("nothere.jpg", buffer, 1); }), tsl::kErrPackageEntryMissing);
  // The entry exists here, so the null buffer is what gets refused.
  EXPECT_EQ(tsl::ReturnCode([&] { reader.ReadEntry("a.usd", nullptr, 1); }), tsl::kErrArgument);
  EXPECT_EQ(tsl::ReturnCode([&] { reader.EntryName(5, 0); }), tsl::kErrPackageIndex);
  EXPECT_EQ(tsl::ReturnCode([&] { reader.EntryName(0, 1); }), tsl::kErrPackageIndex);
}

// An empty entry is read as nothing wherever its offset points, the start
// of the package included, where no window of the package has been read yet
// (the first such read copied from no buffer at all).
TEST(PackageReader, EmptyEntryAtTheStartOfThePackageReadsAsNothing) {
  TempDir dir;
  // The empty file is in group 2 so that a filled entry comes before it; its offset is then
  // overwritten with 0.
  std::string bytes = PackageBytes({{0, "a.usd", "LAYOUT"}, {2, "e.jpg", ""}});
  // The offset table of group 2, as in the test below.
  PutU32(&bytes, 12 + 87 + 66 + 66, 0);
  dir.Write("p.fdp", bytes);
  tsl::PTSLPackageInfo reader;
  ASSERT_EQ(OpenReader(&reader, dir, "p.fdp"), 0);
  EXPECT_EQ(reader.ReadWholeEntry("e.jpg"), "");
  char buffer[1] = {'x'};
  // Reading zero bytes succeeds and must leave the buffer as it was.
  reader.ReadEntry("e.jpg", buffer, 0);
  EXPECT_EQ(buffer[0], 'x');
  // An ordinary entry must still read correctly after the empty reads.
  EXPECT_EQ(reader.ReadWholeEntry("a.usd"), "LAYOUT");
}

// A package cut short (a pack killed part-way) has whole tables and entries
// that reach past its end: it is refused as a whole, not listed as complete.
TEST(PackageReader, EntryReachingPastTheEndRefusesTheOpen) {
  TempDir dir;
  std::string bytes = PackageBytes({{0, "a.usd", "LAYOUT"}, {2, "t.jpg", "THUMB"}});
  // Dropping one byte leaves all tables whole and takes just the last letter of THUMB, the
  // smallest damage the open has to notice.
  dir.Write("cut.fdp", bytes.substr(0, bytes.size() - 1));
  std::string pointing = bytes;
  // The offset table of group 2 starts after two sections: 12+87+66 = 165 +66.
  PutU32(&pointing, 12 + 87 + 66 + 66, 0xFFFFFFF0u);
  dir.Write("far.fdp", pointing);
  // Bytes after the last entry are harmless, so the check is that entries end within the file, not
  // that the file ends with them.
  dir.Write("whole.fdp", bytes + "extra");
  // One reader serves all three opens, so a refused package must not keep a later good one from
  // opening.
  tsl::PTSLPackageInfo reader;
  EXPECT_EQ(OpenReader(&reader, dir, "cut.fdp"), tsl::kErrFile);
  EXPECT_EQ(OpenReader(&reader, dir, "far.fdp"), tsl::kErrFile);
  ASSERT_EQ(OpenReader(&reader, dir, "whole.fdp"), 0);
  EXPECT_EQ(reader.ReadWholeEntry("t.jpg"), "THUMB");
}

}  // namespace
