// SPDX-License-Identifier: Apache-2.0
#include "app/text_table.h"

#include "platform/code_page.h"
#include "platform/file_system.h"
#include "platform/ini_reader.h"
#include "platform/program_path.h"

namespace app {
namespace {

// Finds the table file and turns its raw values into texts, a flag, a list and paths. GetText
// settles the path on first use, reads one value and expands its line breaks; the flag and the
// paper list are parsed from what it returns. Copies of a table share one location, so the first
// lookup through one of them settles the path for the others, under the location's mutex.
constexpr std::string_view kSection = "STRING";
constexpr std::string_view kInstalledFolder = "\\share\\layoutdesk\\";

bool HasDrive(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

}  // namespace

std::string ExpandLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both bytes go out together, so a trail byte equal to the backslash code is not paired with a
    // following "n".
    if (platform::CharLengthAt(text, i) == 2) {
      out.push_back(text[i]);
      out.push_back(text[++i]);
    } else if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out.push_back('\n');
      ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

std::string FormatText(std::string_view format, std::string_view argument) {
  std::string out;
  bool substituted = false;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size()) {
      char next = format[i + 1];
      if (next == '%') {
        out.push_back('%');
        ++i;
        continue;
      }
      // The argument is appended without being scanned, so a "%" in it stays literal. "%s: 50%%"
      // with "A" gives "A: 50%"; a second "%s" is copied as it stands.
      if ((next == 's' || next == 'c') && !substituted) {
        out += argument;
        substituted = true;
        ++i;
        continue;
      }
    }
    out.push_back(format[i]);
  }
  return out;
}

CTextTable CTextTable::AtPath(std::string table_path) {
  CTextTable table;
  table.location_ = std::make_shared<Location>();
  table.location_->path = std::move(table_path);
  // Marked settled so that SettledPath() does not replace this path with one derived from the
  // empty program path.
  table.location_->settled = true;
  return table;
}

CTextTable CTextTable::ForProgram(std::string program_path) {
  CTextTable table;
  table.location_ = std::make_shared<Location>();
  table.location_->program_path = std::move(program_path);
  return table;
}

CTextTable CTextTable::ForRunningProgram() {
  std::string program;
  if (!platform::ProgramFilePath(&program)) return CTextTable();
  return ForProgram(std::move(program));
}

std::string CTextTable::TablePathForProgram(std::string_view program_path) {
  std::size_t separator = platform::FindLastSingleByte(program_path, '\\');
  if (separator == std::string_view::npos || separator + 1 >= program_path.size()) return std::string();
  std::string_view folder = program_path.substr(0, separator);
  std::string_view name = program_path.substr(separator + 1);
  std::size_t dot = name.rfind('.');
  std::string table_name = dot == std::string_view::npos ? std::string(name) + "." : std::string(name.substr(0, dot + 1));
  table_name += "INI";

  std::string beside = std::string(folder) + "\\" + table_name;
  if (platform::PathExists(beside)) return beside;
  std::size_t parent_end = platform::FindLastSingleByte(folder, '\\');
  if (parent_end != std::string_view::npos) {
    std::string installed = std::string(folder.substr(0, parent_end)) + std::string(kInstalledFolder) + table_name;
    if (platform::PathExists(installed)) return installed;
  }
  return beside;
}

// Fills in the shared location even though the method is const. It cannot take the mutex itself:
// the callers already hold it, and std::mutex is not recursive.
const std::string& CTextTable::SettledPath() const {
  if (!location_->settled) {
    location_->path = TablePathForProgram(location_->program_path);
    location_->settled = true;
  }
  return location_->path;
}

std::string CTextTable::TablePath() const {
  if (!location_) return std::string();
  std::lock_guard<std::mutex> lock(location_->mutex);
  return SettledPath();
}

std::string CTextTable::GetText(std::string_view key) const {
  if (!location_) return std::string();
  // Held through the read, because the reader gets a pointer to the shared place and `path` refers
  // into the location.
  std::lock_guard<std::mutex> lock(location_->mutex);
  const std::string& path = SettledPath();
  if (path.empty()) return std::string();
  return ExpandLineBreaks(
      platform::ReadIniStringAt(path, &location_->place, kSection, key, "", kTextBufferSize));
}

// "12ab" reads as 12 and is on; "-1" and "x1" stop at the first character and are off.
bool CTextTable::PrinterCardEnabled() const {
  std::string text = GetText("USE_ADD_MEM_FUNC_FLAG");
  long long number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    number = number * 10 + (c - '0');
    if (number > 0x7FFFFFFF) break;  // surely on; stop before it could overflow
  }
  return number > 0;
}

// A gap in the numbering ends the list: with entries 1, 2 and 4, only the first two are returned.
std::vector<std::string> CTextTable::PaperOrder() const {
  std::vector<std::string> papers;
  for (int n = 1;; ++n) {
    std::string paper = GetText("PAPER_ICON_ORDER" + std::to_string(n));
    if (paper.empty()) break;
    papers.push_back(std::move(paper));
  }
  return papers;
}

// With the table at C:\app\Tool.INI, "\a.ico" becomes C:\a.ico and "icons\a.ico" becomes
// C:\app\icons\a.ico. A table without a file leaves the text unchanged. TablePath() locks the
// mutex, so do not call this with it held.
std::string CTextTable::ResolveFile(std::string_view text) const {
  if (text.empty() || HasDrive(text)) return std::string(text);
  std::string table = TablePath();
  if (text.front() == '\\') return table.substr(0, HasDrive(table) ? 2 : 0) + std::string(text);
  std::size_t separator = platform::FindLastSingleByte(table, '\\');
  std::string folder = separator == std::string::npos ? std::string() : table.substr(0, separator + 1);
  return folder + std::string(text);
}

}  // namespace app
