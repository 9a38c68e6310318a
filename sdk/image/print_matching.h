// SPDX-License-Identifier: Apache-2.0
// Finding and testing a print-matching block.
//
// A print-matching block is a small table of printing parameters tagged
// "QuilTag" that a photo can carry. The metadata reader only needs to know
// whether a well-formed block is there; these functions find a block where a
// directory entry announces it and apply the validity test. All numbers are
// in the byte order of the TIFF structure that holds the announcement.
#ifndef LAYOUTDESK_SDK_IMAGE_PRINT_MATCHING_H_
#define LAYOUTDESK_SDK_IMAGE_PRINT_MATCHING_H_

#include <cstdint>

#include "sdk/image/file_cursor.h"

namespace tsl {

// Tag of the maker-note entry that points at a block.
inline constexpr std::uint16_t kMakerNoteBlockTag = 0x0E00;

// True when a block tag and a valid block start at `position`.
bool FindBlockDirect(FileCursor& file, ByteOrder order, std::uint64_t position);

// True when the maker note of `length` bytes at `maker_note` (a value of the
// Exif directory of the TIFF structure whose header is at `tiff_header`)
// leads to a valid block: through its named or plain directory, or through
// one of the fixed positions some cameras use.
bool FindBlockInMakerNote(FileCursor& file, ByteOrder order, std::uint64_t maker_note,
                          std::uint64_t length, std::uint64_t tiff_header);

}  // namespace tsl

#endif  // LAYOUTDESK_SDK_IMAGE_PRINT_MATCHING_H_
