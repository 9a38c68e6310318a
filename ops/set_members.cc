/*
 * Turns the member values of a set document into system paths. SetMemberPaths() passes each value
 * through ResolveSetMember() and drops the refused ones, so its callers can act on the result
 * without checking folders again.
 */
#include "ops/set_members.h"

#include "ops/file_helpers.h"
#include "platform/code_page.h"
#include "platform/ini_reader.h"

namespace ops {
namespace {

std::string Upper(std::string text) {
  platform::UpperSingleByte(text.data(), text.size());
  return text;
}

}  // namespace

bool ResolveSetMember(std::string_view set_path, std::string_view value, std::string* member) {
  member->clear();
  std::string folder = PathFolder(set_path);
  std::string resolved = MakeFullPath(folder, value);
  // The folders are compared after resolving, without regard to letter case, so "SUB\x.usd" is
  // refused although it lies below the set's folder.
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
