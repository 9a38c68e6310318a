// SPDX-License-Identifier: Apache-2.0
// One key line of a layout text: an assignment (Name=value) or a command
// (Name(arguments)).
//
// A key views its name (at most 64 bytes) and its value (at most 512 bytes)
// in the text its parser keeps, cut to those lengths; neither holds a NUL. A
// command's value starts with its "(" and keeps the closing ")" as written.
// Quotes stay in the value and are removed only on request when copying it
// out. A key is a small value: it owns nothing and lives no longer than the
// text it views.
#ifndef LAYOUTDESK_SDK_DOCUMENT_TSL_KEY_H_
#define LAYOUTDESK_SDK_DOCUMENT_TSL_KEY_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tsl {

inline constexpr std::size_t kKeyNameSize = 65;    // 64 bytes and the terminator
inline constexpr std::size_t kKeyValueSize = 513;  // 512 bytes and the terminator

// Key kinds.
inline constexpr std::uint8_t kKeyAssignment = 0;
inline constexpr std::uint8_t kKeyCommand = 1;

// Command types, by the command's name.
inline constexpr int kCommandNone = 0;  // an assignment
inline constexpr int kCommandDrawPicture = 1;
inline constexpr int kCommandDrawStrings = 2;
inline constexpr int kCommandDrawLine = 3;
inline constexpr int kCommandOther = 4;

class TSL_Key {
 public:
  // Views `name` and `value`, each cut to its field; their bytes must
  // outlive the key.
  TSL_Key(std::string_view name, std::string_view value, std::uint8_t kind);

  // True when the name equals `name` exactly (case-sensitive). False for null.
  bool NameIs(const char* name) const;

  // Copies the value into out[0, size): zero-filled first, at most size - 1
  // bytes (never half a double-byte character), always terminated. With
  // `remove_quotes` every single-byte '"' is
  // left out (an escaped %" keeps its '%'). False when `out` is null or
  // `size` is 0.
  bool CopyValue(char* out, std::size_t size, bool remove_quotes) const;

  // Copies the name as CopyValue copies the value.
  bool CopyName(char* out, std::size_t size) const;

  // Copies the name immediately followed by the value ("DrawLine(1,2,...)")
  // as CopyValue does.
  bool CopyCommandText(char* out, std::size_t size) const;

  std::uint8_t kind() const { return kind_; }

  // 0 for an assignment; for a command 1 DrawPicture, 2 DrawStrings,
  // 3 DrawLine, 4 any other name.
  int CommandType() const;

  std::string_view name() const { return name_; }
  std::string_view value() const { return value_; }

 private:
  std::string_view name_;
  std::string_view value_;
  std::uint8_t kind_;
};

}  // namespace tsl

#endif  // LAYOUTDESK_SDK_DOCUMENT_TSL_KEY_H_
