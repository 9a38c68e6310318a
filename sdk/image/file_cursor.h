// SPDX-License-Identifier: Apache-2.0
// A bounds-checked reading cursor over one open file.
//
// The metadata reader is fed files from anywhere, so every read names its
// position and length and is checked against the file's size before any byte
// is copied: a read that would end past the file fails and copies nothing.
// Reads are served from one fixed-size window of the file, so the small reads
// a directory walk makes cost no system call each and memory use never
// depends on what the file says.
#ifndef LAYOUTDESK_SDK_IMAGE_FILE_CURSOR_H_
#define LAYOUTDESK_SDK_IMAGE_FILE_CURSOR_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/file.h"

namespace tsl {

enum class ByteOrder { kLittle, kBig };

class FileCursor {
 public:
  FileCursor() = default;
  FileCursor(const FileCursor&) = delete;
  FileCursor& operator=(const FileCursor&) = delete;

  // Opens the file at `system_path` for reading; false when it cannot be
  // opened or read (a folder, for one). The position starts at 0.
  bool Open(std::string_view system_path);

  std::uint64_t size() const { return size_; }
  std::uint64_t position() const { return position_; }

  // Moves to `offset`. Any offset is accepted; reads from beyond the end fail.
  void Seek(std::uint64_t offset) { position_ = offset; }

  // Moves `count` bytes on; false (position unchanged) when that passes the
  // end of the file.
  bool Skip(std::uint64_t count);

  // Reads `count` bytes at the position into `out` and moves past them. False,
  // copying nothing and leaving the position, when they do not all lie inside
  // the file or the file cannot be read.
  bool Read(void* out, std::size_t count);

  // Reads `count` bytes at `offset` without moving the position.
  bool ReadAt(std::uint64_t offset, void* out, std::size_t count);

  // Unsigned numbers in `order` at the position, moving past them.
  bool ReadU16(ByteOrder order, std::uint16_t* value);
  bool ReadU32(ByteOrder order, std::uint32_t* value);

  // True when the `expected.size()` bytes at `offset` equal `expected`; false
  // also when they lie beyond the file. The position does not move.
  bool BytesAre(std::uint64_t offset, std::string_view expected);

 private:
  static constexpr std::size_t kWindowSize = 64 * 1024;

  // Fills the window from `offset` (inside the file) on.
  bool LoadWindow(std::uint64_t offset);

  // True when [offset, offset + count) lies inside the file.
  bool InFile(std::uint64_t offset, std::uint64_t count) const {
    return offset <= size_ && count <= size_ - offset;
  }

  platform::File file_;
  std::uint64_t size_ = 0;
  std::uint64_t position_ = 0;
  std::uint64_t window_start_ = 0;
  std::size_t window_length_ = 0;
  std::unique_ptr<unsigned char[]> window_;  // kWindowSize bytes once open
};

// Decodes numbers stored in `order`.
std::uint16_t DecodeU16(const unsigned char* bytes, ByteOrder order);
std::uint32_t DecodeU32(const unsigned char* bytes, ByteOrder order);

}  // namespace tsl

#endif  // LAYOUTDESK_SDK_IMAGE_FILE_CURSOR_H_
