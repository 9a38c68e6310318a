// SPDX-License-Identifier: Apache-2.0
// Builders of small JPEG and TIFF files with Exif directories, for tests,
// fuzz seeds and benchmarks.
//
// TiffBuilder lays out a TIFF structure: the header, the first directory
// (with the Exif pointer added when the Exif directory has entries), the
// second directory, the Exif directory and then every value longer than four
// bytes, in the order the entries were added. The Jpeg* helpers wrap byte
// strings into JPEG segments. Everything is header-only so the benchmarks can
// use it without the test library.
#ifndef LAYOUTDESK_TESTS_SUPPORT_EXIF_BUILDER_H_
#define LAYOUTDESK_TESTS_SUPPORT_EXIF_BUILDER_H_

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// Appends `value` in the given byte order.
inline void PutU16(std::string* out, std::uint16_t value, bool little) {
  if (little) {
    out->push_back(static_cast<char>(value & 0xFF));
    out->push_back(static_cast<char>(value >> 8));
  } else {
    out->push_back(static_cast<char>(value >> 8));
    out->push_back(static_cast<char>(value & 0xFF));
  }
}

inline void PutU32(std::string* out, std::uint32_t value, bool little) {
  if (little) {
    PutU16(out, static_cast<std::uint16_t>(value & 0xFFFF), true);
    PutU16(out, static_cast<std::uint16_t>(value >> 16), true);
  } else {
    PutU16(out, static_cast<std::uint16_t>(value >> 16), false);
    PutU16(out, static_cast<std::uint16_t>(value & 0xFFFF), false);
  }
}

inline std::string U16(std::uint16_t value, bool little) {
  std::string out;
  PutU16(&out, value, little);
  return out;
}

inline std::string U32(std::uint32_t value, bool little) {
  std::string out;
  PutU32(&out, value, little);
  return out;
}

class TiffBuilder {
 public:
  enum Directory { kIfd0 = 0, kIfd1 = 1, kExif = 2 };

  explicit TiffBuilder(bool little = true) : little_(little) {}

  bool little() const { return little_; }

  // An entry whose value bytes (already in the builder's byte order) are
  // `value`; stored inline when they take at most four bytes.
  TiffBuilder& Raw(Directory dir, std::uint16_t tag, std::uint16_t type, std::uint32_t count,
                   std::string value) {
    dirs_[dir].push_back({tag, type, count, std::move(value), false, 0});
    return *this;
  }

  // An entry whose four value-field bytes are `field` exactly, whatever its
  // type and count say (for offsets that point anywhere).
  TiffBuilder& Field(Directory dir, std::uint16_t tag, std::uint16_t type, std::uint32_t count,
                     std::uint32_t field) {
    dirs_[dir].push_back({tag, type, count, {}, true, field});
    return *this;
  }

  TiffBuilder& Ascii(Directory dir, std::uint16_t tag, std::string_view text) {
    std::string value(text);
    value.push_back('\0');
    const auto count = static_cast<std::uint32_t>(value.size());
    return Raw(dir, tag, 2, count, std::move(value));
  }
  TiffBuilder& Short(Directory dir, std::uint16_t tag, std::uint16_t value) {
    return Raw(dir, tag, 3, 1, U16(value, little_));
  }
  TiffBuilder& Long(Directory dir, std::uint16_t tag, std::uint32_t value) {
    return Raw(dir, tag, 4, 1, U32(value, little_));
  }
  TiffBuilder& Rational(Directory dir, std::uint16_t tag, std::uint32_t n, std::uint32_t d) {
    return Raw(dir, tag, 5, 1, U32(n, little_) + U32(d, little_));
  }
  TiffBuilder& SRational(Directory dir, std::uint16_t tag, std::int32_t n, std::int32_t d) {
    return Raw(dir, tag, 10, 1,
               U32(static_cast<std::uint32_t>(n), little_) + U32(static_cast<std::uint32_t>(d), little_));
  }
  TiffBuilder& Undefined(Directory dir, std::uint16_t tag, std::string bytes) {
    const auto count = static_cast<std::uint32_t>(bytes.size());
    return Raw(dir, tag, 7, count, std::move(bytes));
  }

  // Where the value of the first entry with `tag` lands, from the header
  // (valid for values longer than four bytes; layout does not depend on the
  // value bytes themselves, only on their lengths).
  std::uint32_t ValueOffset(std::uint16_t tag) const {
    std::string unused;
    std::uint32_t offset = 0;
    Lay(&unused, tag, &offset);
    return offset;
  }

  std::string Build() const {
    std::string out;
    std::uint32_t unused = 0;
    Lay(&out, 0, &unused);
    return out;
  }

 private:
  struct Entry {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    std::string value;
    bool fixed_field;
    std::uint32_t field;
  };

  static std::uint32_t DirectorySize(std::size_t entries) {
    return static_cast<std::uint32_t>(2 + 12 * entries + 4);
  }

  void Lay(std::string* out, std::uint16_t wanted, std::uint32_t* wanted_offset) const {
    std::vector<Entry> ifd0 = dirs_[0];
    const bool has_exif = !dirs_[2].empty();
    const bool has_ifd1 = !dirs_[1].empty();
    const std::uint32_t ifd0_at = 8;
    const std::uint32_t ifd1_at = ifd0_at + DirectorySize(ifd0.size() + (has_exif ? 1 : 0));
    const std::uint32_t exif_at = ifd1_at + (has_ifd1 ? DirectorySize(dirs_[1].size()) : 0);
    std::uint32_t data_at = exif_at + (has_exif ? DirectorySize(dirs_[2].size()) : 0);
    if (has_exif) ifd0.push_back({34665, 4, 1, U32(exif_at, little_), false, 0});

    std::string data;
    out->append(little_ ? "II" : "MM");
    PutU16(out, 42, little_);
    PutU32(out, ifd0_at, little_);
    auto write_dir = [&](const std::vector<Entry>& entries, std::uint32_t next) {
      PutU16(out, static_cast<std::uint16_t>(entries.size()), little_);
      for (const Entry& e : entries) {
        PutU16(out, e.tag, little_);
        PutU16(out, e.type, little_);
        PutU32(out, e.count, little_);
        if (e.fixed_field) {
          PutU32(out, e.field, little_);
        } else if (e.value.size() <= 4) {
          std::string field = e.value;
          field.resize(4, '\0');
          out->append(field);
        } else {
          const std::uint32_t at = data_at + static_cast<std::uint32_t>(data.size());
          if (e.tag == wanted && *wanted_offset == 0) *wanted_offset = at;
          PutU32(out, at, little_);
          data.append(e.value);
          if (data.size() % 2 != 0) data.push_back('\0');
        }
      }
      PutU32(out, next, little_);
    };
    write_dir(ifd0, has_ifd1 ? ifd1_at : 0);
    if (has_ifd1) write_dir(dirs_[1], 0);
    if (has_exif) write_dir(dirs_[2], 0);
    out->append(data);
  }

  bool little_;
  std::vector<Entry> dirs_[3];
};

// A JPEG segment: FF, the marker byte, the length and the data.
inline std::string JpegSegment(unsigned char marker, std::string_view data) {
  std::string out;
  out.push_back(static_cast<char>(0xFF));
  out.push_back(static_cast<char>(marker));
  PutU16(&out, static_cast<std::uint16_t>(data.size() + 2), false);
  out.append(data);
  return out;
}

inline std::string ExifSegment(std::string_view tiff) {
  return JpegSegment(0xE1, std::string("Exif\0\0", 6) + std::string(tiff));
}

inline std::string JfifSegment() {
  return JpegSegment(0xE0, std::string("JFIF\0\1\2\0\0\1\0\1\0\0", 14));
}

inline std::string ColourProfileSegment() {
  return JpegSegment(0xE2, std::string("ICC_PROFILE\0\1\1", 14) + std::string(16, '\0'));
}

inline std::string PrintMatchingSegment(std::string_view tiff) {
  return JpegSegment(0xE6, std::string("KDQTG\0", 6) + std::string(tiff));
}

// A start marker, the segments, and a minimal rest of a JPEG stream.
inline std::string Jpeg(std::initializer_list<std::string> segments) {
  std::string out("\xFF\xD8", 2);
  for (const std::string& segment : segments) out.append(segment);
  out.append(JpegSegment(0xDB, std::string(65, '\0')));
  out.append("\xFF\xD9", 2);
  return out;
}

// A print-matching block: its tag, version "0250", the unused u16, the entry
// count and the entries (tag, then four value bytes).
struct BlockEntry {
  std::uint16_t tag;
  unsigned char value[4];
};

inline std::string PrintMatchingBlock(std::initializer_list<BlockEntry> entries, bool little = true) {
  std::string out("QuilTag\0" "0250", 12);
  PutU16(&out, 0, little);
  PutU16(&out, static_cast<std::uint16_t>(entries.size()), little);
  for (const BlockEntry& e : entries) {
    PutU16(&out, e.tag, little);
    out.append(reinterpret_cast<const char*>(e.value), 4);
  }
  return out;
}

}  // namespace testing_support

#endif  // LAYOUTDESK_TESTS_SUPPORT_EXIF_BUILDER_H_
