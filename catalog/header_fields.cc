// SPDX-License-Identifier: Apache-2.0
#include "catalog/header_fields.h"

#include <cstdint>

#include "platform/file.h"
#include "platform/ini_reader.h"
#include "sdk/library/mbcs_text.h"

namespace catalog {
namespace {

constexpr char kHeaderSection[] = "HEADER";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kReadBlock = 16 * 1024;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The name of the section that the INI line `line` starts, as the INI reader
// takes it (blanks trimmed; a single-byte "]" closes it), or false when the
// line starts no section.
bool SectionName(std::string_view line, std::string_view* name) {
  line = TrimBlanks(line);
  if (line.empty() || line.front() != '[') return false;
  for (std::size_t i = 0; i < line.size();) {
    std::size_t step = tsl::CharLengthAt(line.data(), line.size(), i);
    if (step == 1 && line[i] == ']') {
      *name = TrimBlanks(line.substr(1, i - 1));
      return true;
    }
    i += step;
  }
  return false;
}

bool IsHeaderSection(std::string_view name) {
  constexpr std::string_view wanted = kHeaderSection;
  if (name.size() != wanted.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != wanted[i]) return false;
  }
  return true;
}

// Scans the complete lines of `text` from `*pos` on. Returns the position of
// the line that ends the first "HEADER" section, or npos when it has not
// ended yet; `*in_header` tells whether that section has begun. With
// `at_end`, a last line without a line end counts as complete.
std::size_t FindHeaderEnd(std::string_view text, bool at_end, std::size_t* pos, bool* in_header) {
  while (*pos < text.size()) {
    std::size_t end = *pos;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
    if (end == text.size() && !at_end) break;  // wait for the rest of the line
    std::string_view name;
    if (SectionName(text.substr(*pos, end - *pos), &name)) {
      // Only the first "HEADER" section is searched for keys: whichever
      // section follows it ends what the reader needs.
      if (*in_header) return *pos;
      *in_header = IsHeaderSection(name);
    }
    *pos = end + 1;
  }
  return std::string_view::npos;
}

// Reads `path` from its start up to the end of its first "HEADER" section.
bool ReadHeaderText(std::string_view path, std::string* text) {
  platform::File file;
  if (file.Open(path, platform::File::Mode::kRead)) return false;
  std::uint64_t size = 0;
  if (file.Size(&size) || size > platform::kMaxIniFileBytes) return false;
  std::size_t scanned = 0;
  bool in_header = false;
  bool bom_checked = false;
  for (;;) {
    std::size_t old_size = text->size();
    text->resize(old_size + kReadBlock);
    std::size_t done = 0;
    if (file.Read(text->data() + old_size, kReadBlock, &done)) return false;
    text->resize(old_size + done);
    const bool at_end = done < kReadBlock;
    if (!bom_checked && (text->size() >= kByteOrderMark.size() || at_end)) {
      bom_checked = true;
      if (std::string_view(*text).substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        scanned = kByteOrderMark.size();
      }
    }
    if (bom_checked) {
      std::size_t header_end = FindHeaderEnd(*text, at_end, &scanned, &in_header);
      if (header_end != std::string_view::npos) {
        text->resize(header_end);
        return true;
      }
    }
    if (at_end || text->size() > platform::kMaxIniFileBytes) return true;
  }
}

std::string HeaderValue(std::string_view text, std::string_view key, std::size_t buffer) {
  return platform::IniValue(text, kHeaderSection, key, "", buffer);
}

}  // namespace

HeaderFields HeaderFieldsOf(std::string_view text) {
  HeaderFields fields;
  fields.title = HeaderValue(text, "HdTitle", kHeaderValueBuffer);
  fields.paper = HeaderValue(text, "HdPhysicalPaperSize", kHeaderValueBuffer);
  fields.margins = HeaderValue(text, "HdMargines", kHeaderValueBuffer);
  fields.classification = HeaderValue(text, "HdClassification", kHeaderValueBuffer);
  fields.dsc_thumbnail = HeaderValue(text, "HdDSCThumbnail", kHeaderValueBuffer);
  fields.thumbnail = HeaderValue(text, "HdThumbnail", kThumbnailValueBuffer);
  fields.usm = HeaderValue(text, "Hdusm", kHeaderValueBuffer);
  return fields;
}

bool ReadHeaderFields(std::string_view path, HeaderFields* fields) {
  std::string text;
  if (!ReadHeaderText(path, &text)) {
    *fields = HeaderFields();
    return false;
  }
  *fields = HeaderFieldsOf(text);
  return true;
}

}  // namespace catalog
