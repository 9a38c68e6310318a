// SPDX-License-Identifier: Apache-2.0
// One loaded layout document: its header record and its drawing objects.
//
// A load reads the layout's text (from its file or from memory), builds one
// drawing object per PAGE command in page order, reads the HEADER fields into
// the layout header record (paper size from the paper table, margins,
// related files resolved against the layout's folder, object counts) and
// numbers the photo pictures. The layout's folder becomes the current layout
// folder. A failed load leaves the detail reset; nothing is ever written back
// to the document.
#ifndef LAYOUTDESK_SDK_DOCUMENT_TSL_LAYOUT_DETAIL_H_
#define LAYOUTDESK_SDK_DOCUMENT_TSL_LAYOUT_DETAIL_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "sdk/document/location_change.h"
#include "sdk/document/tsl_draw_object.h"
#include "sdk/document/tsl_line_object.h"
#include "sdk/document/tsl_parser.h"
#include "sdk/document/tsl_picture_object.h"
#include "sdk/document/tsl_string_object.h"
#include "sdk/library/tsl_path.h"

namespace tsl {

inline constexpr std::size_t kHeaderTextSize = 129;   // 128 bytes and the terminator
inline constexpr std::size_t kPaperNameSize = 65;     // 64 bytes and the terminator
inline constexpr std::size_t kApplicationSize = 257;  // 256 bytes and the terminator
inline constexpr std::size_t kRelatedNameSize = 256;  // 255 bytes and the terminator
inline constexpr double kLayoutResolution = 360.0;    // dots per inch
inline constexpr std::uint8_t kSupportedRevision = 2;

// The layout header record. Texts are cut to their fields and terminated.
struct TSLLayoutHeader {
  std::int32_t photo_slot_count = 0;     // distinct numbers among photo pictures
  std::int32_t photo_picture_count = 0;  // pictures with a number other than 0
  std::int32_t fixed_picture_count = 0;  // pictures with number 0
  std::int32_t line_count = 0;
  std::int32_t string_count = 0;
  std::int32_t object_count = 0;
  std::uint8_t effect = 0;         // a picture's file has the extension ".EFF"
  std::uint8_t auto_height = 0;    // a picture gives its height as N
  std::uint8_t repeated_slot = 0;  // two photo pictures share a number
  std::uint8_t revision_major = 0;
  std::uint8_t revision_minor = 0;
  char author[kHeaderTextSize] = {};     // quotes removed
  char copyright[kHeaderTextSize] = {};  // quotes removed
  std::uint8_t copy_flag = 0;            // HdCopyFlag is exactly "Possible"
  std::uint8_t change_flag = 0;          // HdChangeFlag is exactly "Possible"
  char keyword[kHeaderTextSize] = {};    // quotes kept
  char title[kHeaderTextSize] = {};      // quotes removed
  char comment[kHeaderTextSize] = {};    // quotes removed
  std::uint8_t direction = 0;            // 0 "Vertical", 1 "Horizontal"
  TSLPath sound_path;                    // empty when absent or unresolvable
  std::int32_t capacity = 0;
  TSLPath thumbnail_path;                // empty when absent or unresolvable
  char paper_name[kPaperNameSize] = {};  // as written
  std::int32_t paper_length = 0;         // dots; 0 for roll paper
  std::int32_t paper_width = 0;          // dots
  double resolution = 0.0;               // 360.0 after a load
  std::int32_t margins[4] = {};          // in written order
  std::int32_t roll_paper_length = 0;
  char application[kApplicationSize] = {};  // quotes removed
};

// HdThumbnail and HdSound as written (quotes removed), before resolution.
struct TSLRelatedNames {
  char thumbnail[kRelatedNameSize] = {};
  char sound[kRelatedNameSize] = {};
};
static_assert(sizeof(TSLRelatedNames) == 512);

// A drawing object's record; the alternative's index is its object type
// (0 picture, 1 line, 2 string).
using TSLObjectRecord = std::variant<TSLPictureRecord, TSLLineRecord, TSLStringRecord>;

// Where a photo picture lies, as GetPictureRect reports it.
struct TSLPictureRect {
  LocationChange::Rect rect;
  std::int32_t number = 0;
  std::int32_t index = 0;  // object index
};

// Scopes of SetPictureOptions.
inline constexpr int kScopeAllPictures = 0;
inline constexpr int kScopeOnePicture = 1;
inline constexpr int kScopeSameNumber = 2;

class TSLLayoutDetail {
 public:
  TSLLayoutDetail();
  virtual ~TSLLayoutDetail();

  TSLLayoutDetail(const TSLLayoutDetail&) = delete;
  TSLLayoutDetail& operator=(const TSLLayoutDetail&) = delete;

  // Loads the layout document `path`. Returns 6100 for a path that is null or
  // longer than 260 bytes, 6105 when the file does not exist, 6002 when it
  // cannot be read, 6000 when HdRevision's major number is not 2, 6001 for a
  // malformed text, a required header key absent or invalid (HdRevision,
  // HdDirection, HdMargines, HdPhysicalPaperSize), a paper not in the table
  // or a malformed drawing command, 5000 for anything else. On failure the
  // detail is reset (the path stays).
  std::int32_t LoadFile(const char* path);

  // Loads a layout from text[0, length); `folder` stands for the layout's
  // folder (related names resolve against it). The stored path is cleared.
  // Returns the codes of LoadFile that apply.
  std::int32_t LoadMemory(const char* folder, const char* text, std::size_t length);

  // Drops the record (all zero), the objects, the related names and the
  // parser kept by GetDocumentValue.
  void Reset();

  // Copies the header record. Returns 6100 for a null record.
  std::int32_t GetInfo(TSLLayoutHeader* header) const;
  const TSLLayoutHeader& header() const { return header_; }

  // Copies the raw HdThumbnail and HdSound values. Returns 6100 for null.
  std::int32_t GetRelatedNames(TSLRelatedNames* names) const;

  int ObjectCount() const { return static_cast<int>(objects_.size()); }

  // The object at `index`, or null when out of range.
  const TSLDrawObject* ObjectAt(int index) const;

  // The type (0 picture, 1 line, 2 string) and record of the object at
  // `index` (both optional). Returns 6102 when the index is out of range.
  std::int32_t GetObjectRecord(int index, int* type, TSLObjectRecord* record) const;

  // The file name as written in the picture at `index`, into out[0, size)
  // (cut, terminated). Returns 6102 when the object is not a picture, 6100
  // when `out` cannot take a text.
  std::int32_t GetPictureFileName(int index, char* out, std::size_t size) const;

  // The number of the photo picture at `index`. 6102 when the object there is
  // not a photo picture.
  std::int32_t GetPictureNumberAt(int index, std::int32_t* number) const;

  // True when a photo picture has `number` (never for 0); `*index`
  // (optional) receives the object index of the first in page order.
  bool FindPicture(std::int32_t number, int* index = nullptr) const;

  // The rectangle, number and object index of FindPicture(number). 6101 when
  // not found.
  std::int32_t GetPictureRect(std::int32_t number, TSLPictureRect* rect) const;

  // Sets the value of FindPicture(number). 6101 when not found.
  std::int32_t SetPictureValue(std::int32_t number, std::int32_t value);

  // Set or read the value of the (photo or fixed) picture at `index`. 6102
  // when the object there is not a picture.
  std::int32_t SetPictureValueAt(int index, std::int32_t value);
  std::int32_t GetPictureValueAt(int index, std::int32_t* value) const;

  // The codes written in FindPicture(number)'s command, or those in force.
  // 6101 when not found.
  std::int32_t GetPictureOptions(std::int32_t number, LocationChange::Codes* codes) const;
  std::int32_t GetCurrentPictureOptions(std::int32_t number, LocationChange::Codes* codes) const;

  // Sets the codes in force of every picture (scope 0), of FindPicture(number)
  // (scope 1) or of every photo picture with that number (scope 2). Returns
  // 6100 for another scope, 6101 when scope 1 or 2 finds no picture.
  std::int32_t SetPictureOptions(int scope, std::int32_t number,
                                 const LocationChange::Codes& codes);

  // Reads the layout's own text: with `key`, the value (quotes kept) of that
  // key's `occurrence` in `section`; with a null `key`, the `occurrence`-th
  // command of `section`. The text is loaded from the layout's path on first
  // use (its load errors are returned) and kept until the next Reset or
  // load. Returns 6100 when nothing is found.
  std::int32_t GetDocumentValue(const char* section, const char* key, int occurrence, char* out,
                                std::size_t size);

  const TSLPath& path() const { return path_; }

 private:
  // Steps of a load after the text is parsed; raise their errors.
  void BuildObjects(const TSLParser& parser);
  void ReadHeader(const TSLParser& parser);
  void CountObjects();
  void NumberPhotoPictures();

  // Runs the steps above on `parser`, resetting the detail on failure.
  std::int32_t LoadParsed(const TSLParser& parser);

  // The picture at `index`, or null.
  TSLPictureObject* PictureAt(int index) const;

  TSLPath path_;
  TSLLayoutHeader header_;
  TSLRelatedNames related_;
  std::vector<std::unique_ptr<TSLDrawObject>> objects_;
  std::unique_ptr<TSLParser> document_;
};

}  // namespace tsl

#endif  // LAYOUTDESK_SDK_DOCUMENT_TSL_LAYOUT_DETAIL_H_
