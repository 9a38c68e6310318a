// SPDX-License-Identifier: Apache-2.0
#include "sdk/package/ptsl_package_info.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/code_page.h"
#include "platform/file.h"
#include "platform/file_system.h"
#include "platform/folder_handle.h"
#include "sdk/library/tsl_error.h"
#include "sdk/package/ptsl_names.h"

namespace tsl {

namespace fmt = package_format;

namespace {

// Reads exactly `count` bytes or raises 6002.
void ReadExactly(platform::File* file, void* buffer, std::size_t count) {
  std::size_t done = 0;
  if (file->Read(buffer, count, &done) || done != count) Raise(kErrFile);
}

// Entries up to this size are read through the windows; larger ones straight
// into the caller's buffer.
constexpr std::size_t kWindowSize = 256 << 10;

std::string_view StoredName(const std::array<char, fmt::kNameFieldSize>& field) {
  return std::string_view(field.data(), strnlen(field.data(), field.size()));
}

}  // namespace

PTSLPackageInfo::PTSLPackageInfo() = default;
PTSLPackageInfo::~PTSLPackageInfo() = default;

void PTSLPackageInfo::Open(std::string_view path) {
  Clear();
  try {
    if (!platform::PathExists(path)) Raise(kErrNoPackageFile);
    if (file_.Open(path, platform::File::Mode::kRead)) Raise(kErrFile);
    if (!platform::IdentifyFile(file_, &identity_).ok()) Raise(kErrFile);
    file_size_ = identity_.size;
    unsigned char header[fmt::kHeaderSize];
    ReadExactly(&file_, header, sizeof header);
    if (std::memcmp(header, fmt::kMagic, sizeof fmt::kMagic) != 0 ||
        header[fmt::kVersionMajorOffset] != fmt::kVersionMajor ||
        header[fmt::kVersionMinorOffset] != fmt::kVersionMinor ||
        fmt::GetU32(header + fmt::kFirstDirectoryOffset) != fmt::kHeaderSize) {
      Raise(kErrNotPackage);
    }
    ReadGroups(&file_);
    std::size_t entries = 0;
    for (const Group& group : groups_) entries += group.names.size();
    // Entries are bounded by the package size (a table record each), far
    // below 2^31: the table size cannot overflow.
    std::size_t slots = 16;
    while (slots < 2 * entries) slots *= 2;
    by_name_.assign(slots, 0);
    std::uint32_t number = 0;
    for (const Group& group : groups_) {
      for (std::size_t i = 0; i < group.names.size(); ++i) {
        ++number;
        // An entry that reaches past the end is a package cut short: refused
        // here, so that no reader takes it for a whole one.
        if (std::uint64_t{group.offsets[i]} + group.sizes[i] > file_size_) Raise(kErrFile);
        std::uint32_t& slot = by_name_[Slot(package_names::UpperSingleByte(StoredName(group.names[i])))];
        if (slot == 0) slot = number;
      }
    }
    path_.assign(path);
  } catch (...) {
    Clear();
    throw;
  }
}

// The sections follow the header and one another with no gap; only each
// directory's file count is taken from it. The count is checked against the
// bytes left in the file before its tables are allocated, so a damaged count
// fails as a short read instead of a huge allocation.
void PTSLPackageInfo::ReadGroups(platform::File* file) {
  std::uint64_t position = fmt::kHeaderSize;
  for (Group& group : groups_) {
    unsigned char directory[fmt::kDirectorySize];
    ReadExactly(file, directory, sizeof directory);
    position += sizeof directory;
    std::uint32_t n = fmt::GetU32(directory + fmt::kCountValueOffset);
    if (n == 0) continue;
    std::uint64_t table_bytes = std::uint64_t{n} * fmt::kTableBytesPerFile;
    if (position > file_size_ || table_bytes > file_size_ - position) Raise(kErrFile);
    std::vector<unsigned char> tables(static_cast<std::size_t>(table_bytes));
    ReadExactly(file, tables.data(), tables.size());
    position += table_bytes;
    group.offsets.resize(n);
    group.sizes.resize(n);
    group.names.resize(n);
    const unsigned char* sizes = tables.data() + fmt::kSizeTableFactor * std::size_t{n};
    const unsigned char* names = tables.data() + fmt::kNameTableFactor * std::size_t{n};
    for (std::uint32_t i = 0; i < n; ++i) {
      group.offsets[i] = fmt::GetU32(tables.data() + sizeof(std::uint32_t) * std::size_t{i});
      group.sizes[i] = fmt::GetU32(sizes + sizeof(std::uint32_t) * std::size_t{i});
      std::memcpy(group.names[i].data(), names + fmt::kNameFieldSize * std::size_t{i}, fmt::kNameFieldSize);
    }
  }
}

void PTSLPackageInfo::Clear() {
  path_.clear();
  file_.Close();
  for (Window& window : windows_) window.size = 0;
  identity_ = platform::FileIdentity{};
  file_size_ = 0;
  for (Group& group : groups_) group = Group{};
  by_name_ = std::vector<std::uint32_t>();
}

std::uint32_t PTSLPackageInfo::FileCount(int group) const {
  if (group < 0 || group >= fmt::kGroupCount) return 0;
  return static_cast<std::uint32_t>(groups_[group].names.size());
}

std::string PTSLPackageInfo::EntryName(int group, std::uint32_t index) const {
  if (group < 0 || group >= fmt::kGroupCount || index >= groups_[group].names.size()) Raise(kErrPackageIndex);
  return std::string(StoredName(groups_[group].names[index]));
}

void PTSLPackageInfo::Find(std::string_view name, std::uint32_t* offset, std::uint32_t* size) const {
  name = name.substr(0, std::min(name.size(), name.find('\0')));
  // No stored name is longer than its field.
  if (by_name_.empty() || name.size() > fmt::kMaxNameLength) Raise(kErrPackageEntryMissing);
  const std::uint32_t number = by_name_[Slot(package_names::UpperSingleByte(name))];
  if (number == 0) Raise(kErrPackageEntryMissing);
  NameOf(number, offset, size);
}

// The slot of `upper` in by_name_: the one holding its entry, or the free
// one where it would go.
std::uint32_t PTSLPackageInfo::Slot(std::string_view upper) const {
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (char c : upper) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  const std::uint32_t mask = static_cast<std::uint32_t>(by_name_.size() - 1);
  char stored[fmt::kNameFieldSize];
  for (std::uint32_t at = hash & mask;; at = (at + 1) & mask) {
    const std::uint32_t number = by_name_[at];
    if (number == 0) return at;
    std::uint32_t offset = 0, size = 0;
    const std::string_view name = NameOf(number, &offset, &size);
    if (name.size() != upper.size()) continue;
    std::memcpy(stored, name.data(), name.size());
    platform::UpperSingleByte(stored, name.size());
    if (std::memcmp(stored, upper.data(), upper.size()) == 0) return at;
  }
}

// The stored name, offset and size of entry `number` (as by_name_ holds it).
std::string_view PTSLPackageInfo::NameOf(std::uint32_t number, std::uint32_t* offset, std::uint32_t* size) const {
  std::size_t index = number - 1;
  for (const Group& group : groups_) {
    if (index < group.names.size()) {
      *offset = group.offsets[index];
      *size = group.sizes[index];
      return StoredName(group.names[index]);
    }
    index -= group.names.size();
  }
  Raise(kErrPackageIndex);  // never: numbers come from the groups
}

void PTSLPackageInfo::ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const {
  if (count <= kWindowSize) {
    std::memcpy(buffer, Windowed(offset, count), count);
    return;
  }
  ReadStraight(offset, buffer, count);
}

void PTSLPackageInfo::ReadStraight(std::uint64_t offset, void* buffer, std::size_t count) const {
  std::size_t done = 0;
  if (!file_.IsOpen() || file_.ReadAt(offset, buffer, count, &done) || done != count) Raise(kErrFile);
}

const unsigned char* PTSLPackageInfo::Windowed(std::uint64_t offset, std::size_t count) const {
  ++reads_;
  Window* oldest = &windows_[0];
  for (Window& window : windows_) {
    // A window never filled holds no bytes, not even the empty run at its
    // start: what is returned is always a buffer.
    if (window.bytes && offset >= window.start && count <= window.size &&
        offset - window.start <= window.size - count) {
      window.used = reads_;
      return window.bytes.get() + (offset - window.start);
    }
    if (window.used < oldest->used) oldest = &window;
  }
  if (!oldest->bytes) oldest->bytes.reset(new unsigned char[kWindowSize]);
  // As much as the file holds from `offset` on, up to a window.
  const std::size_t want =
      offset < file_size_ ? static_cast<std::size_t>(std::min<std::uint64_t>(kWindowSize, file_size_ - offset)) : 0;
  std::size_t done = 0;
  oldest->size = 0;
  if (!file_.IsOpen() || file_.ReadAt(offset, oldest->bytes.get(), std::max(want, count), &done) || done < count) {
    Raise(kErrFile);
  }
  oldest->start = offset;
  oldest->size = done;
  oldest->used = reads_;
  return oldest->bytes.get();
}

void PTSLPackageInfo::CheckUnchanged() const {
  platform::FileIdentity now, named;
  if (!file_.IsOpen() || !platform::IdentifyFile(file_, &now).ok() || now.size != identity_.size ||
      !platform::IdentifyPath(path_, &named).ok() || !named.SameFile(identity_)) {
    Raise(kErrFile);
  }
}

void PTSLPackageInfo::ReadEntry(std::string_view name, void* buffer, std::uint32_t length) const {
  if (buffer == nullptr) Raise(kErrArgument);
  std::uint32_t offset = 0, size = 0;
  Find(name, &offset, &size);
  ReadAt(offset, buffer, length);
}

std::string PTSLPackageInfo::ReadWholeEntry(std::string_view name) const {
  std::uint32_t offset = 0, size = 0;
  Find(name, &offset, &size);
  if (std::uint64_t{offset} + size > file_size_) Raise(kErrFile);
  std::string bytes(size, '\0');
  ReadAt(offset, bytes.data(), bytes.size());
  return bytes;
}

void PTSLPackageInfo::CopyEntry(std::uint32_t offset, std::uint32_t size, platform::File* out, unsigned char* block,
                                std::size_t block_size) const {
  if (std::uint64_t{offset} + size > file_size_) Raise(kErrFile);
  std::size_t written = 0;
  if (size <= kWindowSize) {
    if (out->Write(Windowed(offset, size), size, &written) || written != size) Raise(kErrFile);
    return;
  }
  // A large entry is copied inside the host where it can, without passing
  // through the block; what it cannot copy is read and written.
  std::uint64_t copied = 0;
  if (file_.Seek(offset)) Raise(kErrFile);
  std::error_code error = file_.CopyTo(out, size, &copied);
  if (error && error != std::errc::not_supported) Raise(kErrFile);
  if (!error && copied != size) Raise(kErrFile);  // the package ended early
  CopyThrough(offset + copied, size - copied, out, block, block_size);
}

void PTSLPackageInfo::CopyEntryDirect(std::uint32_t offset, std::uint32_t size, platform::File* out,
                                      unsigned char* block, std::size_t block_size) const {
  if (std::uint64_t{offset} + size > file_size_) Raise(kErrFile);
  CopyThrough(offset, size, out, block, block_size);
}

void PTSLPackageInfo::CopyThrough(std::uint64_t at, std::uint64_t left, platform::File* out, unsigned char* block,
                                  std::size_t block_size) const {
  while (left > 0) {
    std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(left, block_size));
    ReadStraight(at, block, count);
    at += count;
    std::size_t written = 0;
    if (out->Write(block, count, &written) || written != count) Raise(kErrFile);
    left -= count;
  }
}

}  // namespace tsl
