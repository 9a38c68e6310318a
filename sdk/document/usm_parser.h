// SPDX-License-Identifier: Apache-2.0
// The parser of layout set documents (.usm): TSLParser with the getters of
// the layout set keys of the HEADER section.
//
// A layout set lists layouts by file name (HdFilename, written HdCount
// times) with a classification ("00.xx" for camera layout sets) and a
// capability number. Every getter returns 7012 when its key is absent.
#ifndef LAYOUTDESK_SDK_DOCUMENT_USM_PARSER_H_
#define LAYOUTDESK_SDK_DOCUMENT_USM_PARSER_H_

#include <cstddef>
#include <cstdint>

#include "sdk/document/tsl_parser.h"

namespace tsl {

class USMParser : public TSLParser {
 public:
  explicit USMParser(const char* path = nullptr);
  ~USMParser() override;

  // The major and minor numbers of HdClassification ("00.12": 0 and 12).
  std::int32_t GetClassification(std::uint8_t* major) const;
  std::int32_t GetClassificationMinor(std::uint8_t* minor) const;

  // HdCount as a decimal integer.
  std::int32_t GetCount(std::int32_t* count) const;

  // The `occurrence`-th HdFilename (from 0), quotes removed, into
  // out[0, size) (zero-filled, at most 255 bytes kept, terminated).
  std::int32_t GetFilename(int occurrence, char* out, std::size_t size) const;

  // HdCapability as a decimal integer.
  std::int32_t GetCapability(std::int32_t* capability) const;
};

}  // namespace tsl

#endif  // LAYOUTDESK_SDK_DOCUMENT_USM_PARSER_H_
