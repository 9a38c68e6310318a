// SPDX-License-Identifier: Apache-2.0
// The package reader: the tables of one package file, and its packed bytes.
//
// Open reads the header and the five group sections (file counts, offsets,
// sizes and names) into memory and keeps the file open: packed files are then
// read by name through that one descriptor, so a package renamed over while it
// is read is never mixed with another (CheckUnchanged tells). Nothing in a
// package is trusted: a count that the file cannot hold, and an entry that
// reaches past the end of the file, are refused at Open before anything is
// allocated for them.
//
// Small entries are read through a few windows of the package that are read
// whole, so that thousands of small files packed one after the other cost a
// read per window, not one each; the windows also hold the files of the
// groups that are read in turn (a layout's thumbnail, then its pictures).
//
// Failures are raised as SDK error codes (tsl::Raise).
#ifndef LAYOUTDESK_SDK_PACKAGE_PTSL_PACKAGE_INFO_H_
#define LAYOUTDESK_SDK_PACKAGE_PTSL_PACKAGE_INFO_H_

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file.h"
#include "platform/folder_handle.h"
#include "sdk/package/ptsl_format.h"

namespace tsl {

class PTSLPackageInfo {
 public:
  PTSLPackageInfo();
  virtual ~PTSLPackageInfo();
  PTSLPackageInfo(const PTSLPackageInfo&) = delete;
  PTSLPackageInfo& operator=(const PTSLPackageInfo&) = delete;

  // Clears, then reads and checks the package at the system path `path`.
  // Raises 7001 when nothing exists there, 7002 when the header is not this
  // format's, 6002 when the file cannot be opened, a table cannot be read in
  // full (a count larger than the rest of the file can hold included) or an
  // entry reaches past the end of the file, 5000 when memory runs out. After
  // a failure the reader stays cleared.
  void Open(std::string_view path);

  // Releases the tables, closes the file and forgets the path.
  void Clear();

  // Raises 6002 unless the opened file still has the size it had at Open and
  // the path still names that same file.
  void CheckUnchanged() const;

  // The path of the opened package; empty when cleared.
  const std::string& path() const { return path_; }

  // The number of files of `group`; 0 for a group outside 0-4.
  std::uint32_t FileCount(int group) const;

  // The stored name of entry `index` of `group` (at most 13 bytes, up to its
  // first zero byte). Raises 7003 for a group outside 0-4 or an index past
  // the group's last entry.
  std::string EntryName(int group, std::uint32_t index) const;

  // The offset and size of the first entry named `name`, searching groups 0
  // to 4 in table order. Raises 7004 when no entry has that name.
  void Find(std::string_view name, std::uint32_t* offset, std::uint32_t* size) const;

  // Reads `length` bytes from the start of the named entry's data into
  // `buffer` (a length beyond the entry's size reads on into what follows).
  // Raises 6100 for a null buffer, 7004 for an unknown name, 6002 when the
  // package cannot be opened or sought or the read comes back short.
  void ReadEntry(std::string_view name, void* buffer, std::uint32_t length) const;

  // The whole named entry. Raises 7004 for an unknown name, 6002 when the
  // entry lies past the end of the package (checked before anything is
  // allocated) or cannot be read, 5000 when memory runs out.
  std::string ReadWholeEntry(std::string_view name) const;

  // Copies the whole entry of `size` bytes at `offset` (as Find gives them)
  // to `out`: a small one from the windows, a large one inside the host where
  // the two files allow, else through `block` (of `block_size` bytes, which
  // bounds the memory used). Raises 6002 when the entry lies past the end of
  // the package or a read or write fails.
  void CopyEntry(std::uint32_t offset, std::uint32_t size, platform::File* out, unsigned char* block,
                 std::size_t block_size) const;

  // CopyEntry always through `block`, reading at offsets: several threads
  // may copy entries at once, each with its own block.
  void CopyEntryDirect(std::uint32_t offset, std::uint32_t size, platform::File* out, unsigned char* block,
                       std::size_t block_size) const;

 private:
  struct Group {
    std::vector<std::uint32_t> offsets;
    std::vector<std::uint32_t> sizes;
    std::vector<std::array<char, package_format::kNameFieldSize>> names;
  };

  // A piece of the package held in memory.
  struct Window {
    std::unique_ptr<unsigned char[]> bytes;
    std::uint64_t start = 0;
    std::size_t size = 0;
    std::uint64_t used = 0;  // when it last served a read, to replace the oldest
  };

  void ReadGroups(platform::File* file);
  void ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const;
  void ReadStraight(std::uint64_t offset, void* buffer, std::size_t count) const;
  void CopyThrough(std::uint64_t at, std::uint64_t left, platform::File* out, unsigned char* block,
                   std::size_t block_size) const;
  // The `count` bytes at `offset`, for a count of at most kWindowSize; valid
  // until the next read.
  const unsigned char* Windowed(std::uint64_t offset, std::size_t count) const;

  std::string path_;
  // Reading is no change of what the reader holds: const operations read
  // through it.
  mutable platform::File file_;
  platform::FileIdentity identity_;
  std::uint64_t file_size_ = 0;
  std::array<Group, package_format::kGroupCount> groups_;
  // The entries by upper-cased stored name, so that a package of many files
  // is not searched from the start for every name: an open-addressed table
  // of entry numbers (counted across the groups in order, plus one; 0 for a
  // free slot) twice as large as the entries, of which a name's first entry
  // is kept. Four bytes a slot: a package of many thousand files holds its
  // tables in a few megabytes.
  std::uint32_t Slot(std::string_view upper) const;
  std::string_view NameOf(std::uint32_t number, std::uint32_t* offset, std::uint32_t* size) const;
  std::vector<std::uint32_t> by_name_;
  mutable std::array<Window, 4> windows_;
  mutable std::uint64_t reads_ = 0;
};

}  // namespace tsl

#endif  // LAYOUTDESK_SDK_PACKAGE_PTSL_PACKAGE_INFO_H_
