// SPDX-License-Identifier: Apache-2.0
// The parser of layout documents (.usd) and, through USMParser, of layout
// set documents (.usm).
//
// Both are line-oriented texts in an INI-like syntax: "[Name]" starts a
// section; "Name=value" lines are assignments and "Name(arguments)" lines are
// commands; ";" starts a comment. The parser reads a document whole into
// memory and keeps that text and an ordered list of sections, each with its
// keys viewing the text, until the next Load, Parse or Clear. Delimiters count only as single-byte characters
// of the code page in force, so double-byte text is never cut at a trail
// byte. Name comparisons are exact (case-sensitive). There is no writer.
//
// Limits: a line keeps 512 bytes (the rest of a longer line is dropped), a
// section name 64 bytes, a key name 63 bytes (longer key lines are skipped),
// a value 512 bytes; a text cut to a limit or to a caller's buffer keeps a
// double-byte character whole or not at all. Any input, however malformed,
// is read within bounds.
#ifndef LAYOUTDESK_SDK_DOCUMENT_TSL_PARSER_H_
#define LAYOUTDESK_SDK_DOCUMENT_TSL_PARSER_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "sdk/document/tsl_section.h"
#include "sdk/library/tsl_path.h"

namespace tsl {

inline constexpr std::size_t kMaxLineLength = 512;

// Layout texts are a few kilobytes. A file far beyond that is not read into
// memory whole: Load refuses it as unreadable, as the INI reader does, and
// nothing that writes layouts (an unpack) may make one.
inline constexpr std::uint32_t kMaxDocumentSize = 16u << 20;

class TSLParser {
 public:
  // An empty parser that remembers `path` (optional) for Load. A path longer
  // than 260 bytes is not remembered (Load then finds no file).
  explicit TSLParser(const char* path = nullptr);
  virtual ~TSLParser();

  TSLParser(const TSLParser&) = delete;
  TSLParser& operator=(const TSLParser&) = delete;

  // Clears the parser, reads the remembered file whole and parses it as
  // Parse does. Returns 6105 when the file does not exist, 6002 when it
  // cannot be opened or read in full or is larger than 16 MiB (no layout
  // text comes near that), 6001 for a section header without its
  // "]", 5000 for anything else.
  std::int32_t Load(const char* filter = nullptr);

  // Clears the parser and parses a copy of text[0, length). With `filter`, parsing
  // stops (successfully) at the first section header after a section named
  // `filter`; the sections before it stay. Returns 6001 for a section header
  // without its "]" (the sections before that line stay, but the document is
  // to be treated as unreadable), 6100 for a null text with a length, 5000
  // when memory runs out.
  std::int32_t Parse(const char* text, std::size_t length, const char* filter = nullptr);

  // Destroys all sections and keys and the text they view.
  void Clear();

  // The number of keys (assignments and commands) of the first section named
  // `section`; 0 when there is none.
  int GetKeyCount(const char* section) const;

  // Copies the value of a key of the first section named `section` into
  // out[0, size) (zero-filled, at most size - 1 bytes, terminated).
  // `occurrence` -1 takes the first key named `key`, n >= 0 the n-th (from
  // 0). With `remove_quotes` single-byte '"' are left out. True when found.
  bool GetValue(const char* section, const char* key, char* out, std::size_t size,
                int occurrence = -1, bool remove_quotes = false) const;

  // Copies the index-th command (from 0) of the first section named
  // `section`, its name immediately followed by its value
  // ("DrawLine(10,10,200,10,3,0,0,0)"), into out[0, size), cut to size - 1.
  // `*type` (optional) receives 1 DrawPicture, 2 DrawStrings, 3 DrawLine or
  // 4 another name. False when index < 0, index >= the section's key count,
  // or there are fewer commands.
  bool GetCommand(const char* section, int index, char* out, std::size_t size,
                  int* type) const;

  // The major and minor numbers of HEADER's HdRevision ("2.01": 2 and 1).
  // Return 6001 when the key is absent.
  std::int32_t GetRevision(std::uint8_t* major) const;
  std::int32_t GetRevisionMinor(std::uint8_t* minor) const;

  // HEADER's HdDirection: 0 for "Vertical", 1 for "Horizontal". Returns 6001
  // when absent or any other text.
  std::int32_t GetDirection(std::uint8_t* direction) const;

  // The four numbers of HEADER's HdMargines, in written order. Returns 6001
  // when absent or malformed (see MarginValues), leaving the outputs alone.
  std::int32_t GetMargins(std::int32_t* margin1, std::int32_t* margin2, std::int32_t* margin3,
                          std::int32_t* margin4) const;

  // The first section named `name`, or null.
  const TSL_Section* FindSection(const char* name) const;

  int SectionCount() const { return static_cast<int>(sections_.size()); }

  // The index-th section in file order; `index` must be below SectionCount().
  const TSL_Section& SectionAt(int index) const {
    return *sections_[static_cast<std::size_t>(index)];
  }

  const TSLPath& path() const { return path_; }

 private:
  // Parses text_[0, length) into the (cleared) parser; raises its errors.
  void ParseText(std::size_t length, const char* filter);

  // Handles the kept part line[0, length) of one line of text_ (read no
  // further than a NUL); returns true when it was a section header. A key's
  // name loses its spaces in place.
  bool ParseLine(char* line, std::size_t length);

  TSLPath path_;
  // The document's bytes, which the keys view.
  std::unique_ptr<char[]> text_;
  std::vector<std::unique_ptr<TSL_Section>> sections_;
};

}  // namespace tsl

#endif  // LAYOUTDESK_SDK_DOCUMENT_TSL_PARSER_H_
