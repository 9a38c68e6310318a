// SPDX-License-Identifier: Apache-2.0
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

namespace {

// Makes room for one more element, growing geometrically from `first`.
template <typename T>
void ReserveOneMore(std::vector<T>* items, std::size_t first = 4) {
  if (items->size() == items->capacity()) {
    items->reserve(items->size() < first ? first : items->size() * 2);
  }
}

// Room for the keys of a layout's sections at once.
constexpr std::size_t kFirstKeys = 16;

}  // namespace

std::int32_t TSL_Section::AddKey(std::uint8_t kind, std::string_view name,
                                 std::string_view value) {
  try {
    const TSL_Key key(name, value, kind);
    const bool command = key.kind() == kKeyCommand;
    const std::size_t index = keys_.size();
    ReserveOneMore(&keys_, kFirstKeys);
    if (command) ReserveOneMore(&commands_, kFirstKeys);
    if (index + 1 == kIndexedFrom) {
      // Long enough for lookups by name to go through an index: index the
      // keys so far, then each new one as it comes.
      for (std::size_t i = 0; i < index; ++i) by_name_[keys_[i].name()].push_back(i);
    }
    if (index + 1 >= kIndexedFrom) {
      auto [same_name, inserted] = by_name_.try_emplace(key.name());
      try {
        ReserveOneMore(&same_name->second);
      } catch (const std::bad_alloc&) {
        if (inserted) by_name_.erase(same_name);  // it names a key not kept
        throw;
      }
      same_name->second.push_back(index);
    }
    // Nothing below allocates: the key and its entries are added together.
    if (command) commands_.push_back(index);
    keys_.push_back(key);
    return kOk;
  } catch (const std::bad_alloc&) {
    // Indexing the earlier keys may have stopped halfway: start it afresh
    // with the next key.
    if (keys_.size() + 1 == kIndexedFrom) by_name_.clear();
    return kErrUnexpected;
  }
}

const TSL_Key* TSL_Section::FindKey(const char* name, int occurrence) const {
  if (name == nullptr || occurrence < -1) return nullptr;
  std::size_t wanted = occurrence < 0 ? 0 : static_cast<std::size_t>(occurrence);
  if (keys_.size() < kIndexedFrom) {
    const std::string_view wanted_name(name);
    for (const TSL_Key& key : keys_) {
      if (key.name() == wanted_name && wanted-- == 0) return &key;
    }
    return nullptr;
  }
  auto found = by_name_.find(std::string_view(name));
  if (found == by_name_.end()) return nullptr;
  return wanted < found->second.size() ? &keys_[found->second[wanted]] : nullptr;
}

bool TSL_Section::FindValue(const char* name, int occurrence, char* out, std::size_t size,
                            bool remove_quotes) const {
  const TSL_Key* key = FindKey(name, occurrence);
  return key != nullptr && key->CopyValue(out, size, remove_quotes);
}

const TSL_Key* TSL_Section::CommandAt(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= commands_.size()) return nullptr;
  return &keys_[commands_[static_cast<std::size_t>(index)]];
}

bool TSL_Section::GetCommand(int index, char* out, std::size_t size, int* type) const {
  const TSL_Key* key = CommandAt(index);
  if (key == nullptr || !key->CopyCommandText(out, size)) return false;
  if (type != nullptr) *type = key->CommandType();
  return true;
}

}  // namespace tsl
