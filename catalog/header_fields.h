// SPDX-License-Identifier: Apache-2.0
// Reading the header keys the catalog needs from layout texts.
//
// Layout documents, layout set documents and camera link files keep their
// header in the section "HEADER", read with the platform's INI rules
// (platform/ini_reader.h). The catalog wants a few keys of each file; all of
// them come from one read of the file, and only as far as the end of its
// first "HEADER" section: the drawing sections after it are never read.
#ifndef LAYOUTDESK_UI_CATALOG_HEADER_FIELDS_H_
#define LAYOUTDESK_UI_CATALOG_HEADER_FIELDS_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace catalog {

// Buffer sizes of the keys, terminator included: a value keeps at most one
// byte less.
inline constexpr std::size_t kHeaderValueBuffer = 129;
inline constexpr std::size_t kThumbnailValueBuffer = 260;

// The "HEADER" values the catalog reads; each is empty when its key is
// missing.
struct HeaderFields {
  std::string title;           // HdTitle
  std::string paper;           // HdPhysicalPaperSize
  std::string margins;         // HdMargines
  std::string classification;  // HdClassification
  std::string dsc_thumbnail;   // HdDSCThumbnail
  std::string thumbnail;       // HdThumbnail (259 bytes at most)
  std::string usm;             // Hdusm (camera link files)
};

// Reads the header keys of the file `path` (a system path) into `*fields`.
// Returns false, every field empty, when the file cannot be opened or read
// (a folder, FIFO or device is never opened) or is larger than the INI
// reader's limit; a file without the keys is a success with empty fields.
bool ReadHeaderFields(std::string_view path, HeaderFields* fields);

// The same from INI text already in memory (a layout set document the caller
// has read whole).
HeaderFields HeaderFieldsOf(std::string_view text);

}  // namespace catalog

#endif  // LAYOUTDESK_UI_CATALOG_HEADER_FIELDS_H_
