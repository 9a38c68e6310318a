// SPDX-License-Identifier: Apache-2.0
// The package writer: lays out five ordered lists of files as one package.
//
// Build takes each file's size and stored name and computes every offset of
// the byte layout; Write then writes the package as a file without a name in
// its folder (or, where the file system has none, under a hidden temporary
// name), copying the files into it in bounded blocks (many small files are
// read on helper threads, each into its place), flushes it to the disk
// and only then gives it its name (never replacing anything),
// so that a package under its name is always whole, even after a kill or a
// power cut. A file whose length no longer matches the size recorded by
// Build, or a layout document whose bytes differ from those analysed, is
// refused rather than written, so the tables always describe the bytes that
// follow them. A failed write leaves no package, and the package is no more
// readable by others than the most private of its sources.
//
// Failures are raised as SDK error codes (tsl::Raise).
#ifndef LAYOUTDESK_SDK_PACKAGE_PTSL_PACKAGE_H_
#define LAYOUTDESK_SDK_PACKAGE_PTSL_PACKAGE_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file.h"
#include "platform/folder_handle.h"
#include "sdk/package/ptsl_format.h"

namespace platform {
class File;
}

namespace tsl {

class PTSLPackage {
 public:
  // One list of source file system paths per group, in the order stored.
  using GroupLists = std::array<std::vector<std::string>, package_format::kGroupCount>;

  // What was analysed of a file: its length and a digest of its bytes.
  struct Digest {
    std::uint64_t size = 0;
    std::uint64_t hash = 0;
  };

  // The digest of `bytes`.
  static Digest DigestOf(std::string_view bytes);

  // What the analysis saw of the files of the group lists: which file each
  // one is (and its size), and the digest of each layout document.
  struct Analysed {
    std::array<std::vector<platform::FileIdentity>, package_format::kGroupCount> identities;
    // Where each was found (empty where it was not opened), so that copying
    // opens it again without looking its path up anew.
    std::array<std::vector<platform::FilePlace>, package_format::kGroupCount> places;
    std::vector<Digest> layout_digests;  // group 0, in order
  };

  PTSLPackage();
  virtual ~PTSLPackage();
  PTSLPackage(const PTSLPackage&) = delete;
  PTSLPackage& operator=(const PTSLPackage&) = delete;

  // Resets the writer and lays out `groups`. With `analysed` (matching
  // `groups`), sizes are those the analysis saw and Write copies only the very
  // files it saw (Write then reads `*analysed`, which must stay alive and
  // unchanged until it returns); without, sizes are taken now. Raises 7018 for a file name
  // longer than 12 bytes, 6002 when a file's size cannot be taken, it is not
  // a regular file or the package would not stay below 4 GiB, 5000 when
  // memory runs out.
  void Build(const GroupLists& groups, const Analysed* analysed = nullptr);

  // Writes the package built last to `output_path`, a new file. Raises 7000
  // when anything exists there (it is left untouched), 6002 when the package
  // cannot be created, written or flushed, or a source cannot be read in
  // full, changed length since Build or (a layout document) changed its
  // bytes since it was analysed, or another file stands at its path now.
  // After a failure no package remains, except
  // what left_behind() names.
  void Write(std::string_view output_path);

  // The system paths of what a failed Write created and could not remove.
  const std::vector<std::string>& left_behind() const { return left_behind_; }

 private:
  struct Source {
    std::string path;  // empty when `place` tells where the file is
    std::uint32_t size;
    const platform::FileIdentity* identity;  // the file analysed, when it was
    const platform::FilePlace* place;        // where the analysis found it, when it did
    const Digest* digest;                    // for a layout document analysed
  };

  void CopySources(platform::File* out) const;
  // Copies a run of small sources on helper threads, for CopySources:
  // the run [first, end) of sources_, each smaller than a copy block. False,
  // with nothing written, when no thread can be started.
  bool CopySmallOnThreads(platform::File* out, std::size_t first, std::size_t end) const;

  std::vector<unsigned char> layout_;
  std::vector<Source> sources_;  // in data-area order
  std::uint32_t mode_ = 0666;  // no more open than the most private source
  std::vector<std::string> left_behind_;
};

}  // namespace tsl

#endif  // LAYOUTDESK_SDK_PACKAGE_PTSL_PACKAGE_H_
