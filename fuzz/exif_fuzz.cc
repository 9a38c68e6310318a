// SPDX-License-Identifier: Apache-2.0
// Fuzzes the photo metadata reader: the input becomes a file, which is read
// like any photo. The reader must end, stay inside the file and its buffers,
// and return a code of its table with terminated texts.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/file.h"
#include "platform/file_system.h"
#include "sdk/image/read_image_info.h"

namespace {

const std::string& InputPath() {
  static const std::string path =
      platform::TempFolder() + "\\exif_fuzz_" + std::to_string(static_cast<long>(getpid())) + ".bin";
  return path;
}

template <std::size_t N>
void CheckTerminated(const char (&field)[N]) {
  if (std::memchr(field, '\0', N) == nullptr) std::abort();
}

}  // namespace

// The input file is removed at exit, so that runs do not pile their inputs
// up in the temp folder. Registered after the path is made: a handler
// registered while it was being made would run after its destruction.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InputPath();
  std::atexit([] { platform::DeleteFile(InputPath()).IgnoreError(); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::File file;
  std::size_t done = 0;
  if (file.Open(InputPath(), platform::File::Mode::kCreateAlways) || file.Write(data, size, &done) ||
      done != size || file.Close()) {
    std::abort();  // the harness itself failed
  }
  tsl::ImageInfo info;
  const std::int32_t code = tsl::ReadImageInfo(InputPath().c_str(), &info);
  if (!((code >= 0 && code <= 5) || code == 100)) std::abort();
  if (info.flash < 0 || info.flash > 2) std::abort();
  CheckTerminated(info.exposure);
  CheckTerminated(info.fnumber);
  CheckTerminated(info.iso);
  CheckTerminated(info.model);
  CheckTerminated(info.date_original);
  CheckTerminated(info.date_digitized);
  CheckTerminated(info.date_modified);
  return 0;
}
