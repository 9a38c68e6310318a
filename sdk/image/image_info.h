// SPDX-License-Identifier: Apache-2.0
// The shooting information read from a photo, and the reader's verdict on it.
//
// ImageInfo is the fixed record the metadata reader fills: the texts a text
// stamp prints (exposure, F-number, ISO speed, camera model), the flash code
// and the three Exif date texts as stored. Every text field is terminated; a
// value that would not fit its field is not stored.
#ifndef LAYOUTDESK_SDK_IMAGE_IMAGE_INFO_H_
#define LAYOUTDESK_SDK_IMAGE_IMAGE_INFO_H_

#include <cstdint>

namespace tsl {

struct ImageInfo {
  char exposure[28];         // "1/125s", "2s"; empty when not given
  char fnumber[20];          // "F2.8"; empty when not given
  char iso[20];              // "ISO200"; empty when not given
  char model[128];           // camera model; empty when not given
  std::int32_t flash;        // kFlash* below
  char date_original[20];    // "YYYY:MM:DD HH:MM:SS" as stored (DateTimeOriginal)
  char date_digitized[20];   // as stored (DateTimeDigitized)
  char date_modified[20];    // as stored (DateTime), at most 19 characters
  char exif_version[4];      // the four characters of ExifVersion ("0220"), not terminated
};

enum : std::int32_t {
  kFlashNotGiven = 0,
  kFlashNotFired = 1,
  kFlashFired = 2,
};

// What ReadImageInfo says about a file. Callers use the record for the codes
// kImageRead to kImageExifNew and nothing of it for any other code.
enum : std::int32_t {
  kImageRead = 0,               // read (maybe nothing found); no print-matching data, old or no Exif
  kImageMakerNoteBlock = 1,     // print-matching block found in the Exif maker note
  kImagePrintMatchSegment = 2,  // the file carries a print-matching segment
  kImagePrintMatchTag = 3,      // the print-matching tag is present in the first directory
  kImageExifNew = 4,            // no print-matching data; Exif version 0220 or later
  kImageNotRgb = 5,             // TIFF file whose photometric interpretation is not RGB
  kImageUnreadable = 100,       // cannot be opened, or a JPEG that starts with an unexpected segment
  kImageNoArgument = 101,       // the path or the output record is missing
};

}  // namespace tsl

#endif  // LAYOUTDESK_SDK_IMAGE_IMAGE_INFO_H_
