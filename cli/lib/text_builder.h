// SPDX-License-Identifier: Apache-2.0
// Text of one result composed in memory before it is written.
//
// A description printed through a stream pays a sentry, a locale look-up
// and a locked library call for every piece; a result of a few dozen
// pieces per file, over thousands of files, then costs more than reading
// them. TextBuilder appends text and decimal numbers to a string, and the
// caller writes the whole at once. Numbers come out as a stream with its
// default settings prints them.
#ifndef LAYOUTDESK_CLI_LIB_TEXT_BUILDER_H_
#define LAYOUTDESK_CLI_LIB_TEXT_BUILDER_H_

#include <charconv>
#include <concepts>
#include <string>
#include <string_view>

namespace cli {

class TextBuilder {
 public:
  TextBuilder& operator<<(std::string_view text) {
    text_.append(text);
    return *this;
  }
  // A template, so that no number is taken for a character on the way.
  template <std::same_as<char> T>
  TextBuilder& operator<<(T c) {
    text_ += c;
    return *this;
  }
  // In decimal. Byte-sized and truth values are left out on purpose: a
  // stream prints them as characters and words, so each caller says which
  // it means.
  template <std::integral T>
    requires(sizeof(T) > 1 && !std::same_as<T, bool>)
  TextBuilder& operator<<(T value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text_.append(digits, end);
    return *this;
  }

  // As a stream prints it by default: six significant digits, the shorter
  // of the fixed and the exponent form ("360", "0.5", "1e+07").
  template <std::same_as<double> T>
  TextBuilder& operator<<(T value) {
    char digits[32];
    const auto end =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 6).ptr;
    text_.append(digits, end);
    return *this;
  }

  // Makes room for `size` bytes in all, so that a text of about that size
  // is composed without growing again.
  void Reserve(std::size_t size) { text_.reserve(size); }

  // What was composed so far.
  const std::string& str() const { return text_; }

 private:
  std::string text_;
};

}  // namespace cli

#endif  // LAYOUTDESK_CLI_LIB_TEXT_BUILDER_H_
