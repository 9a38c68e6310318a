// SPDX-License-Identifier: Apache-2.0
#include "tests/support/temp_dir.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testing_support {

TempDir::TempDir() {
  // mkdtemp replaces the X's in place, so it needs a writable buffer; afterwards the same string
  // holds the folder's real name.
  std::string pattern = (std::filesystem::temp_directory_path() / "layoutdesk-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  host_ = pattern;
}

TempDir::~TempDir() {
  // Errors are dropped throughout the cleanup, since a destructor must not let an exception out.
  std::error_code ignored;
  // Tests may leave read-only entries behind; make them removable first.
  for (auto it = std::filesystem::recursive_directory_iterator(host_, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    // The owner's rights are added before the iterator steps into a folder, so one left unreadable
    // can still be entered.
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(host_, ignored);
}

std::string TempDir::system() const {
  // The host path's leading slash becomes the backslash after the drive: /tmp/a gives C:\tmp\a.
  std::string path = "C:";
  for (char c : host_.string()) path += (c == '/') ? '\\' : c;
  return path;
}

std::filesystem::path TempDir::Write(std::string_view relative, std::string_view bytes) const {
  std::filesystem::path path = host_ / relative;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open also leaves the stream in a failed state, so this check covers it too.
  if (!file) throw std::runtime_error("cannot write " + path.string());
  return path;
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string TempDir::Read(std::string_view relative) const {
  std::ifstream file(host_ / relative, std::ios::binary);
  std::ostringstream contents;
  contents << file.rdbuf();
  return contents.str();
}

}  // namespace testing_support
