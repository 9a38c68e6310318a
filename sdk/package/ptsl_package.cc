// SPDX-License-Identifier: Apache-2.0
#include "sdk/package/ptsl_package.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/file.h"
#include "platform/file_system.h"
#include "platform/folder_handle.h"
#include "platform/system_path_text.h"
#include "sdk/library/tsl_error.h"
#include "sdk/package/parse_round.h"
#include "sdk/package/ptsl_names.h"

namespace tsl {

namespace fmt = package_format;

PTSLPackage::PTSLPackage() = default;
PTSLPackage::~PTSLPackage() = default;

namespace {

// A hash in the manner of FNV-1a, eight bytes a step, taken block by block:
// it tells an edited layout from the analysed one. Blocks are whole numbers
// of steps, so hashing a text block by block gives what hashing it whole
// gives.
constexpr std::uint64_t kHashStart = 14695981039346656037ull;
static_assert(fmt::kCopyBlockSize % sizeof(std::uint64_t) == 0);

std::uint64_t HashOn(std::uint64_t hash, const unsigned char* bytes, std::size_t count) {
  std::size_t i = 0;
  for (; i + sizeof(std::uint64_t) <= count; i += sizeof(std::uint64_t)) {
    std::uint64_t word;
    std::memcpy(&word, bytes + i, sizeof word);
    hash = (hash ^ word) * 0x9E3779B97F4A7C15ull;
    hash ^= hash >> 29;
  }
  for (; i < count; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
  return hash;
}

// Reads a file of known size block by block on a thread of its own, one
// block ahead of the block taken, so that the next block is read while the
// last is written. After the last block it reads once more, to tell a file
// that grew.
class BlockReader {
 public:
  // Reads `size` bytes of `in` into `first` and `second` (each a copy
  // block), in turn; `in` and both buffers must outlive the reader.
  BlockReader(platform::File* in, std::uint64_t size, unsigned char* first, unsigned char* second)
      : in_(in), left_(size), buffers_{first, second}, thread_([this] { Run(); }) {}

  ~BlockReader() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }

  BlockReader(const BlockReader&) = delete;
  BlockReader& operator=(const BlockReader&) = delete;

  // Gives back the block taken before and waits for the next: `*block` and
  // `*count` get it, or null after the last. False when a read failed, the
  // file ended early or it holds more than its size said.
  bool Next(const unsigned char** block, std::size_t* count) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (taken_ >= 0) {
      full_[taken_] = false;
      taken_ = -1;
      changed_.notify_all();
    }
    changed_.wait(lock, [&] { return full_[next_] || failed_ || ended_; });
    *block = nullptr;
    *count = 0;
    if (!full_[next_]) return !failed_;
    taken_ = next_;
    next_ ^= 1;
    *block = buffers_[taken_];
    *count = sizes_[taken_];
    return true;
  }

 private:
  void Run() {
    for (int slot = 0;; slot ^= 1) {
      std::uint64_t left = 0;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return stop_ || !full_[slot]; });
        if (stop_) return;
        left = left_;
      }
      const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(left, fmt::kCopyBlockSize));
      std::size_t got = 0;
      unsigned char extra;
      const bool ok = count > 0 ? !in_->Read(buffers_[slot], count, &got) && got == count
                                : !in_->Read(&extra, 1, &got) && got == 0;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!ok) {
          failed_ = true;
        } else if (count == 0) {
          ended_ = true;
        } else {
          sizes_[slot] = count;
          full_[slot] = true;
          left_ -= count;
        }
      }
      changed_.notify_all();
      if (!ok || count == 0) return;
    }
  }

  platform::File* const in_;
  std::uint64_t left_;  // bytes still to be read
  unsigned char* const buffers_[2];
  std::size_t sizes_[2] = {0, 0};
  bool full_[2] = {false, false};
  int taken_ = -1;  // the buffer the caller holds
  int next_ = 0;    // the buffer it takes next
  bool failed_ = false, ended_ = false, stop_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread thread_;  // last: it starts once the rest is set
};

// Opens `source`, checks it is the file analysed, and reads its `size`
// bytes into `bytes`, which has room for one byte more: a short read means
// the file shrank since its size was recorded, one byte more that it grew
// (the size table would no longer be true). False on any failure, or when a
// layout document's bytes are not those analysed.
template <typename Source>
bool ReadSmall(const Source& source, unsigned char* bytes) {
  platform::File in;
  if (source.place != nullptr ? in.OpenPlace(*source.place) : in.Open(source.path, platform::File::Mode::kRead)) {
    return false;
  }
  // Only the file the analysis checked is copied: one swapped in for it
  // since (a link to a private file, say) is not.
  platform::FileIdentity now;
  if (source.identity != nullptr && (!platform::IdentifyAtOpen(in, &now).ok() ||
                                     !now.SameFile(*source.identity) || now.size != source.size)) {
    return false;
  }
  std::size_t done = 0;
  if (in.ReadAtLeast(bytes, source.size, std::size_t{source.size} + 1, &done) || done != source.size) return false;
  // A layout edited since it was analysed could not be opened from the package.
  return source.digest == nullptr ||
         (source.size == source.digest->size && HashOn(kHashStart, bytes, source.size) == source.digest->hash);
}

}  // namespace

PTSLPackage::Digest PTSLPackage::DigestOf(std::string_view bytes) {
  return Digest{bytes.size(), HashOn(kHashStart, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size())};
}

void PTSLPackage::Build(const GroupLists& groups, const Analysed* analysed) {
  layout_.clear();
  sources_.clear();
  mode_ = 0666;
  if (analysed != nullptr) {
    for (int g = 0; g < fmt::kGroupCount; ++g) {
      if (analysed->identities[g].size() != groups[g].size() || analysed->places[g].size() != groups[g].size()) {
        Raise(kErrUnexpected);
      }
    }
    if (analysed->layout_digests.size() != groups[fmt::kLayoutGroup].size()) Raise(kErrUnexpected);
  }
  sources_.reserve(groups[0].size() + groups[1].size() + groups[2].size() + groups[3].size() + groups[4].size());

  // Every offset is 32 bits; sums are made in 64 bits and checked against that
  // limit before they are stored.
  std::uint64_t data_start = fmt::kHeaderSize;
  for (const auto& list : groups) data_start += fmt::kDirectorySize + fmt::kTableBytesPerFile * std::uint64_t{list.size()};
  if (data_start > fmt::kMaxPackageSize) Raise(kErrFile);

  layout_.assign(static_cast<std::size_t>(data_start), 0);
  unsigned char* out = layout_.data();
  std::memcpy(out, fmt::kMagic, sizeof fmt::kMagic);
  out[fmt::kVersionMajorOffset] = fmt::kVersionMajor;
  out[fmt::kVersionMinorOffset] = fmt::kVersionMinor;
  fmt::PutU32(out + fmt::kFirstDirectoryOffset, fmt::kHeaderSize);

  std::uint64_t directory = fmt::kHeaderSize;
  std::uint64_t data = data_start;
  for (int g = 0; g < fmt::kGroupCount; ++g) {
    const auto& list = groups[g];
    const std::uint32_t n = static_cast<std::uint32_t>(list.size());
    const std::uint64_t next = directory + fmt::kDirectorySize + fmt::kTableBytesPerFile * std::uint64_t{n};
    const bool last = g == fmt::kGroupCount - 1;
    const std::uint32_t link = last ? 0 : static_cast<std::uint32_t>(next);
    const std::uint32_t tables = static_cast<std::uint32_t>(directory + fmt::kDirectorySize);
    const std::uint32_t values[fmt::kDirectoryEntries] = {
        n, n ? tables : 0, n ? tables + static_cast<std::uint32_t>(fmt::kSizeTableFactor) * n : 0,
        n ? tables + static_cast<std::uint32_t>(fmt::kNameTableFactor) * n : 0, link};

    unsigned char* dir = out + directory;
    fmt::PutU16(dir, fmt::kDirectoryEntries);
    for (int e = 0; e < fmt::kDirectoryEntries; ++e) {
      unsigned char* entry = dir + fmt::kEntriesOffset + fmt::kEntrySize * static_cast<std::size_t>(e);
      fmt::PutU16(entry, static_cast<std::uint16_t>(fmt::kTagsPerGroup * g + fmt::kEntryTags[e]));
      fmt::PutU16(entry + fmt::kEntryTypeOffset, fmt::kValueTypeU32);
      fmt::PutU32(entry + fmt::kEntryCountOffset, 1);
      fmt::PutU32(entry + fmt::kEntryValueOffset, values[e]);
    }
    fmt::PutU32(dir + fmt::kLinkOffset, link);

    unsigned char* offsets = out + tables;
    unsigned char* sizes = offsets + fmt::kSizeTableFactor * std::size_t{n};
    unsigned char* names = offsets + fmt::kNameTableFactor * std::size_t{n};
    for (std::uint32_t i = 0; i < n; ++i) {
      const std::string& path = list[i];
      std::string_view name = package_names::FileNamePart(path);
      if (name.size() > fmt::kMaxNameLength) Raise(kErrNameTooLong);
      const platform::FileIdentity* seen = analysed != nullptr ? &analysed->identities[g][i] : nullptr;
      platform::FileIdentity info;
      if (seen != nullptr) {
        info = *seen;
      } else if (!platform::IdentifyPath(path, &info).ok()) {
        Raise(kErrFile);
      }
      if (!info.regular) Raise(kErrFile);
      if (info.size > fmt::kMaxPackageSize || data + info.size > fmt::kMaxPackageSize) Raise(kErrFile);
      const std::uint32_t size = static_cast<std::uint32_t>(info.size);
      fmt::PutU32(offsets + sizeof(std::uint32_t) * std::size_t{i}, static_cast<std::uint32_t>(data));
      fmt::PutU32(sizes + sizeof(std::uint32_t) * std::size_t{i}, size);
      std::memcpy(names + fmt::kNameFieldSize * std::size_t{i}, name.data(), name.size());
      // Others may read or write the package only as far as they may every
      // source: a private picture does not become readable by being packed.
      mode_ &= 0600 | info.mode;
      const Digest* digest = seen != nullptr && g == fmt::kLayoutGroup ? &analysed->layout_digests[i] : nullptr;
      const platform::FilePlace* place = seen != nullptr ? &analysed->places[g][i] : nullptr;
      if (place != nullptr && place->empty()) place = nullptr;
      // Thousands of layouts: a path is kept only where no place stands for it.
      sources_.push_back(Source{place != nullptr ? std::string() : path, size, seen, place, digest});
      data += size;
    }
    directory = next;
  }
}

void PTSLPackage::Write(std::string_view output_path) {
  left_behind_.clear();
  if (platform::PathExists(output_path)) Raise(kErrPackageExists);
  std::string_view name = package_names::FileNamePart(output_path);
  std::string folder_path(output_path.substr(0, output_path.size() - name.size()));
  if (folder_path.size() > 3 && platform::EndsWithBackslash(folder_path)) folder_path.pop_back();
  platform::FolderHandle folder;
  if (name.empty() || !folder.Open(folder_path).ok()) Raise(kErrFile);

  // The package is made without a name and linked in once whole, so a pack
  // that is killed leaves nothing. Where the file system cannot, it is made
  // under a temporary name, and what packs killed in this folder left that
  // way is removed first.
  platform::File out;
  std::string temporary;
  if (!folder.CreateAnonymous(&out, mode_).ok()) {
    std::vector<platform::FolderHandle::Entry> entries;
    if (folder.List(&entries).ok()) {
      for (const auto& entry : entries) {
        if (platform::FolderHandle::IsTemporaryName(entry.name)) folder.RemoveStaleTemporary(entry.name);
      }
    }
    std::uint32_t number = 0;
    if (!folder.CreateTemporary(&out, &number, mode_).ok()) Raise(kErrFile);
    temporary = platform::FolderHandle::TemporaryName(number);
  }
  bool linked = false;  // the nameless package got its name
  try {
    std::size_t written = 0;
    if (out.Write(layout_.data(), layout_.size(), &written) || written != layout_.size()) Raise(kErrFile);
    CopySources(&out);
    if (out.Sync()) Raise(kErrFile);
    // Something that appeared under the name since the check stays as it is.
    if (temporary.empty()) {
      if (std::error_code error = folder.LinkAnonymous(out, name).code()) {
        Raise(error == std::errc::file_exists ? kErrPackageExists : kErrFile);
      }
      linked = true;
      if (out.Close()) Raise(kErrFile);
    } else {
      if (out.Close()) Raise(kErrFile);
      if (std::error_code error = folder.RenameNoReplace(temporary, name).code()) {
        Raise(error == std::errc::file_exists ? kErrPackageExists : kErrFile);
      }
    }
  } catch (...) {
    out.Close();
    const std::string made = linked ? std::string(name) : temporary;
    if (!made.empty() && !folder.RemoveFile(made).ok())
      left_behind_.push_back(platform::ChildPath(folder_path, made));
    throw;
  }
  if (!folder.Sync().ok()) Raise(kErrFile);
}

void PTSLPackage::CopySources(platform::File* out) const {
  // Below this many small files in a row, starting threads costs more than
  // reading them here saves.
  constexpr std::size_t kOnThreadsFrom = 1024;
  // Files that fit are gathered into one block and written together: a
  // package of thousands of small files costs one write per block, not one
  // per file.
  std::unique_ptr<unsigned char[]> block;
  std::unique_ptr<unsigned char[]> second;  // for large files, made at the first
  std::size_t filled = 0;
  auto flush = [&] {
    std::size_t done = 0;
    if (filled > 0 && (out->Write(block.get(), filled, &done) || done != filled)) Raise(kErrFile);
    filled = 0;
  };
  for (std::size_t i = 0; i < sources_.size();) {
    const Source& source = sources_[i];
    if (source.size < fmt::kCopyBlockSize) {
      std::size_t end = i + 1;
      while (end < sources_.size() && sources_[end].size < fmt::kCopyBlockSize) ++end;
      flush();
      if (end - i >= kOnThreadsFrom && CopySmallOnThreads(out, i, end)) {
        i = end;
        continue;
      }
      if (!block) block.reset(new unsigned char[fmt::kCopyBlockSize]);
      for (; i < end; ++i) {
        if (fmt::kCopyBlockSize - filled < std::size_t{sources_[i].size} + 1) flush();
        if (!ReadSmall(sources_[i], block.get() + filled)) Raise(kErrFile);
        filled += sources_[i].size;
      }
      continue;
    }
    ++i;
    platform::File in;
    if (source.place != nullptr ? in.OpenPlace(*source.place) : in.Open(source.path, platform::File::Mode::kRead)) {
      Raise(kErrFile);
    }
    platform::FileIdentity now;
    if (source.identity != nullptr &&
        (!platform::IdentifyAtOpen(in, &now).ok() || !now.SameFile(*source.identity) ||
         now.size != source.size)) {
      Raise(kErrFile);
    }
    // A larger file is read a block ahead of the block written, into the
    // gathering block (empty now) and a second one.
    flush();
    if (!block) block.reset(new unsigned char[fmt::kCopyBlockSize]);
    if (!second) second.reset(new unsigned char[fmt::kCopyBlockSize]);
    BlockReader reader(&in, source.size, block.get(), second.get());
    std::uint64_t hash = kHashStart;
    while (true) {
      const unsigned char* bytes = nullptr;
      std::size_t count = 0;
      if (!reader.Next(&bytes, &count)) Raise(kErrFile);
      if (bytes == nullptr) break;
      if (source.digest != nullptr) hash = HashOn(hash, bytes, count);
      std::size_t done = 0;
      if (out->Write(bytes, count, &done) || done != count) Raise(kErrFile);
    }
    if (source.digest != nullptr && (hash != source.digest->hash || source.size != source.digest->size)) {
      Raise(kErrFile);  // edited since it was analysed: the package could not be opened
    }
  }
  flush();
}

// Opening and reading thousands of small files costs the host far more than
// writing the blocks they fill: helper threads read them, each file straight
// into its place in one of a few blocks, while this thread writes the blocks
// in order as each fills. A file gets one byte more room than its size, to
// tell a file that grew; the files of a block are moved together before the
// block is written.
bool PTSLPackage::CopySmallOnThreads(platform::File* out, std::size_t first, std::size_t end) const {
  constexpr std::size_t kBlocks = 4;  // blocks in flight at once
  const unsigned threads = HelperThreads();

  // Which block each file goes into, and where in it.
  struct Planned {
    std::size_t block;
    std::size_t offset;
  };
  std::vector<Planned> planned(end - first);
  std::vector<std::size_t> block_ends;  // one past each block's last file, relative to `first`
  std::size_t filled = 0;
  for (std::size_t i = first; i < end; ++i) {
    const std::size_t room = std::size_t{sources_[i].size} + 1;
    if (fmt::kCopyBlockSize - filled < room) {
      block_ends.push_back(i - first);
      filled = 0;
    }
    planned[i - first] = Planned{block_ends.size(), filled};
    filled += room;
  }
  block_ends.push_back(end - first);

  std::vector<std::unique_ptr<unsigned char[]>> buffers;
  for (std::size_t b = 0; b < std::min(kBlocks, block_ends.size()); ++b) {
    buffers.emplace_back(new unsigned char[fmt::kCopyBlockSize]);
  }
  std::unique_ptr<std::atomic<std::size_t>[]> read(new std::atomic<std::size_t>[block_ends.size()]);
  for (std::size_t b = 0; b < block_ends.size(); ++b) read[b] = 0;
  std::atomic<std::size_t> next{0};
  std::mutex mutex;
  std::condition_variable changed;
  std::size_t written = 0;  // blocks written; their buffers may be filled again
  bool failed = false;

  auto work = [&] {
    for (std::size_t k; (k = next.fetch_add(1)) < planned.size();) {
      const std::size_t b = planned[k].block;
      {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return failed || b < written + buffers.size(); });
        if (failed) return;
      }
      const std::size_t count = b == 0 ? block_ends[0] : block_ends[b] - block_ends[b - 1];
      bool ok = false;
      try {
        ok = ReadSmall(sources_[first + k], buffers[b % buffers.size()].get() + planned[k].offset);
      } catch (...) {
        // (out of memory for a path): fails the copy like a failed read
      }
      if (!ok || read[b].fetch_add(1) + 1 == count) {
        std::lock_guard<std::mutex> lock(mutex);
        if (!ok) failed = true;
        changed.notify_all();
      }
      if (!ok) return;
    }
  };
  std::vector<std::thread> readers;
  // The readers stop and are joined however this ends.
  struct Stopper {
    std::mutex& mutex;
    std::condition_variable& changed;
    bool& failed;
    std::vector<std::thread>& readers;
    ~Stopper() {
      {
        std::lock_guard<std::mutex> lock(mutex);
        failed = true;
        changed.notify_all();
      }
      for (std::thread& reader : readers) reader.join();
    }
  } stopper{mutex, changed, failed, readers};
  // As many readers as the host lets start; with none, the caller reads.
  for (unsigned t = 0; t < threads; ++t) {
    try {
      readers.emplace_back(work);
    } catch (const std::system_error&) {
      break;
    }
  }
  if (readers.empty()) return false;

  for (std::size_t b = 0; b < block_ends.size(); ++b) {
    const std::size_t from = b == 0 ? 0 : block_ends[b - 1];
    const std::size_t count = block_ends[b] - from;
    {
      std::unique_lock<std::mutex> lock(mutex);
      changed.wait(lock, [&] { return failed || read[b].load() == count; });
      if (failed) Raise(kErrFile);
    }
    unsigned char* bytes = buffers[b % buffers.size()].get();
    std::size_t size = 0;
    for (std::size_t k = from; k < block_ends[b]; ++k) {
      std::memmove(bytes + size, bytes + planned[k].offset, sources_[first + k].size);
      size += sources_[first + k].size;
    }
    std::size_t done = 0;
    if (out->Write(bytes, size, &done) || done != size) Raise(kErrFile);
    std::lock_guard<std::mutex> lock(mutex);
    ++written;
    changed.notify_all();
  }
  return true;
}

}  // namespace tsl
