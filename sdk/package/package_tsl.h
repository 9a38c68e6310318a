// SPDX-License-Identifier: Apache-2.0
// The application's one door to packages.
//
// Three class-level operations need no open package: PackLayouts and
// PackLayoutSet write a new package from layouts or from a layout set, and
// Unpack writes a package's files into a folder. The reader operations work
// on one package opened with Open: its kind, the layout set's header, each
// layout's header and file counts, and the location and bytes of every
// packed file. Every operation returns 0 or an SDK error code and throws
// nothing.
//
// A reader operation that fails closes the package: every later one returns
// 7016 until Open succeeds again. So does one that finds the package file
// gone. A PackageTSL belongs to the thread that made it.
#ifndef LAYOUTDESK_SDK_PACKAGE_PACKAGE_TSL_H_
#define LAYOUTDESK_SDK_PACKAGE_PACKAGE_TSL_H_

#include <cstdint>
#include <memory>

#include "sdk/document/tsl_layout_detail.h"
#include "sdk/library/tsl_path.h"
#include "sdk/package/ptsl_records.h"

namespace tsl {

class PTSLDocument;

class PackageTSL {
 public:
  PackageTSL();
  virtual ~PackageTSL();
  PackageTSL(const PackageTSL&) = delete;
  PackageTSL& operator=(const PackageTSL&) = delete;

  // Packs the `count` layout documents of `layouts` with all their related
  // files into a new package at `output`. Returns 7017 for a count below 1, a
  // null list or a missing layout, 7000 when something exists at `output`
  // (left untouched), 7009, 7015, 7018, the layouts' own errors, 6002 when a
  // file cannot be read or the package written, 5000. No package remains
  // after a failure.
  static std::int32_t PackLayouts(std::int32_t count, const TSLPath* layouts, TSLPath output);

  // PackLayouts, telling in `*left` (when given) what a failure could not
  // remove of what it created.
  static std::int32_t PackLayouts(std::int32_t count, const TSLPath* layouts, TSLPath output, PTSLLeftBehind* left);

  // Packs the layout set document `set`, its camera thumbnail and every
  // layout it lists into a new package at `output`. Returns 7000, 7017 for a
  // missing set document, 7012, 7013, 7014, the codes of PackLayouts, 5000.
  static std::int32_t PackLayoutSet(TSLPath set, TSLPath output);
  static std::int32_t PackLayoutSet(TSLPath set, TSLPath output, PTSLLeftBehind* left);

  // Writes every file of the package `package` into the folder
  // `destination`, re-creating the sub-folders the layouts name. `*warning`
  // (when given) becomes 0, or 7100 when a file that already existed was
  // kept. Returns 7010 for a missing destination, the codes of Open, 6001
  // when the package would write outside the destination (nothing is written
  // then), 6002, 5000. After a failure nothing this call created remains.
  static std::int32_t Unpack(TSLPath package, TSLPath destination, std::int32_t* warning);

  // Unpack, telling in `*left` (when given) what a failure could not remove
  // of what it created.
  static std::int32_t Unpack(TSLPath package, TSLPath destination, std::int32_t* warning, PTSLLeftBehind* left);

  // Closes any open package, then opens `package`. Returns 7001, 7002, 7004,
  // 6000, 6001, 6002, 5000; the package stays closed after a failure.
  std::int32_t Open(TSLPath package);

  // The package kind: 0 layouts, 1 a layout set, 2 a camera layout set.
  std::int32_t GetKind(std::uint8_t* kind);

  // The stored name of the layout set document (256 bytes), its header
  // record (revision, title and comment only) and its set record. Returns
  // 7005 when the package holds no layout set document.
  std::int32_t GetSetHeader(char* name, TSLLayoutHeader* header, PTSLSetRecord* set);

  // The stored name (256 bytes) and the header record of layout `index`.
  // Returns 7003 for an index out of range.
  std::int32_t GetLayoutHeader(std::int32_t index, char* name, TSLLayoutHeader* header);

  // The counts record of layout `index`. Returns 7003.
  std::int32_t GetFileCounts(std::int32_t index, PTSLCountsRecord* counts);

  // The entry record of the file of layout `index` with `type` (1-7, see
  // PTSLFileType) and `sub` index. Returns 7003, 7004, 7005, 7017.
  std::int32_t GetFileInfo(std::int32_t index, std::int32_t type, std::int32_t sub, PTSLEntryRecord* entry);

  // Reads `length` bytes from the start of that file's data (callers pass the
  // entry's size). Returns 7017 for a null buffer or a length of 0, the codes
  // of GetFileInfo, 7004 for type 5, 6002 when the read comes back short.
  std::int32_t ReadFile(std::int32_t index, std::int32_t type, std::int32_t sub, void* buffer, std::uint32_t length);

 private:
  // Runs a reader operation: 7016 unless a package is open and its file still
  // exists; any failure closes the package.
  template <typename Body>
  std::int32_t Read(Body&& body);

  std::unique_ptr<PTSLDocument> document_;
  bool open_ = false;
};

}  // namespace tsl

#endif  // LAYOUTDESK_SDK_PACKAGE_PACKAGE_TSL_H_
