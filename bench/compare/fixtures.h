// SPDX-License-Identifier: Apache-2.0
// The files the whole-process comparisons work on.
//
// A layout of the fixtures is a small A4 page like the sample album: a
// title text, two photo slots, a line, and three fixed pictures, with a
// thumbnail; its four related files (thumbnail and pictures, about a
// kilobyte each) sit in its relation folder of the same name, so the layout
// "L00001.usd" brings "L00001/T00001.JPG" (the thumbnail), "A00001.JPG",
// "B00001.JPG" and "C00001.JPG".
#ifndef LAYOUTDESK_BENCH_COMPARE_FIXTURES_H_
#define LAYOUTDESK_BENCH_COMPARE_FIXTURES_H_

#include <string>
#include <vector>

namespace bench {

// One layout written into a folder: the names relative to that folder.
struct LayoutFiles {
  std::string layout;           // "L00001.usd"
  std::string relation_folder;  // "L00001"
};

// Writes `count` layouts with their related files into host folder `folder`
// (created when missing), numbered from `first`. With `per_folder` above 0
// they go `per_folder` at a time into subfolders "D0001", "D0002", ... and
// the names returned include that subfolder.
std::vector<LayoutFiles> WriteLayouts(const std::string& folder, long count,
                                      long per_folder = 0, long first = 1);

// Writes `bytes` of data that compresses like a photo (not a valid picture)
// to host path `path`.
void WriteFileOfSize(const std::string& path, std::size_t bytes, unsigned seed);

// Writes the eight photo-like 320 x 240 JPEG pictures "p0.jpg" to "p7.jpg"
// into host folder `folder` (created when missing).
void WriteThumbnailPictures(const std::string& folder);

// Writes `count` layouts "L00000.usd", ... into host folder `folder` (emptied
// first), each naming "THUMB.JPG" in its relation folder as its thumbnail:
// the pictures of `pictures` (WriteThumbnailPictures) hard-linked round-robin,
// so a large folder costs little disk while every layout's thumbnail is
// read on its own. Returns the thumbnails' paths relative to `folder`.
std::vector<std::string> WriteThumbnailedLayouts(const std::string& folder, long count,
                                                 const std::string& pictures);

// The sizes of a series, ten times apart, from `low` to `high`, without
// those above `max_size` (when it is not negative).
std::vector<long> Sizes(long low, long high, long max_size);

}  // namespace bench

#endif  // LAYOUTDESK_BENCH_COMPARE_FIXTURES_H_
