// SPDX-License-Identifier: Apache-2.0
// One file of the layout SDK, read or written through the port layer.
//
// The SDK touches file contents only through this class. An object names one
// file. With keep-open it opens the file at construction (for writing when
// writable: created anew, an existing file emptied) and keeps it open until
// destruction, so reads and writes continue from the current position.
// Without keep-open the file is opened for reading by the first GetSize or
// Read that finds it, and that handle serves every later call until
// destruction; each Read starts again at the file's start.
#ifndef LAYOUTDESK_SDK_LIBRARY_TSL_FILE_UTIL_H_
#define LAYOUTDESK_SDK_LIBRARY_TSL_FILE_UTIL_H_

#include <cstdint>
#include <system_error>

#include "platform/file.h"
#include "sdk/library/tsl_path.h"

namespace tsl {

class TSL_FileUtil {
 public:
  // Remembers `path`. A path that is null or longer than 260 bytes is not
  // cut: the object then names no file and every operation on it fails.
  // With `keep_open` the file is opened now; a failed open is not reported
  // here (the handle stays empty and later calls open on demand or fail).
  TSL_FileUtil(const char* path, bool keep_open, bool writable);
  virtual ~TSL_FileUtil();

  TSL_FileUtil(const TSL_FileUtil&) = delete;
  TSL_FileUtil& operator=(const TSL_FileUtil&) = delete;

  // Stores the file's size in `*size`: 0 when the file cannot be opened,
  // 0xFFFFFFFF for a file of 4 GiB or more. Always returns 0 (6100 only for
  // a null `size`).
  std::int32_t GetSize(std::uint32_t* size);

  // Reads `count` bytes into `buffer`; `*done` (optional) receives the count
  // actually read, also on failure. Returns 6100 for a null buffer, 6002 when
  // the file cannot be opened or fewer than `count` bytes could be read.
  std::int32_t Read(std::uint32_t count, void* buffer, std::uint32_t* done = nullptr);

  // Writes `count` bytes from `buffer` through the open handle; `*done`
  // (optional) receives the count written. Returns 6100 for a null buffer,
  // 6002 when no writable file is open or the write fails.
  std::int32_t Write(std::uint32_t count, const void* buffer, std::uint32_t* done = nullptr);

  // Moves the open handle to `position` bytes from the start. Returns 6002
  // when no file is open or the move fails.
  std::int32_t Seek(std::uint32_t position);

  // True when the path names an existing file or folder.
  bool Exists() const;

  // The error of the open at construction (keep-open only; errno values):
  // empty when the file is open.
  std::error_code open_error() const { return open_error_; }

  const TSLPath& path() const { return path_; }

 private:
  TSLPath path_;
  // Opens the file for reading when no handle is open yet; false when it
  // cannot be opened.
  bool OpenForReading();

  platform::File file_;
  bool keep_open_;
  std::error_code open_error_;
};

}  // namespace tsl

#endif  // LAYOUTDESK_SDK_LIBRARY_TSL_FILE_UTIL_H_
