// SPDX-License-Identifier: Apache-2.0
#include "sdk/document/tsl_picture_object.h"

#include <cstring>
#include <string>
#include <utility>

#include "sdk/document/command_cursor.h"
#include "sdk/document/current_layout_folder.h"
#include "sdk/document/layout_values.h"
#include "sdk/library/tsl_error.h"
#include "sdk/library/tsl_path_util.h"

namespace tsl {
namespace {

void FailUnless(bool ok) {
  if (!ok) Raise(kErrFormat);
}

}  // namespace

TSLPictureObject::TSLPictureObject() = default;

TSLPictureObject::~TSLPictureObject() = default;

std::uint8_t TSLPictureObject::type() const { return kObjectPicture; }

std::int32_t TSLPictureObject::Parse(const char* text, std::size_t length) {
  return ReturnCode([&] {
    CommandCursor cursor(text, length);
    std::string_view name;
    FailUnless(cursor.SkipPast('(') && cursor.SkipPast('"'));
    FailUnless(cursor.ReadQuoted(&name, kMaxQuotedFileName, /*percent_escapes=*/false));
    if (!name.empty()) {
      // The copy brings no terminator; the zeros file_name_ starts with supply it.
      std::memcpy(file_name_, name.data(), name.size());  // at most 128 of 255 bytes
      if (ResolveRelatedName(file_name_, &record_.path) != kOk) record_.path.Clear();
      effect_ = HasExtension(".EFF", file_name_) ? 1 : 0;
    }
    FailUnless(cursor.SkipPast(','));

    std::string args[8];
    FailUnless(cursor.ReadFinalArguments(args, 8));
    record_.number = DecimalValue(args[0].c_str());
    fixed_ = record_.number == 0 ? 1 : 0;
    // The path was resolved before the number was known, so a photo slot drops it here, while
    // file_name_ and effect_ stay.
    if (!fixed_) record_.path.Clear();
    record_.rect.x1 = DecimalValue(args[1].c_str());
    record_.rect.y1 = DecimalValue(args[2].c_str());
    record_.rect.x2 = DecimalValue(args[3].c_str());
    // Only the first character is tested, and it must be a capital N; other text is read as a
    // number.
    if (!args[4].empty() && args[4][0] == 'N') {
      FailUnless(!fixed_);
      record_.rect.y2 = record_.rect.y1;
      auto_height_ = 1;
    } else {
      record_.rect.y2 = DecimalValue(args[4].c_str());
    }
    std::int32_t orientation = DecimalValue(args[5].c_str());
    std::int32_t fit = DecimalValue(args[6].c_str());
    std::int32_t anchor = DecimalValue(args[7].c_str());
    // The full values are checked, so 256 cannot pass as 0 once kept in a byte.
    FailUnless(orientation >= 0 && orientation <= kMaxOrientationCode && fit >= 0 &&
               fit <= kMaxFitCode && anchor >= 0 && anchor <= kMaxAnchorCode);
    record_.codes.orientation = static_cast<std::uint8_t>(orientation);
    record_.codes.fit = static_cast<std::uint8_t>(fit);
    record_.codes.anchor = static_cast<std::uint8_t>(anchor);
    // set_current_codes later changes this copy alone, so the record keeps the codes as written.
    current_codes_ = record_.codes;
    record_.auto_height = auto_height_;

    // Corners given as x1 = 200, x2 = 10 are stored as 10 and 200.
    if (record_.rect.x2 < record_.rect.x1) std::swap(record_.rect.x1, record_.rect.x2);
    if (!auto_height_ && record_.rect.y2 < record_.rect.y1) {
      std::swap(record_.rect.y1, record_.rect.y2);
    }
  });
}

void TSLPictureObject::GetRecord(TSLPictureRecord* record) const {
  if (record != nullptr) *record = record_;
}

}  // namespace tsl
