// SPDX-License-Identifier: Apache-2.0
#include "cli/lib/json_writer.h"

#include <cassert>
#include <charconv>
#include <cmath>

#include "cli/lib/utf8_text.h"

namespace cli {

// Builds JSON text by appending to one string, with two parallel stacks that tell whether each
// open level is an object and whether it already has a member. Every value passes through here
// first: in an array this places the comma, while in an object Key has already placed it and this
// only clears the pending key. Begin calls push a level and End calls pop it, so they must pair
// up.
void JsonWriter::BeforeValue() {
  if (has_member_.empty()) {
    assert(text_.empty() && "one top-level value only");
    return;
  }
  if (is_object_.back()) {
    assert(key_pending_ && "an object member needs its key first");
    key_pending_ = false;
    return;
  }
  if (has_member_.back()) text_ += ',';
  has_member_.back() = true;
}

void JsonWriter::AppendQuoted(std::string_view utf8) {
  std::string valid;
  AppendValidUtf8(utf8, &valid);
  text_ += '"';
  for (char c : valid) {
    // Plain char may be signed; without the cast a UTF-8 byte such as 0xC3 could be negative and
    // pass the test for control characters.
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '"': text_ += "\\\""; break;
      case '\\': text_ += "\\\\"; break;
      case '\n': text_ += "\\n"; break;
      case '\r': text_ += "\\r"; break;
      case '\t': text_ += "\\t"; break;
      default:
        if (u < 0x20 || u == 0x7F) {
          static constexpr char kHex[] = "0123456789abcdef";
          text_ += "\\u00";
          text_ += kHex[u >> 4];
          text_ += kHex[u & 0xF];
        } else {
          text_ += c;
        }
    }
  }
  text_ += '"';
}

JsonWriter& JsonWriter::BeginObject() {
  BeforeValue();
  text_ += '{';
  // Pushed after BeforeValue, which has to update the enclosing level and not the new one.
  has_member_.push_back(false);
  is_object_.push_back(true);
  return *this;
}

JsonWriter& JsonWriter::EndObject() {
  assert(!is_object_.empty() && is_object_.back() && !key_pending_);
  text_ += '}';
  has_member_.pop_back();
  is_object_.pop_back();
  return *this;
}

JsonWriter& JsonWriter::BeginArray() {
  BeforeValue();
  text_ += '[';
  has_member_.push_back(false);
  is_object_.push_back(false);
  return *this;
}

JsonWriter& JsonWriter::EndArray() {
  assert(!is_object_.empty() && !is_object_.back());
  text_ += ']';
  has_member_.pop_back();
  is_object_.pop_back();
  return *this;
}

JsonWriter& JsonWriter::Key(std::string_view utf8) {
  assert(!is_object_.empty() && is_object_.back() && !key_pending_);
  if (has_member_.back()) text_ += ',';
  has_member_.back() = true;
  AppendQuoted(utf8);
  text_ += ':';
  key_pending_ = true;
  return *this;
}

JsonWriter& JsonWriter::String(std::string_view utf8) {
  BeforeValue();
  AppendQuoted(utf8);
  return *this;
}

JsonWriter& JsonWriter::Int(std::int64_t value) {
  BeforeValue();
  text_ += std::to_string(value);
  return *this;
}

JsonWriter& JsonWriter::Double(double value) {
  // Has to come before BeforeValue, because Null calls it too, and a second call would add a stray
  // comma in an array.
  if (!std::isfinite(value)) return Null();
  BeforeValue();
  // The shortest form of a double takes at most 24 characters, as in -1.7976931348623157e+308, so
  // the conversion always fits. to_chars writes no terminating zero, hence the append up to
  // `result.ptr`.
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  text_.append(buffer, result.ptr);
  return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
  BeforeValue();
  text_ += value ? "true" : "false";
  return *this;
}

JsonWriter& JsonWriter::Null() {
  BeforeValue();
  text_ += "null";
  return *this;
}

}  // namespace cli
