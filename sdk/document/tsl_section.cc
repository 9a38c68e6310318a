#include "sdk/document/tsl_section.h"

#include <cstring>
#include <new>

#include "sdk/library/mbcs_text.h"
#include "sdk/library/tsl_error.h"

namespace tsl {

TSL_Section::TSL_Section(std::string_view name) {
  std::size_t count = CutLength(name.data(), name.size(), kSectionNameSize - 1);
  std::memcpy(name_, name.data(), count);
}

TSL_Section::~TSL_Section() = default;

bool TSL_Section::NameIs(const char* name) const {
  return name != nullptr && std::strcmp(name_, name) == 0;
}

std::int32_t TSL_Section::AddKey(std::uint8_t kind, std::string_view name,
                                 std::string_view value) {
  try {
    keys_.push_back(std::make_unique<TSL_Key>(name, value, kind));
    return kOk;
  } catch (const std::bad_alloc&) {
    return kErrUnexpected;
  }
}

const TSL_Key* TSL_Section::FindKey(const char* name, int occurrence) const {
  if (occurrence < -1) return nullptr;
  int wanted = occurrence < 0 ? 0 : occurrence;
  for (const auto& key : keys_) {
    if (key->NameIs(name) && wanted-- == 0) return key.get();
  }
  return nullptr;
}

bool TSL_Section::FindValue(const char* name, int occurrence, char* out, std::size_t size,
                            bool remove_quotes) const {
  const TSL_Key* key = FindKey(name, occurrence);
  return key != nullptr && key->CopyValue(out, size, remove_quotes);
}

const TSL_Key* TSL_Section::CommandAt(int index) const {
  if (index < 0 || index >= KeyCount()) return nullptr;
  int wanted = index;
  for (const auto& key : keys_) {
    if (key->kind() == kKeyCommand && wanted-- == 0) return key.get();
  }
  return nullptr;
}

bool TSL_Section::GetCommand(int index, char* out, std::size_t size, int* type) const {
  const TSL_Key* key = CommandAt(index);
  if (key == nullptr || !key->CopyCommandText(out, size)) return false;
  if (type != nullptr) *type = key->CommandType();
  return true;
}

}  // namespace tsl
