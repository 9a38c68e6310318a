// SPDX-License-Identifier: Apache-2.0
#include "sdk/package/ptsl_document.h"

#include <cstring>
#include <vector>

#include "sdk/document/usm_parser.h"
#include "sdk/library/tsl_error.h"
#include "sdk/package/ptsl_names.h"

namespace tsl {

// Answers questions about one opened package from what the analyser member found; no answer is
// cached here, so Open comes before the queries and Close makes the analyser forget the package.
// Set-wide answers come from the layout set parser, which is null when there is no set document,
// while per-layout answers start from the analyser's record of one layout index. ReadFile locates
// its data through FileInfo, so both address a file by the same index, type and sub-index.
PTSLDocument::PTSLDocument() = default;
PTSLDocument::~PTSLDocument() = default;

void PTSLDocument::Open(std::string_view path) { analyser_.Open(path); }

void PTSLDocument::Close() { analyser_.Clear(); }

std::uint8_t PTSLDocument::Kind() const {
  const USMParser* parser = analyser_.set_parser();
  if (parser == nullptr) return kKindLayouts;
  std::uint8_t major = 0;
  // A classification that cannot be read still means an ordinary layout set; only a major number
  // actually read as 0 makes a camera set.
  if (parser->GetClassification(&major) != 0) return kKindLayoutSet;
  return major == 0 ? kKindCameraSet : kKindLayoutSet;
}

void PTSLDocument::SetHeader(char* name, TSLLayoutHeader* header, PTSLSetRecord* set) const {
  if (name == nullptr || header == nullptr || set == nullptr) Raise(kErrPackageRequest);
  const USMParser* parser = analyser_.set_parser();
  if (parser == nullptr) Raise(kErrNoLayoutSet);

  // Both records are built locally and copied out after the last checked call, so a failing code
  // leaves the caller's outputs untouched. The results of GetValue are ignored: a missing title or
  // comment is no error.
  TSLLayoutHeader fields{};
  if (std::int32_t code = parser->GetRevision(&fields.revision_major)) Raise(code);
  if (std::int32_t code = parser->GetRevisionMinor(&fields.revision_minor)) Raise(code);
  parser->GetValue("HEADER", "HdTitle", fields.title, sizeof fields.title, -1, true);
  parser->GetValue("HEADER", "HdComment", fields.comment, sizeof fields.comment, -1, true);

  PTSLSetRecord keys{};
  if (std::int32_t code = parser->GetClassification(&keys.classification_major)) Raise(code);
  if (std::int32_t code = parser->GetClassificationMinor(&keys.classification_minor)) Raise(code);
  if (std::int32_t code = parser->GetCapability(&keys.capability)) Raise(code);
  if (std::int32_t code = parser->GetCount(&keys.count)) Raise(code);
  parser->GetValue("HEADER", "HdDSCThumbnail", keys.camera_thumbnail, sizeof keys.camera_thumbnail, -1, true);

  package_names::CopyToField(analyser_.set_document_entry().name, name, kEntryTextSize);
  *header = fields;
  *set = keys;
}

void PTSLDocument::LayoutHeaderOf(std::int32_t index, char* name, TSLLayoutHeader* header) const {
  if (name == nullptr || header == nullptr) Raise(kErrPackageRequest);
  const PTSLLayoutFileInfo& layout = analyser_.layout(index);
  package_names::CopyToField(layout.layout.name, name, kEntryTextSize);
  *header = layout.header;
}

PTSLCountsRecord PTSLDocument::Counts(std::int32_t index) const {
  const PTSLLayoutFileInfo& layout = analyser_.layout(index);
  PTSLCountsRecord counts{};
  // The set document and camera thumbnail belong to the whole package yet count for each layout.
  // With both and a sound the sum is 3, giving attachment sub-indices 0 to 2; FileInfo tests the
  // same conditions, so the two must change together.
  counts.attachments = (analyser_.HasSetDocument() ? 1 : 0) + (analyser_.HasCameraThumbnail() ? 1 : 0) +
                       (IsAbsentEntry(layout.sound) ? 0 : 1);
  counts.thumbnails = IsAbsentEntry(layout.thumbnail) ? 0 : 1;
  counts.pictures = static_cast<std::int32_t>(layout.pictures.size());
  return counts;
}

PTSLEntryRecord PTSLDocument::FileInfo(std::int32_t index, std::int32_t type, std::int32_t sub) const {
  const PTSLLayoutFileInfo& layout = analyser_.layout(index);
  auto only = [&](bool ok) {
    if (!ok) Raise(kErrPackageIndex);
  };
  switch (type) {
    case kFileLayout:
      only(sub == 0);
      return layout.layout;
    case kFileAttachment: {
      // Absent files leave no gap, so a sub-index has no fixed meaning: the sound is 2 behind both
      // set files, but 0 when neither exists.
      std::vector<const PTSLEntryRecord*> attachments;
      if (analyser_.HasSetDocument()) attachments.push_back(&analyser_.set_document_entry());
      if (analyser_.HasCameraThumbnail()) attachments.push_back(&analyser_.camera_thumbnail_entry());
      if (!IsAbsentEntry(layout.sound)) attachments.push_back(&layout.sound);
      only(sub >= 0 && static_cast<std::size_t>(sub) < attachments.size());
      return *attachments[static_cast<std::size_t>(sub)];
    }
    case kFileThumbnail:
      only(sub == 0);
      if (IsAbsentEntry(layout.thumbnail)) Raise(kErrPackageEntryMissing);
      return layout.thumbnail;
    case kFilePicture:
      only(sub >= 0 && static_cast<std::size_t>(sub) < layout.pictures.size());
      return layout.pictures[static_cast<std::size_t>(sub)];
    case kFileReserved:
      // The sub-index is ignored for this type, though the layout index was already looked up
      // above.
      return PTSLEntryRecord{};
    case kFileCameraThumbnail:
      only(index == 0 && sub == 0);
      if (!analyser_.HasCameraThumbnail()) Raise(kErrPackageEntryMissing);
      return analyser_.camera_thumbnail_entry();
    case kFileSetDocument:
      only(index == 0 && sub == 0);
      if (!analyser_.HasSetDocument()) Raise(kErrNoLayoutSet);
      return analyser_.set_document_entry();
    default:
      Raise(kErrPackageRequest);
  }
}

void PTSLDocument::ReadFile(std::int32_t index, std::int32_t type, std::int32_t sub, void* buffer,
                            std::uint32_t length) const {
  if (buffer == nullptr || length == 0) Raise(kErrPackageRequest);
  PTSLEntryRecord entry = FileInfo(index, type, sub);
  // strnlen bounds the name by its field, which holds even if no NUL ends it.
  analyser_.reader().ReadEntry(std::string_view(entry.name, strnlen(entry.name, sizeof entry.name)), buffer, length);
}

}  // namespace tsl
