// SPDX-License-Identifier: Apache-2.0
#include "sdk/image/file_cursor.h"

#include <cstring>

namespace tsl {

// Bytes 12 34 (hex) give 0x3412 in little order and 0x1234 in big.
std::uint16_t DecodeU16(const unsigned char* bytes, ByteOrder order) {
  if (order == ByteOrder::kLittle) return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
  return static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]);
}

// Each byte is widened before its shift, as a shift by 24 could reach the sign bit of an int.
std::uint32_t DecodeU32(const unsigned char* bytes, ByteOrder order) {
  if (order == ByteOrder::kLittle) {
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
  }
  return (static_cast<std::uint32_t>(bytes[0]) << 24) | (static_cast<std::uint32_t>(bytes[1]) << 16) |
         (static_cast<std::uint32_t>(bytes[2]) << 8) | static_cast<std::uint32_t>(bytes[3]);
}

bool FileCursor::Open(std::string_view system_path) {
  // Forgets the window of a file opened earlier, so its bytes cannot be served for the new one.
  size_ = 0;
  position_ = 0;
  window_start_ = 0;
  window_length_ = 0;
  // The platform calls return a true value on failure, the reverse of this class's methods.
  if (file_.Open(system_path, platform::File::Mode::kRead)) return false;
  // Not cleared: bytes are only ever copied out of the part that was filled.
  if (!window_) window_.reset(new unsigned char[kWindowSize]);
  // The first window is read at once: photo metadata sits at the start, and
  // a folder or another object that cannot be read as a file fails here.
  if (file_.Size(&size_) || !LoadWindow(0)) {
    file_.Close();
    return false;
  }
  return true;
}

bool FileCursor::LoadWindow(std::uint64_t offset) {
  // `offset` must not exceed size_, or this subtraction wraps round.
  const std::uint64_t left = size_ - offset;
  const std::size_t length = left < kWindowSize ? static_cast<std::size_t>(left) : kWindowSize;
  std::size_t done = 0;
  // Emptied before the read, which may overwrite part of the buffer and then fail; the old range
  // would no longer match the bytes.
  window_length_ = 0;
  // An empty file has nothing to load and still opens.
  if (length == 0) return true;
  if (file_.Seek(offset) || file_.Read(window_.get(), length, &done) || done != length) return false;
  window_start_ = offset;
  window_length_ = length;
  return true;
}

bool FileCursor::Skip(std::uint64_t count) {
  if (!InFile(position_, count)) return false;
  position_ += count;
  return true;
}

bool FileCursor::Read(void* out, std::size_t count) {
  if (!ReadAt(position_, out, count)) return false;
  position_ += count;
  return true;
}

bool FileCursor::ReadAt(std::uint64_t offset, void* out, std::size_t count) {
  if (!InFile(offset, count)) return false;
  if (count == 0) return true;
  // Each test guards the subtraction after it. With a window of 0 to 65536, 10 bytes at 65530 find
  // only 6 left and cause a reload.
  const bool in_window = offset >= window_start_ && offset - window_start_ <= window_length_ &&
                         count <= window_length_ - (offset - window_start_);
  if (!in_window) {
    std::size_t done = 0;
    if (count > kWindowSize) {
      // Larger than the window: read straight into the caller's buffer.
      if (file_.Seek(offset) || file_.Read(out, count, &done) || done != count) return false;
      return true;
    }
    // The new window starts at `offset`, and the range check and size test above ensure that it
    // holds all `count` bytes.
    if (!LoadWindow(offset)) return false;
  }
  std::memcpy(out, window_.get() + (offset - window_start_), count);
  return true;
}

bool FileCursor::ReadU16(ByteOrder order, std::uint16_t* value) {
  unsigned char bytes[2];
  if (!Read(bytes, sizeof bytes)) return false;
  *value = DecodeU16(bytes, order);
  return true;
}

bool FileCursor::ReadU32(ByteOrder order, std::uint32_t* value) {
  unsigned char bytes[4];
  if (!Read(bytes, sizeof bytes)) return false;
  *value = DecodeU32(bytes, order);
  return true;
}

bool FileCursor::BytesAre(std::uint64_t offset, std::string_view expected) {
  char bytes[32];
  // An expected text of more than 32 bytes gives false whatever the file holds.
  if (expected.size() > sizeof bytes || !ReadAt(offset, bytes, expected.size())) return false;
  return std::memcmp(bytes, expected.data(), expected.size()) == 0;
}

}  // namespace tsl
