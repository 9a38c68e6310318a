// SPDX-License-Identifier: Apache-2.0
#include "sdk/image/read_image_info.h"

#include <string_view>

#include "sdk/image/file_cursor.h"
#include "sdk/image/picture_info_block.h"
#include "sdk/image/tiff_structure.h"

namespace tsl {
namespace {

constexpr std::uint64_t kAfterStartMarker = 2;
constexpr unsigned char kApp0 = 0xE0;
constexpr unsigned char kApp1 = 0xE1;
constexpr unsigned char kApp2 = 0xE2;
constexpr unsigned char kApp6 = 0xE6;
constexpr unsigned char kApp12 = 0xEC;
constexpr unsigned char kApp15 = 0xEF;
constexpr unsigned char kComment = 0xFE;

constexpr std::string_view kJfif = "JFIF";
constexpr std::string_view kExif = "Exif";
constexpr std::string_view kColourProfile = "ICC_PROFILE";
constexpr std::string_view kPrintMatching = "KDQTG";
constexpr std::string_view kPrintMatchingId{"KDQTG\0", 6};
// "Exif" and two zero bytes come before the TIFF header.
constexpr std::uint64_t kExifIdLength = 6;

// What the scan of the leading APP segments found.
struct SegmentScan {
  bool jfif = false;
  bool exif = false;
  bool colour_profile = false;
  bool print_matching = false;
  std::uint64_t exif_tiff_header = 0;
  std::uint64_t print_matching_marker = 0;
};

bool IsAppMarker(const unsigned char* marker) {
  return marker[0] == 0xFF && marker[1] >= kApp0 && marker[1] <= kApp15;
}

// Comment segments identify nothing; writers put them anywhere among the
// APP segments.
bool IsCommentMarker(const unsigned char* marker) {
  return marker[0] == 0xFF && marker[1] == kComment;
}

// Reads the marker at the cursor; `*app` gets its second byte. False when the
// bytes cannot be read or are not an APP marker.
bool ReadAppMarker(FileCursor& file, unsigned char* app) {
  unsigned char marker[2];
  if (!file.Read(marker, sizeof marker) || !IsAppMarker(marker)) return false;
  *app = marker[1];
  return true;
}

// Moves past the segment whose length field is at the cursor.
bool SkipSegment(FileCursor& file) {
  std::uint16_t length = 0;
  return file.ReadU16(ByteOrder::kBig, &length) && length >= 2 && file.Skip(length - 2u);
}

// Like ReadAppMarker, passing over any comment segments before the marker.
bool ReadAppMarkerAfterComments(FileCursor& file, unsigned char* app) {
  for (;;) {
    unsigned char marker[2];
    if (!file.ReadAt(file.position(), marker, sizeof marker)) return false;
    if (!IsCommentMarker(marker)) return ReadAppMarker(file, app);
    if (!file.Skip(2) || !SkipSegment(file)) return false;
  }
}

// Walks the APP segments after the start marker, noting the kinds that decide
// how the file is read. An APP0, APP1, APP2 or APP6 segment without its usual
// identifier ends the walk, as does the first marker of another kind;
// comment segments are passed like APP segments of other kinds.
SegmentScan ScanAppSegments(FileCursor& file) {
  SegmentScan scan;
  std::uint64_t position = kAfterStartMarker;
  for (;;) {
    unsigned char head[4];
    if (!file.ReadAt(position, head, sizeof head) ||
        !(IsAppMarker(head) || IsCommentMarker(head))) {
      break;
    }
    const unsigned length = (head[2] << 8) | head[3];
    // A length below its own two bytes would not move the walk forward.
    if (length < 2) break;
    const std::uint64_t data = position + 4;
    if (head[1] == kApp0) {
      if (!file.BytesAre(data, kJfif)) break;
      scan.jfif = true;
    } else if (head[1] == kApp1) {
      if (!file.BytesAre(data, kExif)) break;
      scan.exif = true;
      scan.exif_tiff_header = data + kExifIdLength;
    } else if (head[1] == kApp2) {
      if (!file.BytesAre(data, kColourProfile)) break;
      scan.colour_profile = true;
    } else if (head[1] == kApp6) {
      if (!file.BytesAre(data, kPrintMatching)) break;
      scan.print_matching = true;
      scan.print_matching_marker = position;
    }
    position = data + length - 2;
  }
  return scan;
}

// An APP1 segment whose length field is at the cursor, read as an Exif
// segment.
std::int32_t ReadExifSegment(FileCursor& file, ImageInfo* info) {
  if (!file.Skip(2) || !file.BytesAre(file.position(), kExif)) return kImageRead;
  std::int32_t code = kImageRead;
  TiffStructure tiff(file, file.position() + kExifIdLength, false, info);
  return tiff.ReadClassifying(&code) ? code : kImageRead;
}

// The file's first segments decide how it is read when the scan settled
// nothing: a JFIF segment may be followed by a picture information block, or
// an Exif segment comes first (perhaps after an APP0 of another kind).
// Comment segments after the JFIF segment are passed over.
std::int32_t ReadLeadingSegments(FileCursor& file, ImageInfo* info) {
  file.Seek(kAfterStartMarker);
  unsigned char app = 0;
  if (!ReadAppMarker(file, &app)) return kImageRead;
  if (app == kApp0) {
    const bool jfif = file.BytesAre(file.position() + 2, kJfif);
    if (!SkipSegment(file)) return kImageRead;
    if (!jfif) {
      if (!ReadAppMarker(file, &app)) return kImageRead;
      return app == kApp1 ? ReadExifSegment(file, info) : kImageRead;
    }
    if (!ReadAppMarkerAfterComments(file, &app)) return kImageRead;
    if (app == kApp0) {
      if (!SkipSegment(file) || !ReadAppMarkerAfterComments(file, &app) || app != kApp12) {
        return kImageRead;
      }
    }
    if (app == kApp12) ReadPictureInfoBlock(file, file.position(), info);
    return kImageRead;
  }
  if (app == kApp1) return ReadExifSegment(file, info);
  return kImageUnreadable;
}

std::int32_t ReadJpeg(FileCursor& file, ImageInfo* info) {
  const SegmentScan scan = ScanAppSegments(file);
  if ((scan.jfif && scan.exif) || scan.colour_profile ||
      (scan.print_matching && !scan.jfif && !scan.exif)) {
    // Pictures that already carry colour management of their own get their
    // shooting information only.
    if (scan.exif) TiffStructure(file, scan.exif_tiff_header, false, info).ReadPlain();
    return kImageRead;
  }
  if (scan.print_matching) {
    const std::uint64_t id = scan.print_matching_marker + 4;
    if (file.BytesAre(id, kPrintMatchingId)) {
      std::int32_t code = kImageRead;
      TiffStructure tiff(file, id + kPrintMatchingId.size(), false, info);
      return tiff.ReadClassifying(&code) ? kImagePrintMatchSegment : kImageRead;
    }
  }
  return ReadLeadingSegments(file, info);
}

}  // namespace

std::int32_t ReadImageInfo(const char* path, ImageInfo* info) {
  ImageFormat format;
  return ReadImageInfo(path, info, &format);
}

std::int32_t ReadImageInfo(const char* path, ImageInfo* info, ImageFormat* format) {
  *format = ImageFormat::kUnopened;
  if (path == nullptr || info == nullptr) return kImageNoArgument;
  *info = ImageInfo{};
  FileCursor file;
  if (!file.Open(path)) return kImageUnreadable;
  *format = ImageFormat::kOther;
  unsigned char start[4];
  if (!file.ReadAt(0, start, 2)) return kImageRead;
  if (start[0] == 0xFF && start[1] == 0xD8) {
    *format = ImageFormat::kJpeg;
    return ReadJpeg(file, info);
  }
  if (!file.ReadAt(0, start, sizeof start)) return kImageRead;
  const bool little_tiff = start[0] == 'I' && start[1] == 'I' && start[2] == 42 && start[3] == 0;
  const bool big_tiff = start[0] == 'M' && start[1] == 'M' && start[2] == 0 && start[3] == 42;
  if (!little_tiff && !big_tiff) return kImageRead;
  *format = ImageFormat::kTiff;
  std::int32_t code = kImageRead;
  TiffStructure tiff(file, 0, true, info);
  tiff.ReadClassifying(&code);
  return code;
}

}  // namespace tsl
