// SPDX-License-Identifier: Apache-2.0
#include "sdk/image/tiff_structure.h"

#include <cstring>
#include <string>

#include "sdk/image/print_matching.h"
#include "sdk/image/value_text.h"

namespace tsl {
namespace {

enum : std::uint16_t {
  kTagPhotometric = 262,
  kTagModel = 272,
  kTagDateTime = 306,
  kTagExifPointer = 34665,
  kTagColourProfile = 34675,
  kTagPrintMatching = 50341,
  kTagExposureTime = 33434,
  kTagFNumber = 33437,
  kTagIsoSpeed = 34855,
  kTagExifVersion = 36864,
  kTagDateTimeOriginal = 36867,
  kTagDateTimeDigitized = 36868,
  kTagShutterSpeed = 37377,
  kTagAperture = 37378,
  kTagFlash = 37385,
  kTagMakerNote = 37500,
};

constexpr std::uint16_t kPhotometricRgb = 2;
constexpr std::uint64_t kEntrySize = 12;
constexpr std::size_t kModelLength = 127;
constexpr std::size_t kDateTimeLength = 19;
constexpr std::size_t kDateBytes = 20;
constexpr int kFirstNewExifVersion = 220;

// Bytes per element of a value type, or 0 for an unknown type. Types 6, 8, 11
// and 12 count as fitting the entry whatever their count.
unsigned ElementSize(std::uint16_t type) {
  switch (type) {
    case 1: case 2: case 7: return 1;
    case 3: return 2;
    case 4: case 9: return 4;
    case 5: case 10: return 8;
    case 6: case 8: case 11: case 12: return 0;
    default: return 0;
  }
}

bool KnownType(std::uint16_t type) { return type >= 1 && type <= 12; }

// The Exif version's four characters read as a decimal number ("0220": 220).
int VersionNumber(const char (&version)[4]) {
  int number = 0;
  for (char c : version) {
    if (c < '0' || c > '9') break;
    number = number * 10 + (c - '0');
  }
  return number;
}

}  // namespace

template <typename Handler>
bool TiffStructure::ReadDirectory(std::uint64_t offset, std::uint32_t* next, Handler&& handle) {
  const std::uint64_t start = header_ + offset;
  std::uint16_t count = 0;
  file_.Seek(start);
  if (!file_.ReadU16(order_, &count)) return false;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint64_t position = start + 2 + i * kEntrySize;
    unsigned char bytes[kEntrySize];
    if (!file_.ReadAt(position, bytes, sizeof bytes)) return false;
    Entry entry;
    entry.tag = DecodeU16(bytes, order_);
    entry.type = DecodeU16(bytes + 2, order_);
    entry.count = DecodeU32(bytes + 4, order_);
    if (!KnownType(entry.type)) {
      *info_ = ImageInfo{};
      break;
    }
    // The count is 32 bits and an element at most 8 bytes: no overflow in 64.
    entry.at_offset = std::uint64_t{entry.count} * ElementSize(entry.type) > 4;
    entry.value_position = entry.at_offset ? header_ + DecodeU32(bytes + 8, order_) : position + 8;
    handle(entry);
  }
  if (next == nullptr) return true;
  file_.Seek(start + 2 + count * kEntrySize);
  return file_.ReadU32(order_, next);
}

bool TiffStructure::ValueBytes(const Entry& entry, void* out, std::size_t count) {
  return entry.count != 0 && file_.ReadAt(entry.value_position, out, count);
}

bool TiffStructure::ValueU16(const Entry& entry, std::uint16_t* value) {
  unsigned char bytes[2];
  if (!ValueBytes(entry, bytes, sizeof bytes)) return false;
  *value = DecodeU16(bytes, order_);
  return true;
}

bool TiffStructure::ValueU32(const Entry& entry, std::uint32_t* value) {
  if (entry.type == 3) {
    std::uint16_t shorter = 0;
    if (!ValueU16(entry, &shorter)) return false;
    *value = shorter;
    return true;
  }
  unsigned char bytes[4];
  if (!ValueBytes(entry, bytes, sizeof bytes)) return false;
  *value = DecodeU32(bytes, order_);
  return true;
}

bool TiffStructure::ValueRational(const Entry& entry, std::uint32_t* n, std::uint32_t* d) {
  unsigned char bytes[8];
  if (!ValueBytes(entry, bytes, sizeof bytes)) return false;
  *n = DecodeU32(bytes, order_);
  *d = DecodeU32(bytes + 4, order_);
  return true;
}

bool TiffStructure::ReadFirstDirectories() {
  unsigned char order[2];
  std::uint32_t first = 0;
  file_.Seek(header_);
  if (!file_.Read(order, sizeof order)) return false;
  order_ = (order[0] == 'I' && order[1] == 'I') ? ByteOrder::kLittle : ByteOrder::kBig;
  if (!file_.Skip(2) || !file_.ReadU32(order_, &first)) return false;

  std::uint32_t next = 0;
  const bool first_read = ReadDirectory(first, &next, [this](const Entry& entry) {
    switch (entry.tag) {
      case kTagPhotometric: {
        std::uint16_t value = 0;
        if (check_photometry_ && entry.type == 3 && ValueU16(entry, &value) && value != kPhotometricRgb) {
          not_rgb_ = true;
        }
        break;
      }
      case kTagModel: {
        char text[kModelLength + 1] = {};
        const std::size_t length = entry.count < kModelLength ? entry.count : kModelLength;
        if (ValueBytes(entry, text, length)) StoreText(info_->model, std::string_view(text));
        break;
      }
      case kTagDateTime: {
        char text[kDateTimeLength + 1] = {};
        const std::size_t length = entry.count < kDateTimeLength ? entry.count : kDateTimeLength;
        if (ValueBytes(entry, text, length)) StoreText(info_->date_modified, std::string_view(text));
        break;
      }
      case kTagExifPointer:
        has_exif_directory_ = ValueU32(entry, &exif_directory_);
        break;
      case kTagColourProfile:
        colour_profile_ = true;
        break;
      case kTagPrintMatching:
        if (entry.at_offset) has_print_matching_tag_ = true;
        break;
      default:
        break;
    }
  });
  if (!first_read) return false;
  // The second directory (the thumbnail's) feeds nothing, but its entries
  // must be readable and of known types like any other.
  if (next != 0 && !ReadDirectory(next, nullptr, [](const Entry&) {})) return false;
  return true;
}

bool TiffStructure::ReadExifDirectory(bool search_maker_note, bool* block_found) {
  *block_found = false;
  if (!has_exif_directory_) return true;
  bool had_exposure_time = false;
  bool had_fnumber = false;
  return ReadDirectory(exif_directory_, nullptr, [&](const Entry& entry) {
    std::uint32_t n = 0;
    std::uint32_t d = 0;
    switch (entry.tag) {
      case kTagExposureTime:
        had_exposure_time = true;
        if (ValueRational(entry, &n, &d)) StoreText(info_->exposure, ExposureTimeText(n, d));
        break;
      case kTagFNumber:
        had_fnumber = true;
        if (ValueRational(entry, &n, &d)) StoreText(info_->fnumber, FNumberText(n, d));
        break;
      case kTagIsoSpeed: {
        std::uint16_t speed = 0;
        if (ValueU16(entry, &speed)) StoreText(info_->iso, "ISO" + std::to_string(speed));
        break;
      }
      case kTagExifVersion:
        ValueBytes(entry, info_->exif_version, sizeof info_->exif_version);
        break;
      case kTagDateTimeOriginal:
      case kTagDateTimeDigitized: {
        char text[kDateBytes];
        if (ValueBytes(entry, text, sizeof text)) {
          text[kDateBytes - 1] = '\0';  // keep the field terminated whatever the file holds
          StoreText(entry.tag == kTagDateTimeOriginal ? info_->date_original : info_->date_digitized,
                    std::string_view(text));
        }
        break;
      }
      case kTagShutterSpeed:
        if (!had_exposure_time && ValueRational(entry, &n, &d)) {
          StoreText(info_->exposure,
                    ShutterSpeedText(static_cast<std::int32_t>(n), static_cast<std::int32_t>(d)));
        }
        break;
      case kTagAperture:
        if (!had_fnumber && ValueRational(entry, &n, &d)) StoreText(info_->fnumber, ApertureText(n, d));
        break;
      case kTagFlash: {
        std::uint32_t flash = 0;
        if (ValueU32(entry, &flash)) info_->flash = static_cast<std::int32_t>((flash & 1) + 1);
        break;
      }
      case kTagMakerNote:
        if (search_maker_note && entry.at_offset && !not_rgb_ && !colour_profile_ && !*block_found) {
          *block_found = FindBlockInMakerNote(file_, order_, entry.value_position, entry.count, header_);
        }
        break;
      default:
        break;
    }
  });
}

bool TiffStructure::ReadPlain() {
  bool unused = false;
  return ReadFirstDirectories() && ReadExifDirectory(false, &unused);
}

bool TiffStructure::ReadClassifying(std::int32_t* code) {
  *code = kImageRead;
  if (!ReadFirstDirectories()) return false;
  if (not_rgb_ || colour_profile_) has_print_matching_tag_ = false;
  bool block_found = false;
  std::int32_t classified = kImageRead;
  if (has_print_matching_tag_) {
    // The tag alone classifies the file, whatever the block it points at.
    classified = kImagePrintMatchTag;
    if (!ReadExifDirectory(false, &block_found)) return false;
  } else {
    if (!ReadExifDirectory(true, &block_found)) return false;
    if (block_found) {
      classified = kImageMakerNoteBlock;
    } else if (VersionNumber(info_->exif_version) >= kFirstNewExifVersion) {
      classified = kImageExifNew;
    }
  }
  if (colour_profile_) return false;
  if (not_rgb_) {
    *code = kImageNotRgb;
    return false;
  }
  *code = classified;
  return true;
}

}  // namespace tsl
