// SPDX-License-Identifier: Apache-2.0
// Packages built byte by byte, for tests that need packages the writer would
// never make (damaged tables, hostile names and folders).
#ifndef LAYOUTDESK_TESTS_PACKAGE_PACKAGE_BYTES_H_
#define LAYOUTDESK_TESTS_PACKAGE_PACKAGE_BYTES_H_

#include <cstdint>
#include <string>
#include <vector>

namespace package_test {

// Builds a complete package in memory from a list of files, and gives tests the little-endian
// reads and writes they need to check or damage single fields. PackageBytes sorts the files into
// five groups, sizes all tables first, then fills them while appending the contents. The Put
// helpers overwrite bytes in place, so the string must already reach past the field. A file's
// group must lie in 0 to 4, as it indexes an array directly.
struct PackedFile {
  int group;
  std::string name;  // stored as is, cut to 13 bytes
  std::string bytes;
};

inline void PutU16(std::string* out, std::size_t at, std::uint16_t v) {
  (*out)[at] = static_cast<char>(v & 0xFF);
  (*out)[at + 1] = static_cast<char>(v >> 8);
}

inline void PutU32(std::string* out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) (*out)[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The cast to unsigned char matters where char is signed: a byte of 0xFF would otherwise widen to
// 0xFFFFFFFF and spoil the higher bytes.
inline std::uint32_t GetU32(const std::string& in, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
  return v;
}

inline std::uint16_t GetU16(const std::string& in, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(in[at]) |
                                    static_cast<unsigned char>(in[at + 1]) << 8);
}

// A well-formed package holding `files` (group order, then list order).
inline std::string PackageBytes(const std::vector<PackedFile>& files) {
  std::vector<const PackedFile*> groups[5];
  for (const PackedFile& f : files) groups[f.group].push_back(&f);
  std::size_t data = 12;
  // A group takes 66 bytes (2 for the entry count, 5 entries of 12, 4 for the link) and 21 per
  // file (offset 4, size 4, name 13). One file in all gives 12 + 330 + 21 = 363.
  for (auto& g : groups) data += 66 + 21 * g.size();
  std::string out(data, '\0');
  out.replace(0, 6, std::string("KDTSL\0", 6));
  out[6] = 1;
  out[7] = 0;
  PutU32(&out, 8, 12);
  std::size_t dir = 12;
  std::string contents;
  for (int g = 0; g < 5; ++g) {
    std::uint32_t n = static_cast<std::uint32_t>(groups[g].size());
    std::size_t next = dir + 66 + 21 * n;
    std::uint32_t link = g == 4 ? 0 : static_cast<std::uint32_t>(next);
    std::uint32_t t = static_cast<std::uint32_t>(dir + 66);
    // An empty group has zeros for its table positions. With one file in group 0 the tables start
    // at 78, 82 and 86.
    std::uint32_t values[5] = {n, n ? t : 0, n ? t + 4 * n : 0, n ? t + 8 * n : 0, link};
    std::uint16_t tags[5] = {1, 2, 3, 4, 99};
    PutU16(&out, dir, 5);
    for (int e = 0; e < 5; ++e) {
      PutU16(&out, dir + 2 + 12 * e, static_cast<std::uint16_t>(100 * g + tags[e]));
      PutU16(&out, dir + 4 + 12 * e, 4);
      PutU32(&out, dir + 6 + 12 * e, 1);
      PutU32(&out, dir + 10 + 12 * e, values[e]);
    }
    PutU32(&out, dir + 62, link);
    for (std::uint32_t i = 0; i < n; ++i) {
      const PackedFile& f = *groups[g][i];
      PutU32(&out, t + 4 * i, static_cast<std::uint32_t>(data + contents.size()));
      PutU32(&out, t + 4 * n + 4 * i, static_cast<std::uint32_t>(f.bytes.size()));
      // As many bytes are replaced as inserted, so the tables do not shift. A shorter name keeps
      // its zero padding; one of 13 bytes has no ending zero.
      out.replace(t + 8 * n + 13 * i, std::min<std::size_t>(f.name.size(), 13), f.name.substr(0, 13));
      contents += f.bytes;
    }
    dir = next;
  }
  return out + contents;
}

}  // namespace package_test

#endif  // LAYOUTDESK_TESTS_PACKAGE_PACKAGE_BYTES_H_
