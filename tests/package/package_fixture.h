// SPDX-License-Identifier: Apache-2.0
// Small layouts and the calls around PackageTSL that the package tests share.
#ifndef LAYOUTDESK_TESTS_PACKAGE_PACKAGE_FIXTURE_H_
#define LAYOUTDESK_TESTS_PACKAGE_PACKAGE_FIXTURE_H_

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "sdk/package/package_tsl.h"
#include "tests/support/temp_dir.h"

namespace package_test {

// A layout document: the required header keys, `header` lines and `page`
// lines (each given without its line end).
inline std::string LayoutText(const std::vector<std::string>& header, const std::vector<std::string>& page = {}) {
  std::string text =
      "[HEADER]\r\nHdRevision=2.00\r\nHdTitle=Test\r\nHdPhysicalPaperSize=A4\r\n"
      "HdDirection=Vertical\r\nHdMargines=42,42,42,42\r\n";
  for (const std::string& line : header) text += line + "\r\n";
  text += "[PAGE]\r\n";
  for (const std::string& line : page) text += line + "\r\n";
  return text;
}

// A fixed picture command naming `file`.
inline std::string Picture(const std::string& file) {
  return "DrawPicture(\"" + file + "\",0,0,0,100,100,0,0,0)";
}

// The system path of `relative` (slashes allowed) below `dir`.
inline std::string Sys(const testing_support::TempDir& dir, const std::string& relative) {
  std::string path = dir.system();
  if (!relative.empty()) path += "\\" + relative;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

inline tsl::TSLPath Rec(const std::string& path) {
  tsl::TSLPath record{};
  record.Assign(path);
  return record;
}

inline std::int32_t Pack(const testing_support::TempDir& dir, const std::string& out,
                         const std::vector<std::string>& layouts) {
  std::vector<tsl::TSLPath> records;
  for (const std::string& layout : layouts) records.push_back(Rec(Sys(dir, layout)));
  return tsl::PackageTSL::PackLayouts(static_cast<std::int32_t>(records.size()), records.data(),
                                      Rec(Sys(dir, out)));
}

inline std::int32_t Unpack(const testing_support::TempDir& dir, const std::string& package,
                           const std::string& destination, std::int32_t* warning) {
  return tsl::PackageTSL::Unpack(Rec(Sys(dir, package)), Rec(Sys(dir, destination)), warning);
}

// Every file below `root` with its contents, by path relative to `root`;
// folders map to "<dir>".
inline std::map<std::string, std::string> Tree(const std::filesystem::path& root) {
  std::map<std::string, std::string> tree;
  if (!std::filesystem::exists(root)) return tree;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    std::string relative = std::filesystem::relative(entry.path(), root).string();
    if (entry.is_symlink()) {
      tree[relative] = "<link>";
    } else if (entry.is_directory()) {
      tree[relative] = "<dir>";
    } else {
      std::ifstream in(entry.path(), std::ios::binary);
      tree[relative] = std::string(std::istreambuf_iterator<char>(in), {});
    }
  }
  return tree;
}

}  // namespace package_test

#endif  // LAYOUTDESK_TESTS_PACKAGE_PACKAGE_FIXTURE_H_
