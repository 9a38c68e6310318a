// SPDX-License-Identifier: Apache-2.0
// One section of a layout text: its name as written in the brackets and its
// key lines in file order. The keys view the text of the parser that made
// the section, which keeps that text as long as the section.
//
// The name keeps at most 64 bytes (spaces, tabs and case as written). Keys
// with the same name all stay; lookups by name take them by occurrence. An
// index by name (for sections of many keys) and a list of the commands make
// every lookup take the same time however many keys the section holds (a
// layout set lists thousands of layouts under one key name).
#ifndef LAYOUTDESK_SDK_DOCUMENT_TSL_SECTION_H_
#define LAYOUTDESK_SDK_DOCUMENT_TSL_SECTION_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "sdk/document/tsl_key.h"

namespace tsl {

inline constexpr std::size_t kSectionNameSize = 65;  // 64 bytes and the terminator

class TSL_Section {
 public:
  // Takes `name`, cut to 64 bytes.
  explicit TSL_Section(std::string_view name);
  virtual ~TSL_Section();

  TSL_Section(const TSL_Section&) = delete;
  TSL_Section& operator=(const TSL_Section&) = delete;

  // True when the name equals `name` exactly. False for null.
  bool NameIs(const char* name) const;

  // Appends a key viewing `name` and `value` (whose bytes must outlive the
  // section). Returns 0, or 5000 when memory runs out.
  std::int32_t AddKey(std::uint8_t kind, std::string_view name, std::string_view value);

  // The key named `name`: with `occurrence` -1 the first one, with n >= 0 the
  // n-th one (from 0). Null when there is none (or `occurrence` < -1).
  const TSL_Key* FindKey(const char* name, int occurrence) const;

  // Copies the value of FindKey(name, occurrence) as TSL_Key::CopyValue does.
  // False when there is no such key or `out` cannot take a text.
  bool FindValue(const char* name, int occurrence, char* out, std::size_t size,
                 bool remove_quotes) const;

  // The index-th command key (from 0). Null when `index` < 0, `index` >=
  // KeyCount(), or there are fewer commands.
  const TSL_Key* CommandAt(int index) const;

  // Copies the name and value of CommandAt(index) into out[0, size) (cut to
  // size - 1) and its command type into `*type` (optional). False when there
  // is no such command or `out` cannot take a text.
  bool GetCommand(int index, char* out, std::size_t size, int* type) const;

  // All keys, assignments and commands.
  int KeyCount() const { return static_cast<int>(keys_.size()); }

  // The command keys alone.
  int CommandCount() const { return static_cast<int>(commands_.size()); }

  // The index-th key in file order; `index` must be below KeyCount().
  const TSL_Key& KeyAt(int index) const { return keys_[static_cast<std::size_t>(index)]; }

  const char* name() const { return name_; }

 private:
  char name_[kSectionNameSize] = {};
  std::vector<TSL_Key> keys_;
  // From this many keys on, lookups by name go through by_name_; a short
  // section (a layout's header) is searched faster key by key.
  static constexpr std::size_t kIndexedFrom = 32;

  std::vector<std::size_t> commands_;  // indexes of the command keys, in file order
  // Key name -> indexes of its keys, in file order; empty while the section
  // holds fewer than kIndexedFrom keys.
  std::unordered_map<std::string_view, std::vector<std::size_t>> by_name_;
};

}  // namespace tsl

#endif  // LAYOUTDESK_SDK_DOCUMENT_TSL_SECTION_H_
