// SPDX-License-Identifier: Apache-2.0
#include "sdk/library/tsl_file_util.h"

#include <cstring>
#include <limits>

#include "platform/file_system.h"
#include "sdk/library/tsl_error.h"
#include "sdk/library/tsl_path_util.h"

namespace tsl {

// Wraps one platform file handle and turns its outcomes into SDK codes. The constructor opens the
// handle only for keep-open objects; GetSize and Read otherwise open it on demand through
// OpenForReading, while Write and Seek need a handle that is already open. One handle serves all
// calls, so with keep-open each read or write moves the position the next one starts from.
TSL_FileUtil::TSL_FileUtil(const char* path, bool keep_open, bool writable)
    : keep_open_(keep_open) {
  if (path == nullptr || !IsTerminated(path, kPathRecordSize)) return;
  path_.Assign(std::string_view(path, std::strlen(path)));
  if (keep_open_ && !path_.empty()) {
    open_error_ = file_.Open(
        path_.view(), writable ? platform::File::Mode::kCreateAlways : platform::File::Mode::kRead);
  }
}

TSL_FileUtil::~TSL_FileUtil() = default;

bool TSL_FileUtil::OpenForReading() {
  if (file_.IsOpen()) return true;
  return !path_.empty() && !file_.Open(path_.view(), platform::File::Mode::kRead);
}

std::int32_t TSL_FileUtil::GetSize(std::uint32_t* size) {
  if (size == nullptr) return kErrArgument;
  *size = 0;
  std::uint64_t bytes = 0;
  if (!OpenForReading() || file_.Size(&bytes)) return kOk;
  // A plain cast would wrap, and a file of exactly 4 GiB would report 0.
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint32_t>::max();
  *size = static_cast<std::uint32_t>(bytes < kMax ? bytes : kMax);
  return kOk;
}

std::int32_t TSL_FileUtil::Read(std::uint32_t count, void* buffer, std::uint32_t* done) {
  if (done != nullptr) *done = 0;
  if (buffer == nullptr) return kErrArgument;
  if (!OpenForReading()) return kErrFile;
  // The handle outlives the call, so without this rewind a second Read would go on where the first
  // ended.
  if (!keep_open_ && file_.Seek(0)) return kErrFile;
  std::size_t read = 0;
  std::error_code error = file_.Read(buffer, count, &read);
  if (done != nullptr) *done = static_cast<std::uint32_t>(read);
  // A short count fails even without an error: 100 bytes asked of a 60-byte file give kErrFile
  // with *done at 60.
  return (error || read != count) ? kErrFile : kOk;
}

std::int32_t TSL_FileUtil::Write(std::uint32_t count, const void* buffer, std::uint32_t* done) {
  if (done != nullptr) *done = 0;
  if (buffer == nullptr) return kErrArgument;
  if (!file_.IsOpen()) return kErrFile;
  std::size_t written = 0;
  std::error_code error = file_.Write(buffer, count, &written);
  if (done != nullptr) *done = static_cast<std::uint32_t>(written);
  return error ? kErrFile : kOk;
}

std::int32_t TSL_FileUtil::Seek(std::uint32_t position) {
  if (!file_.IsOpen() || file_.Seek(position)) return kErrFile;
  return kOk;
}

bool TSL_FileUtil::Exists() const { return FileExists(path_.c_str()); }

}  // namespace tsl
