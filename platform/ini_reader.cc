// SPDX-License-Identifier: Apache-2.0
#include "platform/ini_reader.h"

#include "platform/code_page.h"
#include "platform/file.h"
#include "platform/host_path.h"
#include "platform/lookup_cache.h"

namespace platform {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Compares two names without regard to the case of single-byte letters.
bool NamesEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size();) {
    std::size_t len = CharLengthAt(a, i);
    if (len == 2) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
    } else if (UpperAscii(a[i]) != UpperAscii(b[i])) {
      return false;
    }
    i += len;
  }
  return true;
}

// `text` cut to what a buffer of `buffer_size` bytes holds with its NUL,
// never splitting a double-byte character.
std::string FitBuffer(std::string_view text, std::size_t buffer_size) {
  if (buffer_size == 0) return std::string();
  return std::string(text.substr(0, CutLength(text, buffer_size - 1)));
}

std::string_view StripQuotes(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// Reads the whole of the open `file` into `*text`; false when it cannot be
// read whole.
bool ReadWholeFile(File& file, std::string* text) {
  std::uint64_t size = 0;
  if (file.Size(&size) || size > kMaxIniFileBytes) return false;
  text->resize(static_cast<std::size_t>(size));
  std::size_t done = 0;
  if (file.Read(text->data(), text->size(), &done)) return false;
  text->resize(done);
  return true;
}

// Reads the whole file `system_path` into `*text`; false when it cannot be
// read whole.
bool ReadWholeFile(std::string_view system_path, std::string* text) {
  File file;
  return !file.Open(system_path, File::Mode::kRead) && ReadWholeFile(file, text);
}

}  // namespace

std::string IniValue(std::string_view text, std::string_view section, std::string_view key,
                     std::string_view default_value, std::size_t buffer_size) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    text.remove_prefix(kByteOrderMark.size());
  }
  const std::string_view wanted_section = TrimBlanks(section);
  const std::string_view wanted_key = TrimBlanks(key);
  // Keys above the first section header belong to the nameless section.
  bool in_section = wanted_section.empty();
  std::size_t pos = 0;
  while (pos < text.size()) {
    // Line ends are never bytes of a double-byte character in the supported
    // code pages, so lines can be split byte by byte.
    std::size_t end = pos;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
    std::string_view line = TrimBlanks(text.substr(pos, end - pos));
    pos = end + 1;
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      std::size_t close = FindSingleByte(line, ']');
      if (close == std::string_view::npos) continue;  // not a header: ignored
      if (in_section) break;  // only the first section of the name counts
      in_section = NamesEqual(TrimBlanks(line.substr(1, close - 1)), wanted_section);
      continue;
    }
    if (!in_section) continue;
    // "=" (0x3D) is below every trail byte of the supported double-byte code
    // pages, so a plain byte search finds the character.
    std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    if (!NamesEqual(TrimBlanks(line.substr(0, equals)), wanted_key)) continue;
    std::string_view value = line.substr(equals + 1);
    value = value.substr(0, value.find('\0'));
    return FitBuffer(StripQuotes(TrimBlanks(value)), buffer_size);
  }
  return FitBuffer(default_value, buffer_size);
}

std::string ReadIniString(std::string_view system_path, std::string_view section,
                          std::string_view key, std::string_view default_value,
                          std::size_t buffer_size) {
  // Within a lookup scope each file is read once: the text table alone is
  // asked several times for every item of an operation.
  internal::LookupCache* cache = internal::ActiveLookupCache();
  std::string host;
  if (cache != nullptr && ToHostPath(system_path, &host)) {
    const std::string* text = cache->FileText(host);
    if (text == nullptr) {
      std::string read;
      if (!ReadWholeFile(system_path, &read)) read.clear();
      text = cache->RememberFileText(host, std::move(read));
    }
    return IniValue(*text, section, key, default_value, buffer_size);
  }
  IniFile file;
  file.Load(system_path);
  return file.Value(section, key, default_value, buffer_size);
}

std::string ReadIniStringAt(std::string_view system_path, FilePlace* place, std::string_view section,
                            std::string_view key, std::string_view default_value, std::size_t buffer_size) {
  // A scope remembers the text itself, and the path's lookup costs nothing
  // there.
  if (internal::ActiveLookupCache() != nullptr) {
    return ReadIniString(system_path, section, key, default_value, buffer_size);
  }
  File file;
  if (file.OpenPlace(*place)) {
    *place = FilePlace();
    if (file.Open(system_path, File::Mode::kRead)) return FitBuffer(default_value, buffer_size);
    *place = file.Place();
  }
  std::string text;
  if (!ReadWholeFile(file, &text)) return FitBuffer(default_value, buffer_size);
  return IniValue(text, section, key, default_value, buffer_size);
}

bool IniFile::Load(std::string_view system_path) {
  text_.clear();
  if (!ReadWholeFile(system_path, &text_)) {
    text_.clear();
    return false;
  }
  return true;
}

}  // namespace platform
