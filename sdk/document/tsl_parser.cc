// SPDX-License-Identifier: Apache-2.0
#include "sdk/document/tsl_parser.h"

#include <cstring>
#include <string_view>

#include "sdk/document/layout_values.h"
#include "sdk/library/mbcs_text.h"
#include "sdk/library/tsl_error.h"
#include "sdk/library/tsl_file_util.h"
#include "sdk/library/tsl_path_util.h"

namespace tsl {
namespace {

constexpr char kHeaderSection[] = "HEADER";

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// Which bytes each scan of a line has to look at closely: `line_stops` the
// line ends, `value_stops` what may end or quote a value; both also every
// byte from 0x80, which may start a double-byte character. Runs of other
// bytes are passed over without asking about characters.
struct ByteClasses {
  bool line_stops[256] = {};
  bool value_stops[256] = {};
  constexpr ByteClasses() {
    for (int byte = 0x80; byte < 256; ++byte) line_stops[byte] = value_stops[byte] = true;
    line_stops[static_cast<unsigned char>('\r')] = line_stops[static_cast<unsigned char>('\n')] = true;
    for (char c : {';', '"', '%'}) value_stops[static_cast<unsigned char>(c)] = true;
  }
};
constexpr ByteClasses kClasses;

bool IsStop(const bool (&stops)[256], char c) { return stops[static_cast<unsigned char>(c)]; }

// Finds the line that starts at text[*pos] and moves *pos past its line end:
// one CR or LF, and a second one right after it. Returns the length of the
// line's part that is kept: at most 512 bytes, the rest of a longer line
// dropped (a double-byte character that does not fit whole with it).
std::size_t NextLine(const char* text, std::size_t length, std::size_t* pos) {
  std::size_t start = *pos;
  std::size_t end = start;
  while (end < length) {
    if (!IsStop(kClasses.line_stops, text[end])) {
      ++end;
      continue;
    }
    std::size_t step = CharLengthAt(text, length, end);
    if (step == 1 && IsLineEnd(text[end])) break;
    end += step;
  }
  *pos = end;
  if (*pos < length) {
    ++*pos;
    if (*pos < length && IsLineEnd(text[*pos])) ++*pos;
  }
  return CutLength(text + start, end - start, kMaxLineLength);
}

}  // namespace

TSLParser::TSLParser(const char* path) {
  if (path != nullptr && IsTerminated(path, kPathRecordSize)) path_.Assign(path);
}

TSLParser::~TSLParser() = default;

void TSLParser::Clear() {
  sections_.clear();
  text_.reset();
}

std::int32_t TSLParser::Load(const char* filter) {
  return ReturnCode([&] {
    Clear();
    // One open both finds the file and reads it.
    if (path_.empty()) Raise(kErrNoLayoutFile);
    TSL_FileUtil file(path_.c_str(), /*keep_open=*/true, /*writable=*/false);
    if (file.open_error()) Raise(FileExists(path_.c_str()) ? kErrFile : kErrNoLayoutFile);
    std::uint32_t size = 0;
    file.GetSize(&size);
    if (size > kMaxDocumentSize) Raise(kErrFile);
    text_ = std::make_unique_for_overwrite<char[]>(size > 0 ? size : 1);
    if (std::int32_t code = file.Read(size, text_.get())) Raise(code);
    ParseText(size, filter);
  });
}

std::int32_t TSLParser::Parse(const char* text, std::size_t length, const char* filter) {
  return ReturnCode([&] {
    Clear();
    if (text == nullptr && length > 0) Raise(kErrArgument);
    if (length == 0) return;
    text_ = std::make_unique_for_overwrite<char[]>(length);
    std::memcpy(text_.get(), text, length);
    ParseText(length, filter);
  });
}

void TSLParser::ParseText(std::size_t length, const char* filter) {
  char* text = text_.get();
  bool filter_seen = false;
  std::size_t pos = 0;
  while (pos < length) {
    char* line = text + pos;
    std::size_t kept = NextLine(text, length, &pos);
    if (kept == 0) continue;
    if (!ParseLine(line, kept) || filter == nullptr) continue;
    if (sections_.back()->NameIs(filter)) {
      filter_seen = true;
    } else if (filter_seen) {
      sections_.pop_back();  // the header that ends the filter section is not kept
      return;
    }
  }
}

bool TSLParser::ParseLine(char* line, std::size_t length) {
  length = BoundedLength(line, length);  // a NUL byte ends the line
  std::size_t pos = 0;
  while (pos < length && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
  if (pos == length || line[pos] == ';') return false;

  if (line[pos] == '[') {
    std::size_t start = pos + 1;
    std::size_t end = start;
    while (end < length) {
      std::size_t step = CharLengthAt(line, length, end);
      if (step == 1 && line[end] == ']') break;
      end += step;
    }
    if (end >= length) Raise(kErrFormat);
    // A name longer than its field keeps its first 64 bytes; the scan above
    // still had to find the ']' for the header to be valid.
    sections_.push_back(std::make_unique<TSL_Section>(std::string_view(line + start, end - start)));
    return true;
  }

  if (sections_.empty()) return false;
  // The name runs to the first '=' or '(' byte; spaces in it are dropped,
  // the bytes after them moving up in place.
  char* name = line + pos;
  std::size_t name_length = 0;
  std::uint8_t kind = kKeyAssignment;
  bool separated = false;
  for (; pos < length; ++pos) {
    char c = line[pos];
    if (c == '=' || c == '(') {
      kind = c == '=' ? kKeyAssignment : kKeyCommand;
      if (c == '=') ++pos;  // a command's value starts at its '('
      separated = true;
      break;
    }
    if (c == ' ') continue;
    name[name_length++] = c;
    if (name_length == kKeyNameSize - 1) return false;  // 64 bytes: not a key
  }
  if (!separated) return false;

  if (kind == kKeyAssignment) {
    while (pos < length && line[pos] == ' ') ++pos;
  }
  std::size_t start = pos;
  bool quoted = false;
  bool after_percent = false;
  while (pos < length) {
    if (!IsStop(kClasses.value_stops, line[pos])) {
      after_percent = false;
      ++pos;
      continue;
    }
    std::size_t step = CharLengthAt(line, length, pos);
    if (step == 1) {
      char c = line[pos];
      if (c == ';' && !quoted) break;
      if (c == '"' && !after_percent) quoted = !quoted;
      after_percent = c == '%';
    } else {
      after_percent = false;
    }
    pos += step;
  }
  if (std::int32_t code = sections_.back()->AddKey(
          kind, std::string_view(name, name_length), std::string_view(line + start, pos - start))) {
    Raise(code);
  }
  return false;
}

const TSL_Section* TSLParser::FindSection(const char* name) const {
  for (const auto& section : sections_) {
    if (section->NameIs(name)) return section.get();
  }
  return nullptr;
}

int TSLParser::GetKeyCount(const char* section) const {
  const TSL_Section* found = FindSection(section);
  return found == nullptr ? 0 : found->KeyCount();
}

bool TSLParser::GetValue(const char* section, const char* key, char* out, std::size_t size,
                         int occurrence, bool remove_quotes) const {
  const TSL_Section* found = FindSection(section);
  if (found != nullptr && found->FindValue(key, occurrence, out, size, remove_quotes)) return true;
  if (out != nullptr && size > 0) std::memset(out, 0, size);
  return false;
}

bool TSLParser::GetCommand(const char* section, int index, char* out, std::size_t size,
                           int* type) const {
  const TSL_Section* found = FindSection(section);
  return found != nullptr && found->GetCommand(index, out, size, type);
}

std::int32_t TSLParser::GetRevision(std::uint8_t* major) const {
  char value[kVersionValueLength + 1];
  if (major == nullptr) return kErrArgument;
  if (!GetValue(kHeaderSection, "HdRevision", value, sizeof(value))) return kErrFormat;
  *major = VersionMajor(value);
  return kOk;
}

std::int32_t TSLParser::GetRevisionMinor(std::uint8_t* minor) const {
  char value[kVersionValueLength + 1];
  if (minor == nullptr) return kErrArgument;
  if (!GetValue(kHeaderSection, "HdRevision", value, sizeof(value))) return kErrFormat;
  *minor = VersionMinor(value);
  return kOk;
}

std::int32_t TSLParser::GetDirection(std::uint8_t* direction) const {
  char value[kDirectionValueLength + 1];
  if (direction == nullptr) return kErrArgument;
  if (!GetValue(kHeaderSection, "HdDirection", value, sizeof(value))) return kErrFormat;
  return DirectionValue(value, direction) ? kOk : kErrFormat;
}

std::int32_t TSLParser::GetMargins(std::int32_t* margin1, std::int32_t* margin2,
                                   std::int32_t* margin3, std::int32_t* margin4) const {
  char value[kMarginsValueLength + 1];
  if (!margin1 || !margin2 || !margin3 || !margin4) return kErrArgument;
  if (!GetValue(kHeaderSection, "HdMargines", value, sizeof(value))) return kErrFormat;
  std::int32_t margins[4];
  if (!MarginValues(value, margins)) return kErrFormat;
  *margin1 = margins[0];
  *margin2 = margins[1];
  *margin3 = margins[2];
  *margin4 = margins[3];
  return kOk;
}

}  // namespace tsl
