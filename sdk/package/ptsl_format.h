// SPDX-License-Identifier: Apache-2.0
// The fixed numbers of the package byte layout and its little-endian fields.
//
// A package is a 12-byte header, five group sections (a 66-byte directory and,
// for a group with n files, n offsets, n sizes and n 13-byte names) and the
// packed files back to back. The writer and the reader share these constants
// so that both sides agree on every byte.
#ifndef LAYOUTDESK_SDK_PACKAGE_PTSL_FORMAT_H_
#define LAYOUTDESK_SDK_PACKAGE_PTSL_FORMAT_H_

#include <cstddef>
#include <cstdint>

namespace tsl::package_format {

inline constexpr char kMagic[6] = {'K', 'D', 'T', 'S', 'L', '\0'};
inline constexpr std::uint8_t kVersionMajor = 1;
inline constexpr std::uint8_t kVersionMinor = 0;
inline constexpr std::size_t kHeaderSize = 12;
inline constexpr int kGroupCount = 5;
// The groups in the order they are stored: layout documents, their
// attachments (layout set document, camera thumbnail, sounds), thumbnails and
// pictures; the fifth group is reserved.
inline constexpr int kLayoutGroup = 0;
inline constexpr int kAttachmentGroup = 1;
inline constexpr int kThumbnailGroup = 2;
inline constexpr int kPictureGroup = 3;
// Byte offsets inside the header: the magic at 0, the version bytes, and the
// offset of the first group directory (always the header's own length).
inline constexpr std::size_t kVersionMajorOffset = 6;
inline constexpr std::size_t kVersionMinorOffset = 7;
inline constexpr std::size_t kFirstDirectoryOffset = 8;
// A group directory: a u16 entry count, five 12-byte tagged entries (u16 tag,
// u16 value type, u32 value count, u32 value) and a u32 link to the next
// group's directory.
inline constexpr std::size_t kDirectorySize = 66;
inline constexpr std::uint16_t kDirectoryEntries = 5;
inline constexpr std::size_t kEntriesOffset = 2;
inline constexpr std::size_t kEntrySize = 12;
inline constexpr std::size_t kEntryTypeOffset = 2;
inline constexpr std::size_t kEntryCountOffset = 4;
inline constexpr std::size_t kEntryValueOffset = 8;
inline constexpr std::size_t kLinkOffset = 62;
inline constexpr std::uint16_t kValueTypeU32 = 4;
// Tags of the five entries, added to 100 times the group number: file count,
// offset table, size table, name table, next directory.
inline constexpr std::uint16_t kEntryTags[kDirectoryEntries] = {1, 2, 3, 4, 99};
inline constexpr std::uint16_t kTagsPerGroup = 100;
inline constexpr std::size_t kNameFieldSize = 13;
inline constexpr std::size_t kMaxNameLength = kNameFieldSize - 1;
// Bytes of the three tables per file: offset, size and name.
inline constexpr std::size_t kTableBytesPerFile = 4 + 4 + kNameFieldSize;
// Offset inside a directory of its first entry's value: the group's file count.
inline constexpr std::size_t kCountValueOffset = kEntriesOffset + kEntryValueOffset;
// The tables of a group of n files follow its directory: n u32 offsets, then
// n u32 sizes (at 4 n), then n names (at 8 n).
inline constexpr std::size_t kSizeTableFactor = 4;
inline constexpr std::size_t kNameTableFactor = 8;
// Packed files are copied through a buffer of this size, so memory does not
// grow with the size of the files.
inline constexpr std::size_t kCopyBlockSize = 1 << 20;
// Every offset and size is 32 bits: a package stays below 4 GiB.
inline constexpr std::uint64_t kMaxPackageSize = 0xFFFFFFFFull;

// Numbers in a package are little-endian whatever the host; these write and
// read them at `out` / `in`, which must hold 2 or 4 bytes.
inline void PutU16(unsigned char* out, std::uint16_t value) {
  out[0] = static_cast<unsigned char>(value);
  out[1] = static_cast<unsigned char>(value >> 8);
}

inline void PutU32(unsigned char* out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(value >> (8 * i));
}

inline std::uint32_t GetU32(const unsigned char* in) {
  return static_cast<std::uint32_t>(in[0]) | static_cast<std::uint32_t>(in[1]) << 8 |
         static_cast<std::uint32_t>(in[2]) << 16 | static_cast<std::uint32_t>(in[3]) << 24;
}

}  // namespace tsl::package_format

#endif  // LAYOUTDESK_SDK_PACKAGE_PTSL_FORMAT_H_
