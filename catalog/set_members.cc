// SPDX-License-Identifier: Apache-2.0
#include "catalog/set_members.h"

#include <cstdint>

#include "app/path_text.h"
#include "catalog/catalog.h"
#include "catalog/header_fields.h"
#include "platform/file.h"
#include "platform/ini_reader.h"
#include "sdk/library/mbcs_text.h"

namespace catalog {
namespace {

// Extracts the member names from a layout set document and turns them into paths. The file is read
// whole and split into lines, the values are collected as written, and each is then resolved
// against the set's folder, where those pointing elsewhere are dropped. The camera test takes a
// separate path through the header fields.
constexpr std::string_view kMemberKey = "HdFilename";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A prefix test only: "hdfilename2=x.usd" passes as well, since what follows the ten characters is
// not looked at.
bool StartsWithMemberKey(std::string_view line) {
  if (line.size() < kMemberKey.size()) return false;
  for (std::size_t i = 0; i < kMemberKey.size(); ++i) {
    char a = line[i];
    char b = kMemberKey[i];
    if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
    if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 'a' + 'A');
    if (a != b) return false;
  }
  return true;
}

}  // namespace

void AppendSetMembers(std::string_view text, std::vector<std::string>* members) {
  // Read as text: a line ends at LF, CR LF or a lone CR.
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    std::string stripped = app::StripComment(text.substr(start, end - start));
    start = end + 1;
    if (end < text.size() && text[end] == '\r' && start < text.size() && text[start] == '\n')
      ++start;
    std::string_view line = TrimBlanks(stripped);
    if (!StartsWithMemberKey(line)) continue;
    // "=" lies below every trail byte of the supported code pages, so a
    // byte search finds the character.
    std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view value = line.substr(equals + 1);
    // At least two characters: one double-byte character is too short.
    if (value.empty() || tsl::CharLengthAt(value.data(), value.size(), 0) == value.size()) continue;
    members->push_back(app::StripQuotes(value));
  }
}

bool ReadSetDocument(std::string_view path, std::string* text) {
  text->clear();
  if (path.empty()) return false;
  platform::File file;
  if (file.Open(path, platform::File::Mode::kRead)) return false;
  std::uint64_t size = 0;
  // The same bound as every INI text: a set document is a header and one
  // short line per member.
  if (file.Size(&size) || size > platform::kMaxIniFileBytes) return false;
  text->resize(static_cast<std::size_t>(size));
  std::size_t done = 0;
  if (file.Read(text->data(), text->size(), &done)) {
    text->clear();
    return false;
  }
  // Fewer bytes than the size asked for may arrive; the unread tail of zeros is cut off.
  text->resize(done);
  return true;
}

bool ReadSetMembers(std::string_view path, std::vector<std::string>* members) {
  if (members == nullptr) return false;
  std::string text;
  if (!ReadSetDocument(path, &text)) return false;
  AppendSetMembers(text, members);
  return true;
}

bool ResolveSetMember(std::string_view set_path, std::string_view value, std::string* member) {
  member->clear();
  std::string folder = app::PathFolder(set_path);
  std::string resolved = app::MakeFullPath(folder, value);
  // With the set "C:\L\a.usm", the value "sub\x.usd" resolves into "C:\L\sub", whose key differs,
  // and is refused. Both folders go through CatalogKey so that they are compared in the same form.
  if (app::PathFileName(resolved, true).empty() ||
      CatalogKey(app::PathFolder(resolved)) != CatalogKey(folder)) {
    return false;
  }
  *member = std::move(resolved);
  return true;
}

std::vector<std::string> SetMemberPaths(std::string_view set_path) {
  std::vector<std::string> values;
  // The result can be ignored: a failed read appends nothing, so the returned list is empty.
  ReadSetMembers(set_path, &values);
  std::vector<std::string> paths;
  for (const std::string& value : values) {
    std::string member;
    if (ResolveSetMember(set_path, value, &member)) paths.push_back(std::move(member));
  }
  return paths;
}

bool IsCameraClassification(std::string_view classification) {
  // substr clamps to the text's length, so a shorter value such as "00" just compares unequal.
  return classification.substr(0, 3) == "00.";
}

bool IsCameraSet(std::string_view path) {
  HeaderFields fields;
  // A failed read resets every field, so the classification tested below is then empty.
  ReadHeaderFields(path, &fields);
  return IsCameraClassification(fields.classification);
}

}  // namespace catalog
