#include "ops/set_members.h"

#include "ops/file_helpers.h"
#include "platform/code_page.h"
#include "platform/file.h"
#include "platform/ini_reader.h"

namespace ops {
namespace {

constexpr std::uint64_t kMaxSetDocumentBytes = 16u << 20;

std::string_view TrimBlanks(std::string_view text) {
  std::size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return {};
  std::size_t end = text.find_last_not_of(" \t");
  return text.substr(begin, end - begin + 1);
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char a = text[i], b = prefix[i];
    if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
    if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 'a' + 'A');
    if (a != b) return false;
  }
  return true;
}

std::string Upper(std::string text) {
  platform::UpperSingleByte(text.data(), text.size());
  return text;
}

void AddMemberLine(std::string_view line, std::vector<std::string>* members) {
  std::string stripped = StripComment(line);
  std::string_view text = TrimBlanks(stripped);
  if (!StartsWithNoCase(text, "HdFilename")) return;
  std::size_t equals = text.find('=');
  if (equals == std::string_view::npos || text.size() - equals - 1 < 2) return;
  std::string_view value = text.substr(equals + 1);
  if (!value.empty()) members->push_back(StripQuotes(value));
}

}  // namespace

bool ReadSetMembers(std::string_view path, std::vector<std::string>* members) {
  if (path.empty() || members == nullptr) return false;
  platform::File file;
  std::uint64_t size = 0;
  if (file.Open(path, platform::File::Mode::kRead) || file.Size(&size) ||
      size > kMaxSetDocumentBytes) {
    return false;
  }
  std::string text(static_cast<std::size_t>(size), '\0');
  std::size_t done = 0;
  bool read = !file.Read(text.data(), text.size(), &done);
  text.resize(done);
  // Read as text: a line ends at LF, CR LF or a lone CR.
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    AddMemberLine(std::string_view(text).substr(start, end - start), members);
    start = end + 1;
    if (end < text.size() && text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  return read;
}

bool ResolveSetMember(std::string_view set_path, std::string_view value, std::string* member) {
  member->clear();
  std::string folder = PathFolder(set_path);
  std::string resolved = MakeFullPath(folder, value);
  if (PathFileName(resolved, true).empty() || Upper(PathFolder(resolved)) != Upper(folder)) {
    return false;
  }
  *member = std::move(resolved);
  return true;
}

std::vector<std::string> SetMemberPaths(std::string_view set_path) {
  std::vector<std::string> values;
  ReadSetMembers(set_path, &values);
  std::vector<std::string> paths;
  for (const std::string& value : values) {
    std::string member;
    if (ResolveSetMember(set_path, value, &member)) paths.push_back(std::move(member));
  }
  return paths;
}

bool IsCameraSet(std::string_view path) {
  std::string classification = platform::ReadIniString(path, "HEADER", "HdClassification", "", 256);
  return classification.compare(0, 3, "00.") == 0;
}

}  // namespace ops
