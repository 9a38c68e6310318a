// SPDX-License-Identifier: Apache-2.0
// CatalogEntry: what the layout lists know of one listed file.
//
// One entry stands behind each row of the local list and the target list: a
// layout document (.usd), a layout set document (.usm) or a package (.fdp).
// It records what a row shows (thumbnail, class caption, title, file name,
// the papers and margin kinds the layout supports, the tool tip) and what the
// sort and the maintenance operations ask (kind, paper position, link flag).
// Entries are built and owned by the Catalog (catalog.h), which hands out
// const pointers that stay valid until the entry is forgotten.
#ifndef LAYOUTDESK_UI_CATALOG_CATALOG_ENTRY_H_
#define LAYOUTDESK_UI_CATALOG_CATALOG_ENTRY_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace catalog {

// Kinds of entry. Packages record their package kind, which uses the same
// numbers (0 layouts, 1 a layout set, 2 a camera layout set).
inline constexpr std::uint8_t kKindLayout = 0;
inline constexpr std::uint8_t kKindLayoutSet = 1;
inline constexpr std::uint8_t kKindCameraSet = 2;

// The thumbnail index of an entry without a thumbnail; the row then shows
// image 0, the placeholder.
inline constexpr std::int32_t kNoThumbnail = -1;

// The paper flag that marks the not-supported slot (not a margin class).
inline constexpr std::int32_t kNotSupportedFlag = 0x80;

// The longest texts an entry keeps, in bytes; longer ones are cut, never
// inside a double-byte character.
inline constexpr std::size_t kTitleBytes = 128;
inline constexpr std::size_t kCaptionBytes = 128;
inline constexpr std::size_t kTipBytes = 1027;

struct CatalogEntry {
  // Index into the thumbnail list (thumbnail_list.h), kNoThumbnail for none.
  // A file of another extension keeps 0, the placeholder.
  std::int32_t thumbnail_index = 0;
  std::string path;  // as the entry was asked for
  std::string name;  // file name with extension
  std::uint8_t kind = kKindLayout;
  std::string class_caption;  // "LAYOUT_CLASS_DSC" text for kind 2, else empty
  std::string title;
  // One value per paper icon table entry, in table order: the OR of the
  // margin classes (margin_class.h) of the entry's layouts on that paper;
  // kNotSupportedFlag in the last slot when no paper is supported.
  std::vector<std::int32_t> paper_flags;
  // The paper sort's key: index + 1 of a single layout's paper, 0 for layout
  // sets, the table size when nothing is supported.
  std::int32_t paper_position = 0;
  // One line per supported paper, lines separated by CR LF.
  std::string tip;
  // Set by the camera link marking when a camera link file names the file.
  bool link = false;

  // True unless the entry is marked not supported.
  bool supported() const {
    return !paper_flags.empty() && (paper_flags.back() & kNotSupportedFlag) == 0;
  }
};

}  // namespace catalog

#endif  // LAYOUTDESK_UI_CATALOG_CATALOG_ENTRY_H_
