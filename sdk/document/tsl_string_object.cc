// SPDX-License-Identifier: Apache-2.0
#include "sdk/document/tsl_string_object.h"

#include <cstring>
#include <string>
#include <utility>

#include "sdk/document/command_cursor.h"
#include "sdk/document/current_layout_folder.h"
#include "sdk/document/layout_values.h"
#include "sdk/document/tsl_picture_object.h"
#include "sdk/library/tsl_error.h"

namespace tsl {
namespace {

void FailUnless(bool ok) {
  if (!ok) Raise(kErrFormat);
}

// Reads one argument that must be closed by a comma.
std::int32_t CommaNumber(CommandCursor* cursor) {
  // Requiring the comma makes a list that stops early fail here instead of passing for a number.
  std::string arg;
  char ended_by = '\0';
  FailUnless(cursor->ReadArgument(&arg, /*paren_ends=*/false, &ended_by) && ended_by == ',');
  return DecimalValue(arg.c_str());
}

// Writes no terminator: the field must still hold its initial zeros beyond the text, and the
// caller must have limited the text to one byte less than the field.
void CopyInto(std::string_view text, char* field) { std::memcpy(field, text.data(), text.size()); }

}  // namespace

TSLStringObject::TSLStringObject() = default;

TSLStringObject::~TSLStringObject() = default;

std::uint8_t TSLStringObject::type() const { return kObjectString; }

std::int32_t TSLStringObject::Parse(const char* text, std::size_t length) {
  return ReturnCode([&] {
    CommandCursor cursor(text, length);
    std::string_view quoted;
    FailUnless(cursor.SkipPast('(') && cursor.SkipPast('"'));
    FailUnless(cursor.ReadQuoted(&quoted, kMaxQuotedFileName, /*percent_escapes=*/false));
    // An empty name resolves nothing, and a name that cannot be resolved only empties the path;
    // neither fails the command.
    if (!quoted.empty()) {
      char file[kMaxQuotedFileName + 1] = {};
      quoted.copy(file, quoted.size());
      if (ResolveRelatedName(file, &record_.path) != kOk) record_.path.Clear();
    }
    FailUnless(cursor.SkipPast(','));

    record_.photo_number = CommaNumber(&cursor);
    // Any number but 0 selects a photo, so a file name given as well is dropped.
    if (record_.photo_number != 0) record_.path.Clear();

    FailUnless(cursor.SkipPast('"'));
    FailUnless(cursor.ReadQuoted(&quoted, kStringTextSize - 1, /*percent_escapes=*/true));
    CopyInto(quoted, record_.text);
    FailUnless(cursor.SkipPast(','));

    record_.rect.x1 = CommaNumber(&cursor);
    record_.rect.y1 = CommaNumber(&cursor);
    record_.rect.x2 = CommaNumber(&cursor);
    record_.rect.y2 = CommaNumber(&cursor);
    std::int32_t orientation = CommaNumber(&cursor);
    // Checked before the cast to a byte, which would otherwise turn 256 into a valid 0.
    FailUnless(orientation >= 0 && orientation <= kMaxOrientationCode);
    record_.orientation = static_cast<std::uint8_t>(orientation);
    // Corners may come in any order: x1 = 300, x2 = 100 is stored as 100 and 300.
    if (record_.rect.x2 < record_.rect.x1) std::swap(record_.rect.x1, record_.rect.x2);
    if (record_.rect.y2 < record_.rect.y1) std::swap(record_.rect.y1, record_.rect.y2);

    FailUnless(cursor.SkipPast('"'));
    FailUnless(cursor.ReadQuoted(&quoted, kStringFontSize - 1, /*percent_escapes=*/false));
    CopyInto(quoted, record_.font);
    FailUnless(cursor.SkipPast(','));

    std::string args[4];
    FailUnless(cursor.ReadFinalArguments(args, 4));
    record_.writing_mode = DecimalValue(args[0].c_str());
    FailUnless(record_.writing_mode == 0 || record_.writing_mode == 1);
    // args[0] was the writing mode, so colours start at args[1]; a component of 300 is stored as
    // 44.
    for (int i = 0; i < 3; ++i) {
      // Colour components are kept in a byte each, as written modulo 256.
      record_.colour[i] = static_cast<std::uint8_t>(DecimalValue(args[i + 1].c_str()));
    }
  });
}

void TSLStringObject::GetRecord(TSLStringRecord* record) const {
  if (record != nullptr) *record = record_;
}

}  // namespace tsl
