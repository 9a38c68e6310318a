// SPDX-License-Identifier: Apache-2.0
// One opened package as the reader operations of PackageTSL see it.
//
// It owns the opened-package analyser and answers, from what the analyser
// found, the questions the application asks of a package: its kind, the
// layout set's header, each layout's header and counts, and the location and
// bytes of every packed file by layout, type and sub-index.
//
// Failures are raised as SDK error codes (tsl::Raise).
#ifndef LAYOUTDESK_SDK_PACKAGE_PTSL_DOCUMENT_H_
#define LAYOUTDESK_SDK_PACKAGE_PTSL_DOCUMENT_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "sdk/document/tsl_layout_detail.h"
#include "sdk/package/ptsl_records.h"
#include "sdk/package/ptsl_unpack_analize.h"

namespace tsl {

class PTSLDocument {
 public:
  // Package kinds.
  enum : std::uint8_t { kKindLayouts = 0, kKindLayoutSet = 1, kKindCameraSet = 2 };

  PTSLDocument();
  virtual ~PTSLDocument();
  PTSLDocument(const PTSLDocument&) = delete;
  PTSLDocument& operator=(const PTSLDocument&) = delete;

  // Opens the package at system path `path` (see PTSLUnpackAnalize::Open).
  void Open(std::string_view path);

  // Forgets the package.
  void Close();

  // The system path of the open package; empty when closed.
  const std::string& path() const { return analyser_.reader().path(); }

  // 0 without a layout set document; else 2 when the set's classification
  // major number is 0 (a camera layout set), 1 otherwise (a set without a
  // classification included).
  std::uint8_t Kind() const;

  // The stored name of the layout set document (into `name`, 256 bytes), its
  // revision, title and comment (into `header`, everything else zero) and its
  // set keys. Raises 7005 without a set document, 7012 when HdClassification,
  // HdCapability or HdCount is missing, 6001 without HdRevision.
  void SetHeader(char* name, TSLLayoutHeader* header, PTSLSetRecord* set) const;

  // The stored name and the header record of layout `index`. Raises 7003.
  void LayoutHeaderOf(std::int32_t index, char* name, TSLLayoutHeader* header) const;

  // The counts record of layout `index`. Raises 7003.
  PTSLCountsRecord Counts(std::int32_t index) const;

  // The entry record of one file. Raises 7003 for a layout index, or a
  // sub-index, out of range (types 6 and 7 need both 0), 7004 for a missing
  // thumbnail or camera thumbnail, 7005 for a missing set document, 7017 for
  // a type outside 1-7. Type 5 gives an all-zero record.
  PTSLEntryRecord FileInfo(std::int32_t index, std::int32_t type, std::int32_t sub) const;

  // Reads `length` bytes from the start of one file's data. Raises 7017 for
  // a null buffer or a length of 0, FileInfo's codes, and the reader's.
  void ReadFile(std::int32_t index, std::int32_t type, std::int32_t sub, void* buffer, std::uint32_t length) const;

 private:
  PTSLUnpackAnalize analyser_;
};

}  // namespace tsl

#endif  // LAYOUTDESK_SDK_PACKAGE_PTSL_DOCUMENT_H_
