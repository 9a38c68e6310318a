// SPDX-License-Identifier: Apache-2.0
#include "sdk/document/tsl_key.h"

#include <cstring>

#include "sdk/library/mbcs_text.h"

namespace tsl {
namespace {

// `text` cut to size - 1 bytes without splitting a double-byte character.
std::string_view Cut(std::string_view text, std::size_t size) {
  return text.substr(0, CutLength(text.data(), text.size(), size - 1));
}

// Copies `text` into field[0, size), cut as Cut cuts it, and terminates it.
void CopyCut(std::string_view text, char* field, std::size_t size) {
  std::string_view kept = Cut(text, size);
  std::memcpy(field, kept.data(), kept.size());
  field[kept.size()] = '\0';
}

// A NUL ends a key's text, as it ends a line.
std::string_view UpToNul(std::string_view text) { return text.substr(0, text.find('\0')); }

}  // namespace

TSL_Key::TSL_Key(std::string_view name, std::string_view value, std::uint8_t kind)
    : name_(Cut(UpToNul(name), kKeyNameSize)), value_(Cut(UpToNul(value), kKeyValueSize)), kind_(kind) {}

bool TSL_Key::NameIs(const char* name) const { return name != nullptr && name_ == name; }

bool TSL_Key::CopyValue(char* out, std::size_t size, bool remove_quotes) const {
  if (out == nullptr || size == 0) return false;
  std::memset(out, 0, size);
  if (!remove_quotes || value_.find('"') == std::string_view::npos) {
    // Nothing to leave out: the value cut to fit, as below, in one copy.
    CopyCut(value_, out, size);
    return true;
  }
  const char* value = value_.data();
  const std::size_t length = value_.size();
  std::size_t written = 0;
  for (std::size_t pos = 0; pos < length && written + 1 < size;) {
    std::size_t step = CharLengthAt(value, length, pos);
    if (!(remove_quotes && step == 1 && value[pos] == '"')) {
      if (written + step >= size) break;  // a character is kept whole or not at all
      for (std::size_t i = 0; i < step; ++i) out[written++] = value[pos + i];
    }
    pos += step;
  }
  return true;
}

bool TSL_Key::CopyName(char* out, std::size_t size) const {
  if (out == nullptr || size == 0) return false;
  std::memset(out, 0, size);
  CopyCut(name_, out, size);
  return true;
}

bool TSL_Key::CopyCommandText(char* out, std::size_t size) const {
  if (out == nullptr || size == 0) return false;
  std::memset(out, 0, size);
  CopyCut(name_, out, size);
  if (name_.size() + 1 < size) CopyCut(value_, out + name_.size(), size - name_.size());
  return true;
}

int TSL_Key::CommandType() const {
  if (kind_ != kKeyCommand) return kCommandNone;
  if (name_ == "DrawPicture") return kCommandDrawPicture;
  if (name_ == "DrawStrings") return kCommandDrawStrings;
  if (name_ == "DrawLine") return kCommandDrawLine;
  return kCommandOther;
}

}  // namespace tsl
