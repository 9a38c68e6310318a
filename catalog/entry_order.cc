// SPDX-License-Identifier: Apache-2.0
#include "catalog/entry_order.h"

#include "app/layout_desk_app.h"
#include "sdk/library/mbcs_text.h"

namespace catalog {
namespace {

unsigned char UpperByte(char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return static_cast<unsigned char>(c);
}

int CompareTitleThenName(const CatalogEntry& a, const CatalogEntry& b) {
  if (int order = CompareNoCase(a.title, b.title); order != 0) return order;
  return CompareNoCase(a.name, b.name);
}

}  // namespace

int CompareNoCase(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    std::size_t step_a = tsl::CharLengthAt(a.data(), a.size(), i);
    std::size_t step_b = tsl::CharLengthAt(b.data(), b.size(), j);
    // A trail byte is never upper-cased: only a single-byte character is a
    // letter that has a case.
    unsigned char ca = step_a == 1 ? UpperByte(a[i]) : static_cast<unsigned char>(a[i]);
    unsigned char cb = step_b == 1 ? UpperByte(b[j]) : static_cast<unsigned char>(b[j]);
    if (ca != cb) return ca < cb ? -1 : 1;
    if (step_a == 2 && step_b == 2) {
      unsigned char ta = static_cast<unsigned char>(a[i + 1]);
      unsigned char tb = static_cast<unsigned char>(b[j + 1]);
      if (ta != tb) return ta < tb ? -1 : 1;
    } else if (step_a != step_b) {
      // Same first byte, one a lead byte and the other not: cannot happen in
      // one code page, but keep the order total.
      return step_a < step_b ? -1 : 1;
    }
    i += step_a;
    j += step_b;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

int CompareEntries(const CatalogEntry& a, const CatalogEntry& b, std::int32_t mode) {
  if (mode == app::kSortByClassification) {
    const bool camera_a = a.kind == kKindCameraSet;
    const bool camera_b = b.kind == kKindCameraSet;
    if (camera_a != camera_b) return camera_a ? -1 : 1;
  } else if (mode != app::kSortByTitle) {
    if (a.paper_position != b.paper_position) return a.paper_position < b.paper_position ? -1 : 1;
  }
  return CompareTitleThenName(a, b);
}

}  // namespace catalog
