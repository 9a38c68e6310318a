// SPDX-License-Identifier: Apache-2.0
// The opened-package analyser: what every file of a package is for.
//
// Open reads the package tables, the layout set document when the package
// holds one, and parses every packed layout to learn which packed file is its
// thumbnail, its sound and each of its pictures, and in which folder (as the
// layout text writes it) each belongs. The reader operations of PackageTSL
// and the unpacker take their entry records from here.
//
// Parsing the layouts is most of the work for a package of thousands of
// small layouts: they are read in turn and parsed on a few threads at once,
// then handed on in package order, and a failure is the one the first
// failing layout would give when parsed alone.
//
// Failures are raised as SDK error codes (tsl::Raise).
#ifndef LAYOUTDESK_SDK_PACKAGE_PTSL_UNPACK_ANALIZE_H_
#define LAYOUTDESK_SDK_PACKAGE_PTSL_UNPACK_ANALIZE_H_

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/document/tsl_layout_detail.h"
#include "sdk/package/ptsl_package_info.h"
#include "sdk/package/ptsl_records.h"

namespace tsl {

class TSL_SDK_PACK;
class USMParser;

// The files of one packed layout.
struct PTSLLayoutFileInfo {
  PTSLEntryRecord layout;     // the layout document: no folder, stored name
  PTSLEntryRecord thumbnail;  // absent when the layout names none
  PTSLEntryRecord sound;      // absent when the layout names none
  TSLLayoutHeader header;        // as parsed from the packed text
  std::vector<PTSLEntryRecord> pictures;  // in drawing-object order
};

class PTSLUnpackAnalize {
 public:
  PTSLUnpackAnalize();
  virtual ~PTSLUnpackAnalize();
  PTSLUnpackAnalize(const PTSLUnpackAnalize&) = delete;
  PTSLUnpackAnalize& operator=(const PTSLUnpackAnalize&) = delete;

  // Receives the files of each packed layout, in order, instead of the
  // analyser keeping them (an unpack of thousands of layouts needs only a
  // little of each record).
  using LayoutSink = std::function<void(const PTSLLayoutFileInfo&)>;

  // Clears, then opens the package at system path `path`. Raises the reader's
  // codes (7001, 7002, 6002, 5000), 7004 when a file a layout or the layout
  // set names is not in the package, 6001 for a packed layout or set document
  // larger than a layout may be (16 MiB), and the codes of parsing a packed
  // layout or the set document (6000, 6001). With `sink`, each layout's
  // files go to it and LayoutCount stays 0. After a failure the analyser is
  // cleared.
  void Open(std::string_view path, const LayoutSink& sink = nullptr);

  // Forgets the package.
  void Clear();

  const PTSLPackageInfo& reader() const { return reader_; }

  bool HasSetDocument() const { return !IsAbsentEntry(set_document_); }
  bool HasCameraThumbnail() const { return !IsAbsentEntry(camera_thumbnail_); }

  // The entry of the layout set document; absent when there is none.
  const PTSLEntryRecord& set_document_entry() const { return set_document_; }

  // The entry of the camera thumbnail; absent when there is none.
  const PTSLEntryRecord& camera_thumbnail_entry() const { return camera_thumbnail_; }

  // The parsed layout set document, or null when there is none.
  const USMParser* set_parser() const { return set_parser_.get(); }

  int LayoutCount() const { return static_cast<int>(layouts_.size()); }

  // The files of layout `index`. Raises 7003 for an index out of range.
  const PTSLLayoutFileInfo& layout(int index) const;

 private:
  // A packed layout read, not yet parsed.
  struct LayoutText {
    PTSLEntryRecord entry;
    std::string text;
  };

  void OpenSetDocument();
  void ReadLayouts(const LayoutSink& sink);
  LayoutText ReadLayoutText(std::uint32_t index) const;
  // Parses `layout` through the layout document interface `sdk` (not owned).
  PTSLLayoutFileInfo ParseLayout(TSL_SDK_PACK* sdk, const LayoutText& layout) const;
  PTSLEntryRecord Entry(std::string_view folder, std::string_view name) const;
  PTSLEntryRecord EntryOfValue(std::string_view value) const;

  PTSLPackageInfo reader_;
  std::unique_ptr<USMParser> set_parser_;
  std::vector<PTSLLayoutFileInfo> layouts_;
  PTSLEntryRecord set_document_{};
  PTSLEntryRecord camera_thumbnail_{};
};

}  // namespace tsl

#endif  // LAYOUTDESK_SDK_PACKAGE_PTSL_UNPACK_ANALIZE_H_
