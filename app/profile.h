// SPDX-License-Identifier: Apache-2.0
// CProfile: the accessor every settings access goes through.
//
// A CProfile holds one open key of the settings store (platform/
// registry_store.h): a root, a key path below it and the access it was opened
// with. Each value lives in a named sub-key of that key (the section) under a
// value name; every read or write goes to the store file at once (nothing is
// cached), so each value written is saved when the call returns. A key opened
// as a batch (OpenBatch) instead collects its writes and saves them together
// in one store transaction, so a save of several values is never half done.
// Reads never fail: a value that cannot be read gives the caller's default.
// Results of writes are 0 or an errno value.
#ifndef LAYOUTDESK_APP_PROFILE_H_
#define LAYOUTDESK_APP_PROFILE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry_store.h"

namespace app {

class CProfile {
 public:
  enum class Access { kRead, kFullAccess };

  // Buffer sizes of the reads: a stored value larger than its buffer gives
  // the default.
  static constexpr std::size_t kTextBufferSize = 260;
  static constexpr std::size_t kNumberSize = 4;

  CProfile() = default;
  ~CProfile() { Close(); }
  CProfile(const CProfile&) = delete;
  CProfile& operator=(const CProfile&) = delete;

  // Opens `key_path` below `root`. With full access the key is created when
  // missing (in the per-user root only: the machine-wide one is read-only, so
  // full access to it fails); with read access it must exist. Returns 0 or
  // the error; after a failure every later operation fails (reads give their
  // defaults). Closes a key open before.
  int Open(platform::RegistryRoot root, std::string_view key_path, Access access);

  // Opens `key_path` of the per-user root for a batch of writes: nothing is
  // read or written until CommitBatch(), which creates the key when missing
  // and stores every value written since, in one store transaction. Returns
  // 0 or EINVAL for an unusable key path. Reads see the store, not the
  // pending writes. Closes a key open before.
  int OpenBatch(std::string_view key_path);

  // Stores the batch's pending writes all at once (one lock, one new file,
  // one rename): all of them or, on failure, none. Returns 0 or the store's
  // error; EBADF when no batch is open. The batch stays open and empty.
  int CommitBatch();

  // Closes the key (also done on destruction); pending writes of a batch are
  // dropped. Returns 0.
  int Close();

  bool IsOpen() const { return open_; }

  // Stores `text` (up to a NUL) with its terminating NUL as a text value.
  int WriteText(std::string_view section, std::string_view name, std::string_view text);

  // Stores a 32-bit number.
  int WriteNumber(std::string_view section, std::string_view name, std::int32_t number);

  // Stores `length` bytes from `bytes` as a binary value.
  int WriteBytes(std::string_view section, std::string_view name, const void* bytes, std::size_t length);

  // The stored text, up to its first NUL, or `default_text` when the section
  // or value cannot be read or the value is larger than 260 bytes. The
  // stored type is not examined.
  std::string ReadText(std::string_view section, std::string_view name, std::string_view default_text) const;

  // The stored number (little-endian bytes; a value shorter than 4 bytes is
  // filled with zero bytes), or `default_number` when the section or value
  // cannot be read or the value is larger than 4 bytes. The stored type is
  // not examined.
  std::int32_t ReadNumber(std::string_view section, std::string_view name, std::int32_t default_number) const;

  // Sets `*size` to the stored size of the value (0 when it cannot be read).
  // When `buffer` is given and the size passed in is at least the stored
  // size, copies the bytes into it and returns `buffer`; otherwise returns
  // null.
  void* ReadBytes(std::string_view section, std::string_view name, void* buffer, std::size_t* size) const;

 private:
  // The value, or false when the key is not open or the value is missing.
  bool Find(std::string_view section, std::string_view name, platform::RegistryValue* value) const;
  int Write(std::string_view section, std::string_view name, platform::RegistryValue value);
  std::string SectionPath(std::string_view section) const;

  struct PendingWrite {
    std::string path;
    std::string name;
    platform::RegistryValue value;
  };

  bool open_ = false;
  platform::RegistryRoot root_ = platform::RegistryRoot::kCurrentUser;
  std::string key_path_;
  Access access_ = Access::kRead;
  bool batch_ = false;
  std::vector<PendingWrite> pending_;
};

}  // namespace app

#endif  // LAYOUTDESK_APP_PROFILE_H_
