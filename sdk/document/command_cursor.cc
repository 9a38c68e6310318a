// SPDX-License-Identifier: Apache-2.0
#include "sdk/document/command_cursor.h"

#include "sdk/library/mbcs_text.h"

namespace tsl {

// The text is not copied, so it must outlive the cursor and the views ReadQuoted() hands out. A
// null text gets length 0, which keeps every loop from reading it.
CommandCursor::CommandCursor(const char* text, std::size_t length)
    : text_(text), length_(text == nullptr ? 0 : BoundedLength(text, length)) {}

bool CommandCursor::SkipPast(char c) {
  while (pos_ < length_) {
    std::size_t step = CharLengthAt(text_, length_, pos_);
    bool found = step == 1 && text_[pos_] == c;
    pos_ += step;
    if (found) return true;
  }
  return false;
}

bool CommandCursor::ReadQuoted(std::string_view* out, std::size_t keep, bool percent_escapes) {
  // The characters kept are the first ones, all in a row: taken at the end.
  const std::size_t start = pos_;
  std::size_t kept = 0;
  bool full = false;
  while (pos_ < length_) {
    std::size_t step = CharLengthAt(text_, length_, pos_);
    if (step == 1 && text_[pos_] == '"') {
      *out = std::string_view(text_ + start, kept);
      ++pos_;
      return true;
    }
    // The pair stays in the output as written, '%' included, and is kept or dropped as one step. A
    // '%' that is the last byte counts as an ordinary character.
    if (percent_escapes && step == 1 && text_[pos_] == '%' && pos_ + 1 < length_) {
      step += CharLengthAt(text_, length_, pos_ + 1);
    }
    // Past `keep` bytes the rest is dropped, a character whole or not at all.
    if (!full && kept + step <= keep) {
      kept += step;
    } else {
      // Stays set, so that the kept bytes remain one unbroken run. With `keep` 3 and characters of
      // 2, 2 and 1 bytes, the second does not fit; counting the third would make kept 3 and cut
      // the second in half.
      full = true;
    }
    pos_ += step;
  }
  *out = std::string_view(text_ + start, kept);
  return false;
}

bool CommandCursor::ReadArgument(std::string* out, bool paren_ends, char* ended_by) {
  out->clear();
  *ended_by = '\0';
  // Taken in runs between spaces, not a character at a time.
  std::size_t run = pos_;
  auto take_run = [&] { out->append(text_ + run, pos_ - run); };
  while (pos_ < length_) {
    std::size_t step = CharLengthAt(text_, length_, pos_);
    char c = text_[pos_];
    if (step == 1 && (c == ',' || (paren_ends && c == ')'))) {
      take_run();
      ++pos_;
      *ended_by = c;
      return true;
    }
    if (step == 1 && c == ' ') {
      take_run();
      // The next run starts after the space, so "1 2," yields "12".
      run = ++pos_;
      continue;
    }
    // Counts the runs already taken, the open run and this character; dropped spaces do not count.
    // On failure `*out` lacks the open run and the cursor stays inside the argument.
    if (out->size() + (pos_ - run) + step > kMaxNumberLength) return false;
    pos_ += step;
  }
  take_run();
  return true;
}

bool CommandCursor::ReadFinalArguments(std::string* args, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    char ended_by = '\0';
    if (!ReadArgument(&args[i], /*paren_ends=*/true, &ended_by)) return false;
    if (i + 1 < count) {
      // For two arguments, "3)" stops here, while "3,0)" and "3,0, " are both accepted.
      if (ended_by != ',') return false;
    } else if (ended_by != ')' && !(ended_by == ',' && AtEnd())) {
      return false;
    }
  }
  return true;
}

bool CommandCursor::AtEnd() const {
  for (std::size_t pos = pos_; pos < length_; ++pos) {
    if (text_[pos] != ' ') return false;
  }
  return true;
}

}  // namespace tsl
