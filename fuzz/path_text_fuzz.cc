// SPDX-License-Identifier: Apache-2.0
// Fuzzes the path and layout-text helpers that take names straight from
// layout files: file name, extension and folder splitting, resolving a set
// member's name against its folder, comment and quote stripping. The first
// byte picks the code page; the rest is a base folder and a name, split at
// the first line end. Results must be pieces of their input, and a resolved
// path never keeps a "." or ".." component.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ops/file_helpers.h"
#include "platform/code_page.h"

namespace {

void Check(bool condition) {
  if (!condition) abort();
}

bool IsPrefix(std::string_view piece, std::string_view whole) {
  return whole.substr(0, piece.size()) == piece;
}

// True when `path` has a "." or ".." component between single-byte "\".
bool HasDotComponent(std::string_view path) {
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size();) {
    bool end = i == path.size();
    std::size_t step = end ? 1 : platform::CharLengthAt(path, i);
    if (end || (step == 1 && path[i] == '\\')) {
      std::string_view part = path.substr(start, i - start);
      if (part == "." || part == "..") return true;
      start = i + 1;
    }
    i += step;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  platform::SetCodePage((data[0] & 1) ? platform::kCodePageShiftJis : platform::kCodePageUtf8);
  std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::size_t line_end = input.find('\n');
  std::string_view base = input.substr(0, line_end);
  std::string_view name = line_end == std::string_view::npos ? std::string_view() : input.substr(line_end + 1);

  std::string file_name = ops::PathFileName(name, true);
  Check(name.substr(name.size() - file_name.size()) == file_name);
  std::string stem = ops::PathFileName(name, false);
  Check(IsPrefix(stem, file_name));
  std::string extension = ops::ExtensionOf(name);
  Check(file_name.size() >= extension.size() &&
        file_name.substr(file_name.size() - extension.size()) == extension);
  Check(IsPrefix(ops::PathFolder(name), name));

  std::string full = ops::MakeFullPath(base, name);
  Check(!HasDotComponent(full));

  std::string stripped = ops::StripComment(name);
  Check(IsPrefix(stripped, name));
  std::string unquoted = ops::StripQuotes(name);
  Check(unquoted.size() + 2 >= name.size() && name.find(unquoted) != std::string_view::npos);
  return 0;
}
