// SPDX-License-Identifier: Apache-2.0
// The thumbnail list: the 64 x 64 pictures the layout lists show.
//
// One list for the whole program, shared by both layout lists. Image 0 is the
// placeholder that a row without a thumbnail shows; the thumbnails of catalog
// entries follow in the order they were made. Removing an image moves every
// later one down by one index (the catalog corrects its entries).
//
// A folder of thousands of layouts must not cost a picture a row, nor the
// time to decode pictures no one looks at. So each image is a small record of
// where its picture comes from (a JPEG file a layout header names, or a
// package and its layout), and the list keeps the decoded pictures of the
// images last asked for only, a bounded number; a picture asked for again
// after it was dropped is decoded anew. A picture that came out blank (its
// file missing, unreadable or no JPEG) is remembered as blank and never
// decoded again. Adding an image reads nothing.
//
// Pictures are plain pixel buffers, RGB with a mask, so the model needs no
// toolkit; the windows turn them into pixmaps.
//
// Threads: Picture, size and the counts may be called from any thread, also
// while the catalog's thread adds or removes images; a picture is decoded
// outside the list's lock, so workers decode side by side. Add, Remove and
// Clear belong to the catalog's thread. An index names whatever image holds
// it when Picture runs: a worker that asks by an index taken before the
// catalog removed images may get the picture of the image that moved into it,
// so a window decoding on workers drops the pictures it asked for before
// the catalog last forgot entries. Decoding opens files by their system
// paths, which reads the drive table (platform/drive_table.h): workers must
// not decode while the windows' thread changes that table.
#ifndef LAYOUTDESK_UI_CATALOG_THUMBNAIL_LIST_H_
#define LAYOUTDESK_UI_CATALOG_THUMBNAIL_LIST_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace catalog {

inline constexpr int kThumbnailSize = 64;

// Mask values: white marks a transparent pixel, black an opaque one.
inline constexpr std::uint8_t kMaskTransparent = 0xFF;
inline constexpr std::uint8_t kMaskOpaque = 0x00;

// A 64 x 64 picture with its mask, rows top to bottom without padding.
struct ThumbnailImage {
  std::array<std::uint8_t, kThumbnailSize * kThumbnailSize * 3> rgb;
  std::array<std::uint8_t, kThumbnailSize * kThumbnailSize> mask;

  // All white and fully transparent: what a thumbnail that cannot be read
  // shows.
  static ThumbnailImage Blank();

  bool opaque(int x, int y) const { return mask[y * kThumbnailSize + x] == kMaskOpaque; }
  const std::uint8_t* pixel(int x, int y) const { return &rgb[(y * kThumbnailSize + x) * 3]; }
};

// The program's placeholder picture (image 0): a blank page with a frame.
ThumbnailImage PlaceholderImage();

// Where the picture of a thumbnail comes from, told by the listed file it
// belongs to, so that it follows that file when it moves with its relation
// folder.
struct ThumbnailSource {
  enum class Kind : std::uint8_t {
    kHeaderValue,  // the JPEG file `value` names, as the header of `listed_path` wrote it
    kPackage,      // the thumbnail of layout `layout` of the package at `listed_path`
  };
  Kind kind = Kind::kHeaderValue;
  std::string listed_path;  // a system path: the layout, layout set or package
  std::string value;        // kHeaderValue: never empty
  std::int32_t layout = 0;  // kPackage
};

class ThumbnailList {
 public:
  // How many decoded pictures a list keeps by default: more than both lists
  // show at once, 4 MiB in all.
  static constexpr std::size_t kDefaultHeldPictures = 256;

  // A list holding the placeholder alone, which keeps at most
  // `held_pictures` (at least 1) decoded pictures besides it.
  explicit ThumbnailList(std::size_t held_pictures = kDefaultHeldPictures);
  ThumbnailList(const ThumbnailList&) = delete;
  ThumbnailList& operator=(const ThumbnailList&) = delete;

  // The number of images, the placeholder included.
  std::int32_t size() const;

  // The picture of image `index`: the placeholder for 0; otherwise the kept
  // picture, or the picture decoded now from the image's source (kept, the
  // picture asked for longest ago dropped when more than the bound are
  // kept). The blank picture for an index out of range.
  ThumbnailImage Picture(std::int32_t index) const;

  // Appends an image whose picture comes from `source`, reading nothing, and
  // returns its index.
  std::int32_t Add(ThumbnailSource source);

  // The listed file of image `index` (1 <= index < size()) now stands
  // unchanged, with its relation folder, at `listed_path`: the picture is read
  // from there from now on. The kept picture stays; out of range does
  // nothing.
  void Relocate(std::int32_t index, std::string listed_path);

  // Removes image `index` (1 <= index < size()) with its kept picture; later
  // images move down by one. The placeholder and indexes out of range are
  // left alone.
  void Remove(std::int32_t index);

  // Removes every image but the placeholder.
  void Clear();

  // How many pictures are kept decoded now, the placeholder not counted.
  std::size_t held_pictures() const;

  // How many pictures have been decoded (blank ones included), for tests and
  // measurements.
  std::int64_t decodes() const;

 private:
  // One image. Ids grow with every Add and records keep their order, so the
  // records stay sorted by id: a decode finds its record again by binary
  // search after images before it were removed.
  struct Record {
    std::uint64_t id = 0;
    ThumbnailSource source;
    bool blank = false;  // decoded once to the blank picture
  };
  struct Held {
    std::uint64_t id;
    ThumbnailImage picture;
  };

  Record* FindRecord(std::uint64_t id) const;
  void Drop(std::uint64_t id) const;

  const std::size_t held_limit_;
  const ThumbnailImage placeholder_;
  mutable std::mutex mutex_;
  // Images 1 to size() - 1; the placeholder has no record.
  mutable std::vector<Record> records_;
  std::uint64_t next_id_ = 1;
  // Kept pictures, the one asked for last first.
  mutable std::list<Held> held_;
  mutable std::unordered_map<std::uint64_t, std::list<Held>::iterator> held_by_id_;
  mutable std::int64_t decodes_ = 0;
};

}  // namespace catalog

#endif  // LAYOUTDESK_UI_CATALOG_THUMBNAIL_LIST_H_
