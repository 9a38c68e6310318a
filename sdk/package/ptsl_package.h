// The package writer: lays out five ordered lists of files as one package.
//
// Build takes each file's size and stored name and computes every offset of
// the byte layout; Write then creates the package as a new file and copies the
// files into it in bounded blocks. A file whose length no longer matches the
// size recorded by Build is refused rather than written, so the size table
// always describes the bytes that follow it. A failed write leaves no package.
//
// Failures are raised as SDK error codes (tsl::Raise).
#ifndef LAYOUTDESK_SDK_PACKAGE_PTSL_PACKAGE_H_
#define LAYOUTDESK_SDK_PACKAGE_PTSL_PACKAGE_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/package/ptsl_format.h"

namespace platform {
class File;
}

namespace tsl {

class PTSLPackage {
 public:
  // One list of source file system paths per group, in the order stored.
  using GroupLists = std::array<std::vector<std::string>, package_format::kGroupCount>;

  PTSLPackage();
  virtual ~PTSLPackage();
  PTSLPackage(const PTSLPackage&) = delete;
  PTSLPackage& operator=(const PTSLPackage&) = delete;

  // Resets the writer and lays out `groups`. Raises 7018 for a file name
  // longer than 12 bytes, 6002 when a file's size cannot be taken or the
  // package would not stay below 4 GiB, 5000 when memory runs out.
  void Build(const GroupLists& groups);

  // Writes the package built last to `output_path`, created as a new file.
  // Raises 7000 when anything exists there (it is left untouched), 6002 when
  // the package cannot be created or written or a source cannot be read in
  // full or changed length since Build. After a failure no package remains.
  void Write(std::string_view output_path) const;

 private:
  struct Source {
    std::string path;
    std::uint32_t size;
  };

  void CopySources(platform::File* out) const;

  std::vector<unsigned char> layout_;
  std::vector<Source> sources_;  // in data-area order
};

}  // namespace tsl

#endif  // LAYOUTDESK_SDK_PACKAGE_PTSL_PACKAGE_H_
