#include "sdk/document/tsl_key.h"

#include <cstring>

#include "sdk/library/mbcs_text.h"

namespace tsl {
namespace {

// Copies `text` into field[0, size), cut to size - 1 bytes without splitting
// a double-byte character, and terminates it.
void CopyCut(std::string_view text, char* field, std::size_t size) {
  std::size_t count = CutLength(text.data(), text.size(), size - 1);
  std::memcpy(field, text.data(), count);
  field[count] = '\0';
}

}  // namespace

TSL_Key::TSL_Key(std::string_view name, std::string_view value, std::uint8_t kind) : kind_(kind) {
  CopyCut(name, name_, sizeof(name_));
  CopyCut(value, value_, sizeof(value_));
}

TSL_Key::~TSL_Key() = default;

bool TSL_Key::NameIs(const char* name) const {
  return name != nullptr && std::strcmp(name_, name) == 0;
}

bool TSL_Key::CopyValue(char* out, std::size_t size, bool remove_quotes) const {
  if (out == nullptr || size == 0) return false;
  std::memset(out, 0, size);
  std::size_t length = std::strlen(value_);
  std::size_t written = 0;
  for (std::size_t pos = 0; pos < length && written + 1 < size;) {
    std::size_t step = CharLengthAt(value_, length, pos);
    if (!(remove_quotes && step == 1 && value_[pos] == '"')) {
      if (written + step >= size) break;  // a character is kept whole or not at all
      for (std::size_t i = 0; i < step; ++i) out[written++] = value_[pos + i];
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
  std::size_t name_length = std::strlen(name_);
  CopyCut(name_, out, size);
  if (name_length + 1 < size) CopyCut(value_, out + name_length, size - name_length);
  return true;
}

int TSL_Key::CommandType() const {
  if (kind_ != kKeyCommand) return kCommandNone;
  if (std::strcmp(name_, "DrawPicture") == 0) return kCommandDrawPicture;
  if (std::strcmp(name_, "DrawStrings") == 0) return kCommandDrawStrings;
  if (std::strcmp(name_, "DrawLine") == 0) return kCommandDrawLine;
  return kCommandOther;
}

}  // namespace tsl
