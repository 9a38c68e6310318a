// SPDX-License-Identifier: Apache-2.0
#include "sdk/package/tsl_sdk_pack.h"

#include <cstring>

#include "sdk/library/tsl_error.h"
#include "sdk/library/tsl_path_util.h"

namespace tsl {
namespace {

// Opens a layout from text in memory and copies out the names written in it, on top of the state
// and loading rules of TSL_SDK. Loading goes through OpenWith, so the coordinate change follows
// the outcome just as for a file. Texts are cut to fit: "abcdef" into a size of 4 becomes "abc"
// and a terminator.
std::int32_t CopyText(const char* text, char* out, std::size_t size) {
  if (out == nullptr || size == 0) return kErrArgument;
  std::size_t length = ::strnlen(text, size - 1);
  std::memcpy(out, text, length);
  out[length] = '\0';
  return kOk;
}

}  // namespace

TSL_SDK_PACK::TSL_SDK_PACK() = default;

TSL_SDK_PACK::~TSL_SDK_PACK() = default;

std::int32_t TSL_SDK_PACK::OpenLayoutFromMemory(const char* name, std::int32_t length,
                                                const char* text) {
  if (busy()) return kErrBusy;
  TSLPath folder;
  // Termination is checked before Assign reads the name. A null text is accepted with length 0, as
  // an empty layout text.
  if (name == nullptr || !IsTerminated(name, kPathRecordSize) || !folder.Assign(name) ||
      length < 0 || (text == nullptr && length > 0)) {
    return kErrArgument;
  }
  // Until here the variable holds the whole file name; this cuts it down to the folder.
  std::int32_t code = FolderOf(&folder);
  if (code != kOk) return code;
  return OpenWith([&](TSLLayoutDetail& detail) {
    return detail.LoadMemory(folder.c_str(), text, static_cast<std::size_t>(length));
  });
}

std::int32_t TSL_SDK_PACK::GetThumbnailName(char* out, std::size_t size) {
  if (!has_layout()) return kErrBusy;
  TSLRelatedNames names;
  documents().GetDetail()->GetRelatedNames(&names);
  return CopyText(names.thumbnail, out, size);
}

std::int32_t TSL_SDK_PACK::GetSoundName(char* out, std::size_t size) {
  if (!has_layout()) return kErrBusy;
  TSLRelatedNames names;
  documents().GetDetail()->GetRelatedNames(&names);
  return CopyText(names.sound, out, size);
}

std::int32_t TSL_SDK_PACK::GetPictureFileName(std::int32_t index, char* out, std::size_t size) {
  if (!has_layout()) return kErrBusy;
  return documents().GetDetail()->GetPictureFileName(index, out, size);
}

}  // namespace tsl
