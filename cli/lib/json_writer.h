// SPDX-License-Identifier: Apache-2.0
// A small writer of one-line JSON text.
//
// Builds the text of one JSON value in memory; commas between members and
// elements are placed automatically. Strings given to it are UTF-8: each
// sequence that is not valid UTF-8 is written as U+FFFD, and quotes,
// backslashes and control characters are escaped, so the output is always
// valid JSON whatever bytes a document holds. Text in the system's code page
// goes through CodePageToUtf8() (cli_text.h) first. Misuse (a value where a
// key is due, unbalanced ends) is a programming error caught by assertions.
#ifndef LAYOUTDESK_CLI_LIB_JSON_WRITER_H_
#define LAYOUTDESK_CLI_LIB_JSON_WRITER_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

class JsonWriter {
 public:
  JsonWriter& BeginObject();
  JsonWriter& EndObject();
  JsonWriter& BeginArray();
  JsonWriter& EndArray();

  // The name of the next object member.
  JsonWriter& Key(std::string_view utf8);

  JsonWriter& String(std::string_view utf8);
  JsonWriter& Int(std::int64_t value);
  // A finite number in its shortest exact form; NaN and infinities give null.
  JsonWriter& Double(double value);
  JsonWriter& Bool(bool value);
  JsonWriter& Null();

  // The text written so far (complete once every Begin has its End).
  const std::string& str() const { return text_; }

 private:
  // Places the comma before a value or key and checks the nesting state.
  void BeforeValue();
  void AppendQuoted(std::string_view utf8);

  std::string text_;
  // One entry per open object or array: true once it holds a member.
  std::vector<bool> has_member_;
  std::vector<bool> is_object_;
  bool key_pending_ = false;
};

}  // namespace cli

#endif  // LAYOUTDESK_CLI_LIB_JSON_WRITER_H_
