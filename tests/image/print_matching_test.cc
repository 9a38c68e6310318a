// SPDX-License-Identifier: Apache-2.0
// Finding print-matching blocks: the validity test, the maker-note forms, the
// fixed positions and the classification codes they lead to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/image/file_cursor.h"
#include "sdk/image/print_matching.h"
#include "tests/image/image_test_util.h"

namespace {

using namespace std::string_literals;
using image_test::ReadBytes;
using testing_support::BlockEntry;
using testing_support::ExifSegment;
using testing_support::Jpeg;
using testing_support::JfifSegment;
using testing_support::PrintMatchingBlock;
using testing_support::PrintMatchingSegment;
using testing_support::PutU16;
using testing_support::PutU32;
using testing_support::TempDir;
using testing_support::TiffBuilder;
using TB = testing_support::TiffBuilder;

constexpr std::uint16_t kBlockTag = 0x0E00;
constexpr unsigned char kFF = 0xFF;

// Opens `bytes` written to a file for the search functions.
struct BlockFile {
  // EXPECT rather than ASSERT, because a constructor cannot contain the return that ASSERT uses. A
  // failed open is reported and the test goes on.
  explicit BlockFile(const std::string& bytes) {
    dir.Write("block.bin", bytes);
    EXPECT_TRUE(cursor.Open(dir.system() + "\\block.bin"));
  }
  // Members are destroyed in reverse order, so the cursor goes before the directory that holds its
  // file. Keep this order.
  TempDir dir;
  tsl::FileCursor cursor;
};

TEST(PrintMatchingBlock, ValidityTestOverEntryOrderLevelsAndReservedBytes) {
  struct Case {
    const char* name;
    std::string block;
    bool found;
  };
  // The rows vary one rule at a time. Tags from 258 on need an earlier 257 whose first byte is
  // 255. Their level bytes pass up to 0x85 and need the high bit, so 0x86 and 0x05 fail. 263
  // carries three levels, and the bytes left over must be zero. Once a tag above 257 has been
  // seen, a later 256 or 7 makes the block invalid.
  const Case cases[] = {
      {"no entries", PrintMatchingBlock({}), true},
      {"basic entries only", PrintMatchingBlock({{1, {1, 0, 2, 0}}, {256, {0, 0, 0, 0}}}), true},
      {"extended after 257 with 255",
       PrintMatchingBlock({{257, {kFF, 1, 0, 0}}, {258, {0x80, 0, 0, 0}}, {263, {0x81, 0x82, 0x85, 0}},
                           {272, {0x85, 0, 0, 0}}}),
       true},
      {"258 before any 257", PrintMatchingBlock({{258, {0x80, 0, 0, 0}}, {257, {kFF, 0, 0, 0}}}), false},
      {"257 without 255", PrintMatchingBlock({{257, {254, 0, 0, 0}}, {259, {0x80, 0, 0, 0}}}), false},
      {"level 0x85 accepted", PrintMatchingBlock({{257, {kFF, 0, 0, 0}}, {260, {0x85, 0, 0, 0}}}), true},
      {"level 0x86 refused", PrintMatchingBlock({{257, {kFF, 0, 0, 0}}, {260, {0x86, 0, 0, 0}}}), false},
      {"level without high bit", PrintMatchingBlock({{257, {kFF, 0, 0, 0}}, {262, {0x05, 0, 0, 0}}}), false},
      {"reserved byte set", PrintMatchingBlock({{257, {kFF, 0, 0, 0}}, {258, {0x80, 1, 0, 0}}}), false},
      {"reserved u16 set", PrintMatchingBlock({{257, {kFF, 0, 0, 0}}, {272, {0x80, 0, 0, 1}}}), false},
      {"263 third level bad", PrintMatchingBlock({{257, {kFF, 0, 0, 0}}, {263, {0x80, 0x80, 0x86, 0}}}), false},
      {"263 reserved set", PrintMatchingBlock({{257, {kFF, 0, 0, 0}}, {263, {0x80, 0x80, 0x80, 9}}}), false},
      {"256 after 263",
       PrintMatchingBlock({{257, {kFF, 0, 0, 0}}, {263, {0x80, 0x80, 0x80, 0}}, {256, {0, 0, 0, 0}}}), false},
      {"7 after an unknown tag above 257", PrintMatchingBlock({{300, {1, 2, 3, 4}}, {7, {0, 0, 0, 0}}}), false},
      {"wrong tag", "QuilTaG\0"s + PrintMatchingBlock({}).substr(8), false},
      {"entries cut short", PrintMatchingBlock({{1, {0, 0, 0, 0}}, {2, {0, 0, 0, 0}}}).substr(0, 24), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BlockFile file(c.block);
    EXPECT_EQ(tsl::FindBlockDirect(file.cursor, tsl::ByteOrder::kLittle, 0), c.found);
  }
  // Numbers follow the enclosing structure's byte order.
  BlockFile big(PrintMatchingBlock({{257, {kFF, 0, 0, 0}}, {258, {0x80, 0, 0, 0}}}, false));
  // The block is built big-endian by the `false` above, so reading its tags and count works only
  // with the matching byte order.
  EXPECT_TRUE(tsl::FindBlockDirect(big.cursor, tsl::ByteOrder::kBig, 0));
}

// The entry 257 with 255 comes first and so permits the 258 behind it, whose level 0x81 is
// accepted. The maker-note tests use it as the target that must be found.
const std::string kValidBlock = PrintMatchingBlock({{257, {kFF, 0, 0, 0}}, {258, {0x81, 0, 0, 0}}});

// Only the tag and the value field vary between tests; MakerNote writes the same type and count
// for every entry.
struct NoteEntry {
  std::uint16_t tag;
  std::uint32_t offset;  // value field
};

// A maker note: the name and its zero byte (named form; none for the plain
// form), a u16, the entry count, the entries and `tail`.
std::string MakerNote(const std::string* name, const std::vector<NoteEntry>& entries, const std::string& tail) {
  std::string out;
  // A null name selects the plain form, which starts directly with the entry count. The named form
  // puts the name, its zero byte and a two-byte number before it.
  if (name != nullptr) {
    out = *name + '\0';
    PutU16(&out, 0, true);
  }
  PutU16(&out, static_cast<std::uint16_t>(entries.size()), true);
  for (const NoteEntry& e : entries) {
    PutU16(&out, e.tag, true);
    PutU16(&out, 7, true);
    // 40 bytes do not fit the four-byte value field, so the number that follows is an offset and
    // not an inline value.
    PutU32(&out, 40, true);
    PutU32(&out, e.offset, true);
  }
  return out + tail;
}

// Offset from the entry at `index` to `tail` in MakerNote's layout.
std::uint32_t ToTail(std::size_t entries, std::size_t index) {
  // Each entry takes 12 bytes and the tail follows the last one directly, with no next-directory
  // pointer between. With two entries, index 0 gives 24 and index 1 gives 12. `index` must not
  // exceed `entries`, or the unsigned difference wraps.
  return static_cast<std::uint32_t>((entries - index) * 12);
}

std::int32_t ReadWithMakerNote(const std::string& note) {
  TempDir dir;
  TiffBuilder tiff;
  // The version tag makes the result kImageExifNew when no block is found, so a note that leads
  // nowhere can be told from one that leads to a block.
  tiff.Undefined(TB::kExif, 36864, "0220").Undefined(TB::kExif, 37500, note);
  return ReadBytes(dir, Jpeg({ExifSegment(tiff.Build())})).code;
}

TEST(PrintMatchingBlock, NamedAndPlainMakerNotesLeadToTheBlock) {
  const std::string name = "MAKER";
  // The entry's offset counts from the entry itself...
  EXPECT_EQ(ReadWithMakerNote(MakerNote(&name, {{0x0001, 0}, {kBlockTag, ToTail(2, 1)}}, kValidBlock)),
            tsl::kImageMakerNoteBlock);
  // The plain form, with the block's entry first. The entry after it has a larger tag, since a
  // smaller one at the end would stop the search.
  EXPECT_EQ(ReadWithMakerNote(MakerNote(nullptr, {{kBlockTag, ToTail(2, 0)}, {0x0F00, 0}}, kValidBlock)),
            tsl::kImageMakerNoteBlock);
  // ...or from the TIFF header.
  TiffBuilder probe;
  probe.Undefined(TB::kExif, 36864, "0220").Undefined(TB::kExif, 37500, MakerNote(&name, {{kBlockTag, 0}}, kValidBlock));
  // The probe is built only to learn where the note lands. The final note differs from it just in
  // the four bytes of the offset, so its length and position are the same.
  const std::uint32_t note_at = probe.ValueOffset(37500);
  // The block lies behind the name (5), its zero byte (1), the number and entry count (4) and one
  // entry (12), which is 22 bytes into the note.
  const std::uint32_t block_from_header = note_at + static_cast<std::uint32_t>(name.size() + 1 + 4 + 12);
  EXPECT_EQ(ReadWithMakerNote(MakerNote(&name, {{kBlockTag, block_from_header}}, kValidBlock)),
            tsl::kImageMakerNoteBlock);
}

TEST(PrintMatchingBlock, MakerNotesThatDoNotLeadToAValidBlock) {
  const std::string name19(19, 'N');
  const std::string name20(20, 'N');
  const std::string invalid = PrintMatchingBlock({{258, {0x81, 0, 0, 0}}});
  // The control case: with 19 characters the note works, so the length of the name alone explains
  // why the 20-character one fails below.
  EXPECT_EQ(ReadWithMakerNote(MakerNote(&name19, {{kBlockTag, ToTail(1, 0)}}, kValidBlock)),
            tsl::kImageMakerNoteBlock);
  struct Case {
    const char* what;
    std::string note;
  };
  // Apart from the fault named, the notes follow the working form. In the second, 24 is the
  // correct distance to the tail, so only the smaller last tag prevents the find. The shortened
  // note would be 19 + 1 + 2 + 2 + 12 = 36 bytes; cut at 30, it ends six bytes into its only
  // entry.
  const Case cases[] = {
      {"maker name of 20 characters", MakerNote(&name20, {{kBlockTag, ToTail(1, 0)}}, kValidBlock)},
      {"smaller tag last ends the search", MakerNote(&name19, {{kBlockTag, ToTail(2, 0)}, {0x0100, 0}}, kValidBlock)},
      {"invalid block", MakerNote(&name19, {{kBlockTag, ToTail(1, 0)}}, invalid)},
      {"offset beyond the file", MakerNote(&name19, {{kBlockTag, 0xFFFFFFF0u}}, kValidBlock)},
      {"count larger than the note", MakerNote(&name19, {{kBlockTag, ToTail(1, 0)}}, "").substr(0, 30)},
      {"unterminated name", std::string(200, 'N')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A note that leads nowhere is not an error: the picture gets the code that its Exif version
    // alone would give.
    EXPECT_EQ(ReadWithMakerNote(c.note), tsl::kImageExifNew);
  }
}

TEST(PrintMatchingBlock, FixedPositionsAreTriedWhenNoDirectoryLeadsThere) {
  // A maker note of zeros at 100; an entry with the block tag at header + 768
  // whose offset leads from the entry to a block at 800.
  std::string bytes(768, '\0');
  PutU16(&bytes, kBlockTag, true);
  PutU16(&bytes, 7, true);
  PutU32(&bytes, 40, true);
  // The entry starts at 768, and 768 + 32 = 800, where the block is placed after the padding.
  PutU32(&bytes, 32, true);
  bytes.resize(800, '\0');
  bytes += kValidBlock;
  BlockFile file(bytes);
  // The header is at 0 here, so the fixed positions relative to it are plain file offsets.
  EXPECT_TRUE(tsl::FindBlockInMakerNote(file.cursor, tsl::ByteOrder::kLittle, 100, 10, 0));
  // The same entry at header + 1024 is found too.
  std::string later(1024, '\0');
  later += bytes.substr(768, 12);
  // The copied entry still holds the distance 32: 12 bytes of entry and 20 of padding put the
  // block at 1024 + 32 = 1056.
  later += std::string(20, '\0') + kValidBlock;
  BlockFile file2(later);
  EXPECT_TRUE(tsl::FindBlockInMakerNote(file2.cursor, tsl::ByteOrder::kLittle, 100, 10, 0));
  // Neither place holds the tag: nothing found.
  BlockFile empty(std::string(2000, '\0'));
  // 2000 bytes cover both fixed positions, so the search fails for lack of the tag and not because
  // the file ends.
  EXPECT_FALSE(tsl::FindBlockInMakerNote(empty.cursor, tsl::ByteOrder::kLittle, 100, 10, 0));
}

TEST(PrintMatchingBlock, TagInFirstDirectoryGivesCodeThreeUnlessColourManaged) {
  TempDir dir;
  TiffBuilder tiff;
  // The value is deliberately no block: for this tag its presence with a value stored outside the
  // entry is enough, and the validity test does not decide. The exposure shows that the other
  // fields are still filled.
  tiff.Undefined(TB::kIfd0, 50341, "not a block at all").Rational(TB::kExif, 33434, 1, 8);
  auto r = ReadBytes(dir, Jpeg({ExifSegment(tiff.Build())}));
  EXPECT_EQ(r.code, tsl::kImagePrintMatchTag);
  EXPECT_STREQ(r.info.exposure, "1/8s");
  // An inline value is not an announcement.
  TiffBuilder inline_tag;
  // Four bytes fit in the entry itself, so the value is inline and the version tag decides the
  // code.
  inline_tag.Undefined(TB::kIfd0, 50341, "abcd").Undefined(TB::kExif, 36864, "0221");
  EXPECT_EQ(ReadBytes(dir, Jpeg({ExifSegment(inline_tag.Build())})).code, tsl::kImageExifNew);
  // A colour profile makes the tag forgotten.
  tiff.Undefined(TB::kIfd0, 34675, std::string(8, 'c'));
  // The builder is reused, so the directory still holds the tag and now has the profile as well.
  // With no version tag, what remains is kImageRead.
  EXPECT_EQ(ReadBytes(dir, Jpeg({ExifSegment(tiff.Build())})).code, tsl::kImageRead);
}

TEST(PrintMatchingBlock, PrintMatchingSegmentGivesCodeTwoWhenItsStructureReads) {
  TempDir dir;
  TiffBuilder inside;
  // The two structures carry different exposures, 1/500 inside the print-matching segment and 1/2
  // in the Exif segment, so the text shows which one was used.
  inside.Ascii(TB::kIfd0, 272, "Inside Model").Rational(TB::kExif, 33434, 1, 500);
  const std::string exif = ExifSegment(TiffBuilder().Rational(TB::kExif, 33434, 1, 2).Build());
  auto r = ReadBytes(dir, Jpeg({exif, PrintMatchingSegment(inside.Build())}));
  EXPECT_EQ(r.code, tsl::kImagePrintMatchSegment);
  EXPECT_STREQ(r.info.model, "Inside Model");
  // The values inside the print-matching segment win over those of the Exif segment before it.
  EXPECT_STREQ(r.info.exposure, "1/500s");
  // Its structure cannot be read: 0.
  EXPECT_EQ(ReadBytes(dir, Jpeg({exif, PrintMatchingSegment("II*\0\0\x40\0\0"s)})).code, tsl::kImageRead);
  // Alone, or beside both JFIF and Exif, it is not looked at.
  EXPECT_EQ(ReadBytes(dir, Jpeg({PrintMatchingSegment(inside.Build())})).code, tsl::kImageRead);
  r = ReadBytes(dir, Jpeg({JfifSegment(), exif, PrintMatchingSegment(inside.Build())}));
  EXPECT_EQ(r.code, tsl::kImageRead);
  // 1/2s comes from the Exif segment, which confirms that the print-matching one was passed over.
  EXPECT_STREQ(r.info.exposure, "1/2s");
  // Without the zero byte after its identifier the leading segments decide.
  const std::string bad_id = testing_support::JpegSegment(0xE6, "KDQTGX" + inside.Build());
  EXPECT_EQ(ReadBytes(dir, Jpeg({exif, bad_id})).code, tsl::kImageRead);  // Exif without version
  // The same two segments in the other order: now the damaged one leads, and the Exif segment
  // behind it does not rescue the file.
  EXPECT_EQ(ReadBytes(dir, Jpeg({bad_id, exif})).code, tsl::kImageUnreadable);
}

}  // namespace
