// SPDX-License-Identifier: Apache-2.0
#include "sdk/image/print_matching.h"

#include <string_view>

namespace tsl {
namespace {

constexpr std::string_view kBlockTag{"QuilTag\0", 8};
constexpr std::uint64_t kEntrySize = 12;
constexpr std::size_t kMaxMakerName = 19;

bool IsLevel(unsigned char byte) { return byte >= 0x80 && byte <= 133; }

// Reads the block whose 8-byte tag is at `position` and applies the validity
// test to its entries.
bool BlockIsValid(FileCursor& file, ByteOrder order, std::uint64_t position) {
  file.Seek(position);
  char version[4];
  std::uint16_t unused = 0;
  std::uint16_t count = 0;
  if (!file.Skip(kBlockTag.size()) || !file.Read(version, sizeof version) ||
      !file.ReadU16(order, &unused) || !file.ReadU16(order, &count)) {
    return false;
  }
  bool after_extended_tags = false;  // an entry above 257 came before
  bool extended_allowed = false;     // an entry 257 allowed the extended tags
  for (std::uint16_t i = 0; i < count; ++i) {
    std::uint16_t tag = 0;
    unsigned char value[4];
    if (!file.ReadU16(order, &tag) || !file.Read(value, sizeof value)) return false;
    const bool basic = (tag >= 1 && tag <= 3) || (tag >= 7 && tag <= 14) || tag == 256 || tag == 257;
    if (basic && after_extended_tags) return false;
    if (tag == 257 && value[0] == 255) extended_allowed = true;
    if (tag >= 258 && tag <= 263 && !extended_allowed) return false;
    if ((tag >= 258 && tag <= 262) || tag == 272) {
      if (!IsLevel(value[0]) || value[1] != 0 || DecodeU16(value + 2, order) != 0) return false;
    } else if (tag == 263) {
      if (!IsLevel(value[0]) || !IsLevel(value[1]) || !IsLevel(value[2]) || value[3] != 0) return false;
    }
    if (tag > 257) after_extended_tags = true;
  }
  return true;
}

// A maker-note entry at `entry` names the block: it lies at the entry plus the
// entry's offset, or failing that at the TIFF header plus that offset.
bool FindFromEntry(FileCursor& file, ByteOrder order, std::uint64_t entry, std::uint64_t tiff_header) {
  unsigned char bytes[kEntrySize];
  if (!file.ReadAt(entry, bytes, sizeof bytes)) return false;
  const std::uint32_t offset = DecodeU32(bytes + 8, order);
  if (file.BytesAre(entry + offset, kBlockTag)) return BlockIsValid(file, order, entry + offset);
  if (file.BytesAre(tiff_header + offset, kBlockTag)) return BlockIsValid(file, order, tiff_header + offset);
  return false;
}

// Walks the `count` entries at `entries` from the last one back: the entry
// with the block tag is the candidate; a smaller tag ends the search, as the
// entries are sorted by tag.
bool FindInDirectory(FileCursor& file, ByteOrder order, std::uint64_t entries, std::uint16_t count,
                     std::uint64_t tiff_header) {
  for (std::uint32_t i = count; i > 0; --i) {
    const std::uint64_t entry = entries + (i - 1) * kEntrySize;
    unsigned char tag_bytes[2];
    if (!file.ReadAt(entry, tag_bytes, sizeof tag_bytes)) return false;
    const std::uint16_t tag = DecodeU16(tag_bytes, order);
    if (tag == kMakerNoteBlockTag) return FindFromEntry(file, order, entry, tiff_header);
    if (tag < kMakerNoteBlockTag) return false;
  }
  return false;
}

// The named form: a maker name of at most 19 characters and its zero byte, a
// u16 not used, the entry count and the entries.
bool FindInNamedForm(FileCursor& file, ByteOrder order, std::uint64_t maker_note, std::uint64_t length,
                     std::uint64_t tiff_header) {
  char name[kMaxMakerName + 1];
  std::size_t name_length = 0;
  file.Seek(maker_note);
  for (;;) {
    if (name_length > kMaxMakerName || !file.Read(&name[name_length], 1)) return false;
    if (name[name_length] == '\0') break;
    ++name_length;
  }
  std::uint16_t unused = 0;
  std::uint16_t count = 0;
  if (!file.ReadU16(order, &unused) || !file.ReadU16(order, &count)) return false;
  const std::uint64_t header = name_length + 1 + 4;
  if (length < header || length - header < count * kEntrySize) return false;
  return FindInDirectory(file, order, maker_note + header, count, tiff_header);
}

bool FindInPlainForm(FileCursor& file, ByteOrder order, std::uint64_t maker_note, std::uint64_t length,
                     std::uint64_t tiff_header) {
  std::uint16_t count = 0;
  file.Seek(maker_note);
  if (!file.ReadU16(order, &count)) return false;
  if (length < 2 || length - 2 < count * kEntrySize) return false;
  return FindInDirectory(file, order, maker_note + 2, count, tiff_header);
}

}  // namespace

bool FindBlockDirect(FileCursor& file, ByteOrder order, std::uint64_t position) {
  return file.BytesAre(position, kBlockTag) && BlockIsValid(file, order, position);
}

bool FindBlockInMakerNote(FileCursor& file, ByteOrder order, std::uint64_t maker_note,
                          std::uint64_t length, std::uint64_t tiff_header) {
  if (FindInNamedForm(file, order, maker_note, length, tiff_header)) return true;
  if (FindInPlainForm(file, order, maker_note, length, tiff_header)) return true;
  // Some cameras put the entry at a fixed place instead of in a directory.
  const std::uint64_t fixed[] = {tiff_header + 768, tiff_header + 1024, maker_note + 55160};
  for (std::uint64_t position : fixed) {
    if (position >= file.size()) break;
    unsigned char tag_bytes[2];
    if (file.ReadAt(position, tag_bytes, sizeof tag_bytes) && DecodeU16(tag_bytes, order) == kMakerNoteBlockTag &&
        FindFromEntry(file, order, position, tiff_header)) {
      return true;
    }
  }
  return false;
}

}  // namespace tsl
