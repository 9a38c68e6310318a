// SPDX-License-Identifier: Apache-2.0
#include "app/profile.h"

#include <errno.h>

#include <cstring>

namespace app {
namespace {

// Reads and writes typed values in sections below one registry key and reports failures as error
// numbers, 0 for success. After Open each write updates the store at once; after OpenBatch writes
// wait in a queue until CommitBatch applies them in one update. Every read loads the registry
// again, so it sees what is stored at that moment but not what is still queued. On a closed object
// writes return EBADF and reads fall back to their defaults.
int ErrorNumber(std::error_code error) { return error ? error.value() : 0; }

bool IsValidValueName(std::string_view name) {
  // The length 3 is given because the literal contains a NUL, at which a view built from the bare
  // literal would end.
  return name.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

}  // namespace

int CProfile::Open(platform::RegistryRoot root, std::string_view key_path, Access access) {
  // Closing first means that a failed Open leaves the object closed, not still attached to its
  // former key.
  Close();
  if (!platform::RegistryHive::IsValidKeyPath(key_path)) return EINVAL;
  std::string path(key_path);
  if (access == Access::kFullAccess) {
    std::error_code error = platform::UpdateRegistry(root, [&path](platform::RegistryHive& hive) {
      // The callback returns true only when it has changed the hive, here by creating the key.
      if (hive.HasKey(path)) return false;
      hive.CreateKey(path);
      return true;
    });
    if (error) return ErrorNumber(error);
  } else {
    platform::RegistryHive hive;
    if (std::error_code error = platform::LoadRegistry(root, &hive)) return ErrorNumber(error);
    // Read access does not create the key; a missing one is reported instead.
    if (!hive.HasKey(path)) return ENOENT;
  }
  open_ = true;
  root_ = root;
  key_path_ = std::move(path);
  access_ = access;
  return 0;
}

int CProfile::OpenBatch(std::string_view key_path) {
  Close();
  if (!platform::RegistryHive::IsValidKeyPath(key_path)) return EINVAL;
  // The store is not touched yet. Success here says only that the key path is well formed; trouble
  // with the store shows at CommitBatch.
  open_ = true;
  batch_ = true;
  root_ = platform::RegistryRoot::kCurrentUser;
  key_path_ = std::string(key_path);
  access_ = Access::kFullAccess;
  return 0;
}

int CProfile::CommitBatch() {
  if (!open_ || !batch_) return EBADF;
  // The queue is emptied before the update, so a failed commit drops its writes and a second call
  // does not repeat them. The batch itself stays open for further writes.
  std::vector<PendingWrite> writes = std::move(pending_);
  pending_.clear();
  return ErrorNumber(platform::UpdateRegistry(root_, [this, &writes](platform::RegistryHive& hive) {
    // The key is created even when no write was queued.
    hive.CreateKey(key_path_);
    for (PendingWrite& write : writes) hive.Set(write.path, write.name, std::move(write.value));
    return true;
  }));
}

int CProfile::Close() {
  open_ = false;
  batch_ = false;
  // Writes that were queued but not committed are dropped here.
  pending_.clear();
  key_path_.clear();
  return 0;
}

std::string CProfile::SectionPath(std::string_view section) const {
  if (section.empty()) return key_path_;
  return key_path_ + "\\" + std::string(section);
}

int CProfile::Write(std::string_view section, std::string_view name, platform::RegistryValue value) {
  if (!open_) return EBADF;
  if (access_ != Access::kFullAccess) return EACCES;
  std::string path = SectionPath(section);
  // These checks come before the queue, so a bad name is reported by the write that carries it and
  // not by the later commit.
  if (!platform::RegistryHive::IsValidKeyPath(path) || !IsValidValueName(name)) return EINVAL;
  if (batch_) {
    pending_.push_back({std::move(path), std::string(name), std::move(value)});
    return 0;
  }
  return ErrorNumber(platform::UpdateRegistry(root_, [&](platform::RegistryHive& hive) {
    hive.Set(path, name, std::move(value));
    return true;
  }));
}

int CProfile::WriteText(std::string_view section, std::string_view name, std::string_view text) {
  platform::RegistryValue value;
  value.type = platform::kRegString;
  // The text ends at its first NUL and is stored with exactly one terminator: "abc" takes 4 bytes
  // and an empty text 1.
  value.data = std::string(text.substr(0, text.find('\0'))) + '\0';
  return Write(section, name, std::move(value));
}

int CProfile::WriteNumber(std::string_view section, std::string_view name, std::int32_t number) {
  platform::RegistryValue value;
  value.type = platform::kRegDword;
  std::uint32_t bits = static_cast<std::uint32_t>(number);
  // The low byte goes first whatever the machine's own order: 258 is stored as 02 01 00 00, and -1
  // as four FF bytes. ReadNumber puts them together in the same order.
  for (int i = 0; i < 4; ++i) value.data.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
  return Write(section, name, std::move(value));
}

int CProfile::WriteBytes(std::string_view section, std::string_view name, const void* bytes,
                         std::size_t length) {
  platform::RegistryValue value;
  value.type = platform::kRegBinary;
  // With length 0 the pointer is not used, so it may be null, and an empty value is stored.
  if (length > 0) value.data.assign(static_cast<const char*>(bytes), length);
  return Write(section, name, std::move(value));
}

bool CProfile::Find(std::string_view section, std::string_view name, platform::RegistryValue* value) const {
  if (!open_) return false;
  platform::RegistryHive hive;
  // A store that cannot be loaded counts the same as a missing value; readers cannot tell the two
  // apart.
  if (platform::LoadRegistry(root_, &hive)) return false;
  const platform::RegistryValue* found = hive.Find(SectionPath(section), name);
  if (found == nullptr) return false;
  *value = *found;
  return true;
}

std::string CProfile::ReadText(std::string_view section, std::string_view name,
                               std::string_view default_text) const {
  platform::RegistryValue value;
  // A value that is too long gives the default and is not cut. The stored type is not looked at,
  // so the bytes of any type are read as text.
  if (!Find(section, name, &value) || value.data.size() > kTextBufferSize) {
    return std::string(default_text);
  }
  return value.data.substr(0, value.data.find('\0'));
}

std::int32_t CProfile::ReadNumber(std::string_view section, std::string_view name,
                                  std::int32_t default_number) const {
  platform::RegistryValue value;
  if (!Find(section, name, &value) || value.data.size() > kNumberSize) return default_number;
  std::uint32_t bits = 0;
  for (std::size_t i = 0; i < value.data.size(); ++i) {
    // The cast to unsigned char keeps bytes from 80 up from spreading their sign into the higher
    // bits. A shorter value leaves the upper bytes zero: a single byte 05 reads as 5, and an empty
    // value as 0, not as the default.
    bits |= static_cast<std::uint32_t>(static_cast<unsigned char>(value.data[i])) << (8 * i);
  }
  return static_cast<std::int32_t>(bits);
}

void* CProfile::ReadBytes(std::string_view section, std::string_view name, void* buffer,
                          std::size_t* size) const {
  platform::RegistryValue value;
  if (!Find(section, name, &value)) {
    *size = 0;
    return nullptr;
  }
  // The caller's room must be saved before `size` is overwritten with the real length. The length
  // is reported even when the buffer is null or too small, so the caller can allocate and ask
  // again; nothing is copied then.
  std::size_t room = *size;
  *size = value.data.size();
  if (buffer == nullptr || room < value.data.size()) return nullptr;
  if (!value.data.empty()) std::memcpy(buffer, value.data.data(), value.data.size());
  return buffer;
}

}  // namespace app
