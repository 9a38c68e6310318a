// SPDX-License-Identifier: Apache-2.0
// Test helpers that change process-wide port-layer settings for one scope and
// put them back afterwards: the code page, and a drive letter standing for a
// host folder (a plain temporary folder acting as a memory card, say).
#ifndef LAYOUTDESK_TESTS_SUPPORT_SCOPED_PLATFORM_H_
#define LAYOUTDESK_TESTS_SUPPORT_SCOPED_PLATFORM_H_

#include <filesystem>
#include <optional>
#include <string>

#include "platform/drive_table.h"

namespace testing_support {

// Makes `code_page` the one in force until destruction; throws when the host
// does not support it.
class ScopedCodePage {
 public:
  explicit ScopedCodePage(int code_page);
  ~ScopedCodePage();
  ScopedCodePage(const ScopedCodePage&) = delete;
  ScopedCodePage& operator=(const ScopedCodePage&) = delete;

 private:
  int previous_;
};

// Maps drive `letter` to `host_root` (default: a removable card labelled
// "CARD") until destruction, then restores the user entry that held the letter
// before, if any.
class ScopedDrive {
 public:
  ScopedDrive(char letter, const std::filesystem::path& host_root,
              platform::DriveKind kind = platform::DriveKind::kRemovable,
              const std::string& label = "CARD");
  ~ScopedDrive();
  ScopedDrive(const ScopedDrive&) = delete;
  ScopedDrive& operator=(const ScopedDrive&) = delete;

  // The drive's root as a system path ("R:\").
  std::string root() const { return std::string(1, letter_) + ":\\"; }

 private:
  char letter_;
  std::optional<platform::Drive> previous_;
};

}  // namespace testing_support

#endif  // LAYOUTDESK_TESTS_SUPPORT_SCOPED_PLATFORM_H_
