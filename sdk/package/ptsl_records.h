// SPDX-License-Identifier: Apache-2.0
// The fixed records a package hands to its callers.
//
// An entry record says where one packed file belongs once unpacked (a folder
// relative to the destination, as the layout text names it) and where its
// bytes lie in the package. The counts and set records describe one layout and
// the layout set of an opened package. Every text field is zero-terminated
// within its size; longer texts are cut to fit.
#ifndef LAYOUTDESK_SDK_PACKAGE_PTSL_RECORDS_H_
#define LAYOUTDESK_SDK_PACKAGE_PTSL_RECORDS_H_

#include <cstddef>
#include <cstdint>

namespace tsl {

inline constexpr std::size_t kEntryTextSize = 256;

// One packed file.
struct PTSLEntryRecord {
  char folder[kEntryTextSize];  // relative folder as written; "" for none
  char name[kEntryTextSize];    // the name stored in the package
  std::uint32_t offset;         // first byte of its data in the package
  std::uint32_t size;           // its length in bytes
};

// True when `entry` stands for no file: both texts empty, offset and size 0.
bool IsAbsentEntry(const PTSLEntryRecord& entry);

// How many related files of each kind one packed layout has.
struct PTSLCountsRecord {
  std::int32_t attachments;  // set document, camera thumbnail, sound: those present
  std::int32_t thumbnails;   // 1 when the layout has a thumbnail
  std::int32_t pictures;     // the layout's picture files
  std::int32_t reserved;     // always 0
};

// The layout set's own header keys.
struct PTSLSetRecord {
  std::uint8_t classification_major;
  std::uint8_t classification_minor;
  std::int32_t capability;
  std::int32_t count;
  char camera_thumbnail[kEntryTextSize];  // HdDSCThumbnail as written, unquoted
};

// What a failed pack or unpack created and could not remove again (its
// clean-up failed too, or someone else put a file in a folder it made).
struct PTSLLeftBehind {
  std::int32_t count;                 // 0 when nothing remains
  char first[kEntryTextSize + 6];     // the system path of the first of them
};

// File types of the reader operations.
enum PTSLFileType : std::int32_t {
  kFileLayout = 1,
  kFileAttachment = 2,
  kFileThumbnail = 3,
  kFilePicture = 4,
  kFileReserved = 5,
  kFileCameraThumbnail = 6,
  kFileSetDocument = 7,
};

}  // namespace tsl

#endif  // LAYOUTDESK_SDK_PACKAGE_PTSL_RECORDS_H_
