// SPDX-License-Identifier: Apache-2.0
// Fuzzes text-stamp expansion over arbitrary texts. The first input byte
// picks the buffer size and the code page (so double-byte characters and
// their trail bytes come into play), the second the photo number; the rest is
// the text, expanded for a small photo with shooting information.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/code_page.h"
#include "platform/file.h"
#include "platform/file_system.h"
#include "sdk/document/text_stamp.h"
#include "sdk/library/tsl_error.h"
#include "tests/support/exif_builder.h"

namespace {

const tsl::PhotoRecord& Photo() {
  static const tsl::PhotoRecord photo = [] {
    using TB = testing_support::TiffBuilder;
    TB tiff;
    tiff.Ascii(TB::kIfd0, 272, "Fuzz Camera").Rational(TB::kExif, 33434, 1, 250)
        .Rational(TB::kExif, 33437, 28, 10).Short(TB::kExif, 34855, 200).Short(TB::kExif, 37385, 1)
        .Ascii(TB::kExif, 36867, "2003:05:07 12:00:00");
    const std::string bytes = testing_support::Jpeg({testing_support::ExifSegment(tiff.Build())});
    const std::string path =
        platform::TempFolder() + "\\stamp_fuzz_" + std::to_string(static_cast<long>(getpid())) + ".jpg";
    platform::File file;
    std::size_t done = 0;
    if (path.size() >= sizeof(tsl::PhotoRecord::path) || file.Open(path, platform::File::Mode::kCreateAlways) ||
        file.Write(bytes.data(), bytes.size(), &done) || done != bytes.size() || file.Close()) {
      std::abort();
    }
    tsl::PhotoRecord record;
    std::memcpy(record.path, path.data(), path.size());
    record.height = record.width = 1;
    return record;
  }();
  return photo;
}

}  // namespace

// The photo is removed at exit, so that runs do not pile photos up in the
// temp folder. Registered once the photo is made, so that it runs before the
// record's destruction.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Photo();
  std::atexit([] { platform::DeleteFile(Photo().path).IgnoreError(); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t buffer_size = 1 + (data[0] & 0x7F);
  platform::SetCodePage((data[0] & 0x80) != 0 ? platform::kCodePageShiftJis : platform::kCodePageUtf8);
  const std::int32_t number = static_cast<std::int8_t>(data[1]);
  const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);  // stops at a NUL inside

  char out[128 + 1];
  std::memset(out, 'x', sizeof out);
  const std::int32_t code = tsl::ExpandText(out, buffer_size, text.c_str(), &Photo(), number);
  if (code != tsl::kOk && code != tsl::kErrTextOverflow) std::abort();
  const void* end = std::memchr(out, '\0', buffer_size);
  if (end == nullptr) std::abort();                 // not terminated inside the buffer
  if (out[buffer_size] != 'x') std::abort();        // wrote past the buffer
  return 0;
}
