// SPDX-License-Identifier: Apache-2.0
// A host folder that exists for one test and is removed with everything in it.
#ifndef LAYOUTDESK_TESTS_SUPPORT_TEMP_DIR_H_
#define LAYOUTDESK_TESTS_SUPPORT_TEMP_DIR_H_

#include <filesystem>
#include <string>
#include <string_view>

namespace testing_support {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The absolute host path of the folder.
  const std::filesystem::path& host() const { return host_; }

  // The folder as a system path (through drive C:, the host root).
  std::string system() const;

  // Writes `bytes` to the host file `relative` below the folder, creating
  // folders on the way; returns its host path.
  std::filesystem::path Write(std::string_view relative, std::string_view bytes) const;

  // The contents of the host file `relative` below the folder.
  std::string Read(std::string_view relative) const;

 private:
  std::filesystem::path host_;
};

}  // namespace testing_support

#endif  // LAYOUTDESK_TESTS_SUPPORT_TEMP_DIR_H_
