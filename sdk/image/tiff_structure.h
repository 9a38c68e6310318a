// SPDX-License-Identifier: Apache-2.0
// Reading one TIFF structure (header and directories) for the shooting
// information.
//
// The structure is the body of a JPEG Exif segment, of a print-matching
// segment, or a whole TIFF file. All its offsets count from its header. A
// directory that cannot be read in full makes the read fail; a value stored
// beyond the file is simply not stored.
#ifndef LAYOUTDESK_SDK_IMAGE_TIFF_STRUCTURE_H_
#define LAYOUTDESK_SDK_IMAGE_TIFF_STRUCTURE_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "sdk/image/file_cursor.h"
#include "sdk/image/image_info.h"

namespace tsl {

class TiffStructure {
 public:
  // Reads the structure whose header is at `header` in `file` into `info`
  // (neither owned). With `check_photometry` (TIFF files only) a picture
  // that is not RGB is noticed.
  TiffStructure(FileCursor& file, std::uint64_t header, bool check_photometry, ImageInfo* info)
      : file_(file), header_(header), check_photometry_(check_photometry), info_(info) {}

  // Reads the first two directories and the Exif directory, without looking
  // for print-matching data. False when a directory cannot be read.
  bool ReadPlain();

  // Reads like ReadPlain and classifies the structure: `*code` becomes
  // kImageRead, kImageMakerNoteBlock, kImagePrintMatchTag or kImageExifNew.
  // False when a directory cannot be read (code kImageRead), and also when
  // the structure carries a colour profile (code kImageRead) or describes a
  // picture that is not RGB (code kImageNotRgb): such pictures get no
  // print-matching treatment.
  bool ReadClassifying(std::int32_t* code);

 private:
  struct Entry {
    std::uint16_t tag = 0;
    std::uint16_t type = 0;
    std::uint32_t count = 0;
    std::uint64_t value_position = 0;  // where the value's bytes start
    bool at_offset = false;            // the value is stored outside the entry
  };

  bool ReadFirstDirectories();
  bool ReadExifDirectory(bool search_maker_note, bool* block_found);

  // Reads the entry count at header + `offset` and hands each entry of a
  // known type to `handle`. An entry of an unknown type clears the record and
  // ends the directory. `*next` (when given) gets the offset of the next
  // directory.
  template <typename Handler>
  bool ReadDirectory(std::uint64_t offset, std::uint32_t* next, Handler&& handle);

  // The first `count` bytes of the entry's value; false (nothing copied) when
  // the value is empty or lies beyond the file.
  bool ValueBytes(const Entry& entry, void* out, std::size_t count);
  bool ValueU16(const Entry& entry, std::uint16_t* value);
  bool ValueU32(const Entry& entry, std::uint32_t* value);
  bool ValueRational(const Entry& entry, std::uint32_t* n, std::uint32_t* d);

  FileCursor& file_;
  const std::uint64_t header_;
  const bool check_photometry_;
  ImageInfo* const info_;
  ByteOrder order_ = ByteOrder::kBig;

  bool not_rgb_ = false;
  bool colour_profile_ = false;
  bool has_exif_directory_ = false;
  std::uint32_t exif_directory_ = 0;
  bool has_print_matching_tag_ = false;
};

// Stores `text` in `field` when it fits with its terminator; otherwise the
// field keeps what it had.
template <std::size_t N>
void StoreText(char (&field)[N], std::string_view text) {
  if (text.size() >= N) return;
  text.copy(field, text.size());
  field[text.size()] = '\0';
}

// Appends `text` to the text in `field` when the whole result fits.
template <std::size_t N>
void AppendText(char (&field)[N], std::string_view text) {
  std::size_t length = 0;
  while (length < N && field[length] != '\0') ++length;
  if (length >= N || text.size() >= N - length) return;
  text.copy(field + length, text.size());
  field[length + text.size()] = '\0';
}

}  // namespace tsl

#endif  // LAYOUTDESK_SDK_IMAGE_TIFF_STRUCTURE_H_
